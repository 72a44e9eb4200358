#include "engine/graphics/cGraphics.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/TextFixture.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "support/ModelFiles.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

using platform::RecordedCall;

namespace
{
class TextObjectTest : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        RegisterModelResourceTypes();
        WriteModelFile("data/area.model", demo_models::AtlasQuad("area", 200, 40, "letters.png", 1, 1));
        // Areas wider and taller than an int holds.
        WriteModelFile("data/wide.model", demo_models::AtlasQuad("wide", 3.0e9f, 40, "letters.png", 1, 1));
        WriteModelFile("data/vast.model",
                       demo_models::AtlasQuad("vast", 1.0e30f, 1.0e30f, "letters.png", 1, 1));
        cTestHome::WriteFile("data/phrases.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group><group name="texts"><group name="signs"><group name="harbour">
<phrase name="quay" text="Quai d’été à Brême"/></group></group></group></group></texts>)");
        MountSmallFont();
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("phrases"));
        text = new cSceneText("t", cSceneManager::GetInstance()->GetRoot());
        controller = text->GetTextController();
    }

    cSceneText* text = nullptr;
    cTextController* controller = nullptr;
};
} // namespace

TEST_F(TextObjectTest, AlignmentLetters)
{
    const struct
    {
        const char* letters;
        i32 flags;
    } cases[] = {{"", 0},   {"r", 1},   {"c", 2},   {"xt", 4}, {"lt", 4},
                 {"ct", 6}, {"cc", 14}, {"rc", 13}, {"rx", 1}};
    for (const auto& c : cases)
    {
        text->GetProperties().SetProperty("alignment", c.letters);
        EXPECT_EQ(controller->GetAlignment(), c.flags) << '"' << c.letters << '"';
    }
    // The text properties are setters only.
    EXPECT_EQ(text->GetProperties().GetProperty("alignment"), "");
}

TEST_F(TextObjectTest, TextWaitsForAFontIdAndIsLaidOutOnce)
{
    text->GetProperties().SetProperty("text", "AB");
    EXPECT_EQ(controller->GetLayoutCount(), 0);
    text->GetProperties().SetProperty("font_id", "0");
    EXPECT_EQ(controller->GetLayoutCount(), 1);
    EXPECT_EQ(controller->GetTextLayout()->vertexCount, 8);
    // A font id with no text lays nothing out.
    cSceneText* empty = new cSceneText("e", text);
    empty->GetProperties().SetProperty("font_id", "0");
    EXPECT_EQ(empty->GetTextController()->GetLayoutCount(), 0);
    // Storage: 6 per unit and 12 for the dots, so a short cut text fits.
    text->GetProperties().SetProperty("text", "A\n");
    text->GetProperties().SetProperty("short_text", "true");
    EXPECT_EQ(controller->GetStorageSize(), 24u);
    EXPECT_EQ(controller->GetTextLayout()->vertexCount, 16);
}

TEST_F(TextObjectTest, ModelAreaAndTheOwnersBox)
{
    // Without a model the area is the viewport.
    EXPECT_EQ(controller->GetBounds().max.x, 1024.0f);
    EXPECT_EQ(controller->GetBounds().max.y, 768.0f);
    text->SetModel("area");
    text->GetProperties().SetProperty("font_id", "0");
    text->GetProperties().SetProperty("text", "AB"); // 20 x 16
    EXPECT_EQ(controller->GetBounds().max.x, 200.0f);
    const cBoundingBox& box = text->GetTransform().GetLocalBounds();
    EXPECT_EQ(box.min.x, -10.0f);
    EXPECT_EQ(box.min.y, -8.0f);
    EXPECT_EQ(box.max.x, 200.0f);
    EXPECT_EQ(box.max.y, 40.0f);
    // Wrapping happens in the model's width.
    text->GetProperties().SetProperty("text", std::string(30, 'B') + " " + std::string(10, 'B'));
    EXPECT_EQ(controller->GetTextLayout()->bounds.max.y, 32.0f);
}

TEST_F(TextObjectTest, AreasLargerThanAnIntAreClampedToTheLargestInt)
{
    const struct
    {
        const char* model;
        f32 top; // where the top-aligned line starts
    } cases[] = {{"wide", 24.0f}, {"vast", 2147483648.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        cSceneText* block = new cSceneText(c.model, cSceneManager::GetInstance()->GetRoot());
        block->SetModel(c.model);
        block->GetProperties().SetProperty("font_id", "0");
        block->GetProperties().SetProperty("alignment", "rt");
        block->GetProperties().SetProperty("text", "AB"); // 20 x 16
        const cTextLayout* layout = block->GetTextController()->GetTextLayout();
        ASSERT_EQ(layout->vertexCount, 8);
        // One line, right-aligned at the far (clamped) edge rather than at a wrapped-round one.
        EXPECT_EQ(layout->bounds.max.y, 16.0f);
        EXPECT_FLOAT_EQ(layout->bounds.min.x, 2147483648.0f - 20.0f);
        m_device->ClearCalls();
        block->Render();
        ASSERT_EQ(m_device->GetDraws().size(), 1u);
        const std::array<float, 16> world = m_device->GetTransform(platform::TransformType::World);
        // The laid-out line already ends at the right edge: no shift beyond float precision there.
        EXPECT_NEAR(world[12], 0.0f, 256.0f);
        EXPECT_FLOAT_EQ(world[13], c.top);
    }
}

TEST_F(TextObjectTest, LocalizedTextWithAccents)
{
    text->GetProperties().SetProperty("font_id", "0");
    text->GetProperties().SetProperty("text_id", "signs\\harbour\\quay");
    EXPECT_EQ(controller->GetText(), u"Quai d\u2019\u00E9t\u00E9 \u00E0 Br\u00EAme");
    // Every unit below 256 is a glyph of the table; U+2019 lies beyond it.
    int units = 0;
    for (char16_t c : controller->GetText())
        units += c != u' ' && c < 256;
    EXPECT_EQ(controller->GetTextLayout()->vertexCount, 4 * units);
    // A missing text clears what is drawn.
    text->GetProperties().SetProperty("text_id", "signs\\harbour\\none");
    EXPECT_EQ(controller->GetTextLayout()->vertexCount, 0);
}

TEST_F(TextObjectTest, AppearPacing)
{
    text->GetProperties().SetProperty("font_id", "0");
    text->GetProperties().SetProperty("appear_text", "true");
    text->GetProperties().SetProperty("text", "AB"); // 8 vertices
    // Without anim_text the counter never moves.
    for (int i = 0; i < 10; ++i)
        controller->Update(0.1f);
    EXPECT_EQ(controller->GetAppearCounter(), 0);
    EXPECT_FALSE(controller->IsAnimationPlaying());

    text->GetProperties().SetProperty("anim_text", "true");
    text->GetProperties().SetProperty("anim_restart", "false"); // restarts whatever the value
    EXPECT_TRUE(controller->IsAnimationPlaying());
    controller->Update(0.04f);
    EXPECT_EQ(controller->GetAppearCounter(), 0);
    controller->Update(0.02f);
    EXPECT_EQ(controller->GetAppearCounter(), 2);
    controller->Update(5.0f); // one step per call, however long
    EXPECT_EQ(controller->GetAppearCounter(), 4);
    EXPECT_EQ(text->GetProperties().GetProperty("appear_text"), "true");
    controller->Update(0.06f);
    controller->Update(0.06f);
    EXPECT_EQ(controller->GetAppearCounter(), 8);
    EXPECT_FALSE(controller->IsAnimationPlaying());
    EXPECT_EQ(text->GetProperties().GetProperty("appear_text"), "false");
}

TEST_F(TextObjectTest, RenderDrawsTheQuadsTheTypewriterReached)
{
    text->GetProperties().SetProperty("font_id", "0");
    text->GetProperties().SetProperty("anim_text", "true");
    text->GetProperties().SetProperty("appear_text", "true");
    text->GetProperties().SetProperty("alignment", "rt");
    text->GetProperties().SetProperty("text", "ABAB");
    auto drawnTriangles = [this]()
    {
        m_device->ClearCalls();
        text->Render();
        const std::vector<RecordedCall> draws = m_device->GetDraws();
        return draws.empty() ? 0u : draws[0].triangleCount;
    };
    EXPECT_EQ(drawnTriangles(), 0u);
    for (int i = 0; i < 4; ++i)
        controller->Update(0.06f);
    EXPECT_EQ(drawnTriangles(), 4u); // 8 of 16 vertices: two whole quads
    controller->Update(0.06f);
    EXPECT_EQ(drawnTriangles(), 4u); // 10 vertices still make two whole quads
    for (int i = 0; i < 3; ++i)
        controller->Update(0.06f);
    EXPECT_EQ(drawnTriangles(), 8u);
    // The area, not the screen, is the rectangle the block aligns in; the renderer's is put back.
    EXPECT_EQ(cGraphicsText::GetInstance()->GetTextRect()[2], 0);
}

TEST_F(TextObjectTest, AReplacedControllerLeavesNothingBehindInTheProperties)
{
    text->GetProperties().SetProperty("font_id", "0");
    text->SetController(new cSceneControllerBase(text));
    // These reached the old controller; now they are plain text (a dangling binding would crash).
    for (const char* name : {"text", "font_id", "alignment", "text_id", "appear_text", "anim_restart"})
        text->GetProperties().SetProperty(name, "1");
    EXPECT_EQ(text->GetProperties().GetProperty("text"), "1");
}
