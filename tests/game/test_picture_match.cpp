// The picture comparisons refuse a picture that is wrong in a few dozen pixels: real references
// damaged as a fault would damage them (a count digit cut in half, an item missing from the strip,
// a word of the search list in another colour) fail the comparison of the whole picture, of the
// game panel's rows and of a full screen picture scaled to the reference's size, while the
// references themselves, a change of a level or two and the same picture drawn larger pass.
#include "engine/graphics/ImageDecoding.h"
#include "support/PictureMatch.h"
#include "support/WindowModes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace picture_match;

sImage LoadReference(const std::string& name)
{
    std::ifstream in(fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data" / name, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sImage image;
    if (!bytes.empty())
        DecodeImage(bytes.data(), u32(bytes.size()), &image);
    return image;
}

// Paints BOX of PICTURE in one colour.
void Fill(sImage* picture, const sRegion& box, const u8 (&colour)[3])
{
    for (u32 y = box.y0; y < box.y1; ++y)
        for (u32 x = box.x0; x < box.x1; ++x)
            std::copy(std::begin(colour), std::end(colour), picture->At(x, y));
}

// A fault as a reference would show it, and the part of the 1024 x 768 screen it damages.
struct sDamage
{
    const char* name;
    const char* reference;
    sRegion box;
    std::function<void(sImage*, const sRegion&)> apply;
};

// The strip's wood where the harbour's strip has nothing.
constexpr u8 kStripWood[3] = {110, 74, 44};
// The darker shade around a count's digits.
constexpr u8 kDigitShade[3] = {100, 67, 40};

const sDamage kDamages[] = {
    // The "3" counting the gull's feathers, its lower half gone.
    {"CutCountDigit",
     "playthrough/harbour_calm.png",
     {255, 742, 267, 749},
     [](sImage* p, const sRegion& box)
     {
         // Its strokes, lighter than the wood, become the shade the digit is drawn on.
         for (u32 y = box.y0; y < box.y1; ++y)
             for (u32 x = box.x0; x < box.x1; ++x)
                 if (p->At(x, y)[0] > 120)
                     std::copy(std::begin(kDigitShade), std::end(kDigitShade), p->At(x, y));
     }},
    // The rope's ring missing from its slot.
    {"MissingStripItem",
     "playthrough/harbour_calm.png",
     {290, 686, 344, 738},
     [](sImage* p, const sRegion& box) { Fill(p, box, kStripWood); }},
    // "Bottle" on the search list in yellow instead of white.
    {"WordInAnotherColour",
     "stuck_search_list.png",
     {220, 681, 268, 695},
     [](sImage* p, const sRegion& box)
     {
         for (u32 y = box.y0; y < box.y1; ++y)
             for (u32 x = box.x0; x < box.x1; ++x)
                 p->At(x, y)[2] = u8(p->At(x, y)[2] / 3);
     }},
};

void PrintTo(const sDamage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedReference : public ::testing::TestWithParam<sDamage>
{
protected:
    void SetUp() override
    {
        m_reference = LoadReference(GetParam().reference);
        ASSERT_EQ(m_reference.width, 1024u) << GetParam().reference;
        ASSERT_EQ(m_reference.height, 768u);
        m_damaged = m_reference;
        GetParam().apply(&m_damaged, GetParam().box);
    }

    // The damage changed the picture where it was meant to, and only there.
    void ExpectTheDifferenceWithinTheDamage(const sComparison& comparison) const
    {
        const sRegion& box = GetParam().box;
        EXPECT_GE(comparison.differingBox.x0, box.x0);
        EXPECT_GE(comparison.differingBox.y0, box.y0);
        EXPECT_LE(comparison.differingBox.x1, box.x1);
        EXPECT_LE(comparison.differingBox.y1, box.y1);
    }

    sImage m_reference;
    sImage m_damaged;
};

TEST_P(DamagedReference, FailsTheComparisonOfTheWholePicture)
{
    ASSERT_TRUE(Compare(m_reference, m_reference).Matches());
    const sComparison comparison = Compare(m_damaged, m_reference);
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
    ExpectTheDifferenceWithinTheDamage(comparison);
}

// The panel's rows, as the tests that leave a room and come back compare them.
TEST_P(DamagedReference, FailsTheComparisonOfThePanel)
{
    ASSERT_TRUE(Compare(m_reference, m_reference, kPanel).Matches());
    const sComparison comparison = Compare(m_damaged, m_reference, kPanel);
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
    ExpectTheDifferenceWithinTheDamage(comparison);
}

// The full screen comparison: the damaged picture drawn at a 1280 x 960 screen's size fails, where
// the reference drawn at that size passes.
TEST_P(DamagedReference, FailsTheComparisonOfAFullScreenPicture)
{
    const sComparison whole =
        window_modes::CompareScaled(window_modes::ScaleTo(m_reference, 1280, 960), m_reference);
    ASSERT_TRUE(whole.Matches()) << whole.Describe();
    const sComparison comparison =
        window_modes::CompareScaled(window_modes::ScaleTo(m_damaged, 1280, 960), m_reference);
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
}

// A mask leaves out only its own region: the damage under a mask passes, beside it not.
TEST_P(DamagedReference, PassesOnlyWhereMasked)
{
    const sRegion& box = GetParam().box;
    EXPECT_TRUE(Compare(m_damaged, m_reference, sRegion(), {{"the damage", box}}).Matches());
    const sRegion part = {box.x0, box.y0, box.x1, box.y0 + (box.y1 - box.y0) / 2};
    EXPECT_FALSE(Compare(m_damaged, m_reference, sRegion(), {{"part of the damage", part}}).Matches());
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedReference, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<sDamage>& info)
                         { return std::string(info.param.name); });

// A pixel may be off by two levels in any channel, not by three.
TEST(PictureMatch, HoldsEachChannelToTwoLevels)
{
    const sImage reference = LoadReference("playthrough/harbour_calm.png");
    ASSERT_FALSE(reference.IsEmpty());
    for (int channel = 0; channel < 3; ++channel)
        for (const int by : {2, 3})
        {
            SCOPED_TRACE("channel " + std::to_string(channel) + " off by " + std::to_string(by));
            sImage shifted = reference;
            u8* p = shifted.At(500, 100);
            p[channel] = u8(p[channel] >= 128 ? p[channel] - by : p[channel] + by);
            EXPECT_EQ(Compare(shifted, reference).Matches(), by <= kChannelTolerance);
        }
}
} // namespace
