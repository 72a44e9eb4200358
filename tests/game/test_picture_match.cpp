// The picture comparisons refuse a picture that is wrong in a few dozen pixels: real references
// damaged as a fault would damage them (a count digit cut in half, an item missing from the strip,
// a word of the search list in another colour) fail the comparison of the whole picture, of the
// game panel's rows and of a full screen picture scaled to the reference's size, while the
// references themselves, a change of a level or two and the same picture drawn larger pass. The
// faults that tests let through when they allowed a share of a picture to differ (a struck or
// missing name, a changed word, a piece out of place) lie within those shares and fail the
// comparison pixel for pixel of the same part of the picture.
#include "engine/graphics/ImageDecoding.h"
#include "support/PictureMatch.h"
#include "support/WindowModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// Repaints the pixels of BOX that stand out from the colour at FROM (a letter's strokes) in that
// colour.
void Erase(sImage* picture, const sRegion& box, u32 fromX, u32 fromY)
{
    u8 colour[3];
    std::copy(picture->At(fromX, fromY), picture->At(fromX, fromY) + 3, colour);
    for (u32 y = box.y0; y < box.y1; ++y)
        for (u32 x = box.x0; x < box.x1; ++x)
        {
            const u8* p = picture->At(x, y);
            if (std::abs(p[0] - colour[0]) + std::abs(p[1] - colour[1]) + std::abs(p[2] - colour[2]) > 60)
                std::copy(std::begin(colour), std::end(colour), picture->At(x, y));
        }
}

// Moves what BOX shows BY pixels to the right, within the box: its left columns take the colour
// left of the box.
void ShiftRight(sImage* picture, const sRegion& box, u32 by)
{
    for (u32 y = box.y0; y < box.y1; ++y)
        for (u32 x = box.x1; x-- > box.x0;)
            std::copy(picture->At(x >= box.x0 + by ? x - by : box.x0 - 1, y),
                      picture->At(x >= box.x0 + by ? x - by : box.x0 - 1, y) + 3, picture->At(x, y));
}

// A fault that a test once let pass by allowing a share of its pictures to differ, as a reference
// would show it; the part of the screen that test compares, and the share it allowed.
struct sLetThrough
{
    const char* name;
    const char* reference;
    sRegion box;
    std::function<void(sImage*, const sRegion&)> apply;
    sRegion compared;
    double allowedShare;
};

// The speech cloud of the cabin's talk, as the test of a trip in the middle of a talk compares it.
constexpr sRegion kCloud = {330, 318, 780, 440};
constexpr sRegion kWholeScreen = {0, 0, 1024, 768};

const sLetThrough kLetThrough[] = {
    // "Anchor" struck through after a trip to the main menu, with a line of two pixels.
    {"StruckName",
     "stuck_search_list.png",
     {220, 716, 279, 718},
     [](sImage* p, const sRegion& box)
     {
         constexpr u8 kLetter[3] = {222, 216, 206};
         Fill(p, box, kLetter);
     },
     kCabinListLines,
     0.98},
    // "Anchor" gone from the list.
    {"ErasedName",
     "stuck_search_list.png",
     {219, 708, 279, 725},
     [](sImage* p, const sRegion& box) { Erase(p, box, 300, 716); },
     kCabinListLines,
     0.98},
    // "dark" gone from the cloud's "The lamp has been dark for three nights."
    {"MissingWordInTheCloud",
     "location_talk_reference.png",
     {508, 380, 546, 394},
     [](sImage* p, const sRegion& box) { Erase(p, box, 505, 387); },
     kCloud,
     0.97},
    // "been" in the place of "dark".
    {"ChangedWordInTheCloud",
     "location_talk_reference.png",
     {508, 380, 546, 394},
     [](sImage* p, const sRegion& box)
     {
         for (u32 y = box.y0; y < box.y1; ++y)
             for (u32 x = box.x0; x < box.x1; ++x)
                 std::copy(p->At(x - 44, y), p->At(x - 44, y) + 3, p->At(x, y));
     },
     kCloud,
     0.97},
    // The bag's first wheel eight pixels right of its place, on a whole puzzle's picture.
    {"MovedPiece",
     "playthrough/walk_bag.png",
     {284, 406, 353, 467},
     [](sImage* p, const sRegion& box) { ShiftRight(p, box, 8); },
     kWholeScreen,
     0.97},
    // The same wheel gone, against the share a room's picture was allowed.
    {"MissingPiece",
     "playthrough/walk_bag.png",
     {284, 406, 345, 467},
     [](sImage* p, const sRegion& box)
     {
         // The leather left of the wheel.
         const u8* leather = p->At(box.x0 - 4, box.y0 + 10);
         const u8 colour[3] = {leather[0], leather[1], leather[2]};
         Fill(p, box, colour);
     },
     kWholeScreen,
     0.99},
};

void PrintTo(const sLetThrough& damage, std::ostream* out)
{
    *out << damage.name;
}

class LetThrough : public ::testing::TestWithParam<sLetThrough>
{
};

// The fault lay within the share once allowed, and fails the comparison of the same part of the
// picture pixel for pixel; the reference itself passes it.
TEST_P(LetThrough, FailsTheStrictComparisonWhereTheShareLetItThrough)
{
    const sLetThrough& damage = GetParam();
    const sImage reference = LoadReference(damage.reference);
    ASSERT_EQ(reference.width, 1024u) << damage.reference;
    ASSERT_EQ(reference.height, 768u);
    sImage damaged = reference;
    damage.apply(&damaged, damage.box);

    ASSERT_TRUE(Compare(reference, reference, damage.compared).Matches());
    const sComparison comparison = Compare(damaged, reference, damage.compared);
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
    EXPECT_GT(comparison.differing, 0u);
    EXPECT_GE(comparison.differingBox.x0, damage.box.x0);
    EXPECT_GE(comparison.differingBox.y0, damage.box.y0);
    EXPECT_LE(comparison.differingBox.x1, damage.box.x1);
    EXPECT_LE(comparison.differingBox.y1, damage.box.y1);
    // What a share could not tell: the same pixels alike both by the comparison's tolerance and by
    // the wider one of ShareAlike.
    EXPECT_GE(comparison.matchingShare, damage.allowedShare) << comparison.differing << " pixels differ";
    EXPECT_GE(ShareAlike(damaged, reference, damage.compared), damage.allowedShare);
}

INSTANTIATE_TEST_SUITE_P(Faults, LetThrough, ::testing::ValuesIn(kLetThrough),
                         [](const ::testing::TestParamInfo<sLetThrough>& info)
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
