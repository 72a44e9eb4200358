// A line measured as the layout measures it: what the message boxes shorten their lines by.
#include "engine/text/TextFixture.h"
#include "engine/text/cGraphicsText.h"
#include "engine/text/cTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TextMeasureTest : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        MountSmallFont();
    }

    // How many lines the layout makes of the text in a rectangle width wide.
    static int Lines(const std::u16string& s, i32 width)
    {
        std::vector<sTextVertex> storage(TextVertexCapacity(s.size()));
        cTextLayout layout;
        layout.vertices = storage.data();
        layout.vertexCapacity = u32(storage.size());
        const i32 rect[4] = {0, 0, width, 100};
        cGraphicsText::GetInstance()->BuildText(0, rect, &layout, s, 0);
        return int(layout.bounds.max.y / layout.lineHeight + 0.5f);
    }
};

// The width agrees with the layout's: in a rectangle wider than it the text stays on one line, in
// one of exactly that width it does not.
TEST_F(TextMeasureTest, ALineStaysWholeExactlyWhenItsAreaIsWider)
{
    const struct
    {
        const char* what;
        std::u16string text;
        f32 width;
    } cases[] = {
        // 'A' is 1 + 10 + 1, 'B' 8, a blank 4.
        {"letters", u"AB", 20.0f},
        {"blanks between words", u"AA  AB", 52.0f},
        {"a tab is a blank", u"A\tB", 24.0f},
        {"an accented letter", u"A\u00E9", 20.0f},
    };
    cGraphicsText* text = cGraphicsText::GetInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const f32 width = text->MeasureLine(0, c.text);
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_EQ(Lines(c.text, i32(width) + 1), 1);
        if (c.text.find(u' ') != std::u16string::npos || c.text.find(u'\t') != std::u16string::npos)
            EXPECT_EQ(Lines(c.text, i32(width)), 2);
    }
}
} // namespace
