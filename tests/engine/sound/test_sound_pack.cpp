/*
 * Plays a large sound from loose files, packs the group, puts the pack under the folder's name and
 * plays the sound again, expecting identical samples. The resource manager is deleted between the
 * two passes, so the second looks its sounds up afresh.
 */
#include "SoundFixture.h"

#include "engine/core/cFileStream.h"

using namespace wavbytes;

using SoundPack = cSoundFixture;

namespace
{
std::string Pattern(int frames)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        // Left repeats after 30000 frames and right after 20000, so the pair repeats only after
        // 60000; a read shifted by less changes the samples.
        samples.push_back(int16_t((i * 37) % 30000 - 15000));
        samples.push_back(int16_t((i * 11) % 20000 - 10000));
    }
    return Wav16(2, 44100, samples);
}
} // namespace

TEST_F(SoundPack, ALargeSoundIsStoredAsItIsAndMixesTheSameFromThePack)
{
    WriteWav("big", Pattern(132300)); // 3 s: 529,244 bytes
    WriteWav("small", Pattern(4410));
    StartManager();
    std::vector<int16_t> fromTree;
    {
        // This scope drops both handles and the pack stream before the manager is deleted and the
        // files are renamed.
        auto big = Sound("big");
        auto small = Sound("small");
        EXPECT_FALSE(big->IsCompressible());
        EXPECT_TRUE(small->IsCompressible());
        cSoundPlayer::GetInstance()->PlaySound(big, false);
        fromTree = Run(3.4);
        cSoundPlayer::GetInstance()->Update();
        EXPECT_FALSE(cSoundPlayer::GetInstance()->HasSound(big));
        cFileStream out("data.pack", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ASSERT_TRUE(cResourceManager::GetInstance()->PackGroup("data", &out, 0));
    }
    delete cResourceManager::PeekInstance();
    fs::rename("data", "data.folder");
    fs::rename("data.pack", "data");
    cSoundResource::RegisterResourceType();

    auto big = Sound("big");
    auto small = Sound("small");
    ASSERT_TRUE(big && small);
    ASSERT_TRUE(big->GetSource().HasStream()) << "read from the pack";
    EXPECT_TRUE(big->GetSource().GetMethodName().empty()) << "stored uncompressed, so it can stream";
    EXPECT_FALSE(small->GetSource().GetMethodName().empty()) << "small sounds are compressed";
    cSoundPlayer::GetInstance()->PlaySound(big, false);
    const std::vector<int16_t> fromPack = Run(3.4);
    ASSERT_EQ(fromPack.size(), fromTree.size());
    EXPECT_TRUE(fromPack == fromTree);
    size_t heard = 0;
    for (int16_t v : fromPack)
        heard += v != 0;
    // Two silent runs would also compare equal. 3 s of sound in 3.4 s of output is about 88
    // percent, leaving room for zero samples.
    EXPECT_GT(heard, fromPack.size() * 8 / 10);
}
