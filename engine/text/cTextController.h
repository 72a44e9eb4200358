#pragma once

#include "engine/core/PropertyValue.h"
#include "engine/core/cSharedPointer.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/text/cTextLayout.h"

#include <string>
#include <utility>
#include <vector>

// The visual of text objects, text buttons, menu items and edit boxes: a UTF-16 text laid out in the
// owner's text area whenever the text, the font, the alignment or the cut switch changes, and drawn
// from its own vertex storage every frame. Without a model the area is the viewport at construction
// (so such texts lay out in 1024 units at 1024 x 768 and in 800 at 800 x 600); a model's box
// replaces it. Binds "appear_text", "anim_text", "anim_restart" and "short_text" on its owner.
//
// The "appear" pacing is a counter of vertices that grows by 2 every 0.05 s; while "appear_text" is
// set only the whole quads it has reached are drawn, and it clears itself when the counter reaches
// the end.
class cTextController : public cSceneControllerBase
{
public:
    explicit cTextController(cSceneObject* owner);
    ~cTextController() override;

    // "alignment", "text_id", "font_id" and, with withText, "text" (UTF-8 in), setters only.
    void BindTextProperties(bool withText);

    bool IsAnimationPlaying() override;
    // The ray as a segment against the owner's local box.
    bool IntersectRay(const cRay& ray, cVector3d* point) override;
    bool HitTest(const cRay& ray) override;
    cTextLayout* GetTextLayout() override { return &m_layout; }
    const cMatrix& GetLocalMatrix() override { return m_local; }
    const cBoundingBox& GetBounds() override { return m_area; }
    void Render() override;
    // The appear pacing: at most one step per call.
    void Update(f32 dt) override;
    // The model's box becomes the text area; the text is not laid out again.
    void SetModel(const std::string& name) override;

    // Waits for a font id; lays out again otherwise.
    void SetText(const std::u16string& text);
    void SetFontId(i32 id);
    // First letter 'c' centre / 'r' right, second letter 'c' middle / 't' top.
    void SetAlignment(const std::string& letters);
    void SetTextId(const std::string& path);
    void SetShortText(bool on);
    void RestartAppear();

    const std::u16string& GetText() const { return m_text; }
    i32 GetFontId() const { return m_fontId; }
    i32 GetAlignment() const { return m_alignment; }
    i32 GetAppearCounter() const { return m_counter; }
    bool IsAppearing() const { return m_appearText; }
    // Vertices the storage holds: 6 per unit plus 12 for the three dots of a cut.
    size_t GetStorageSize() const { return m_storage.size(); }
    // How many times the text was laid out.
    int GetLayoutCount() const { return m_layoutCount; }

private:
    void OnShortText(bool* on) { SetShortText(*on); }
    void OnRestart(bool*) { RestartAppear(); }
    void OnAlignment(const std::string& letters) { SetAlignment(letters); }
    void OnTextId(const std::string& path) { SetTextId(path); }
    void OnFontId(int* id) { SetFontId(*id); }
    void OnText(std::u16string* text) { SetText(*text); }
    // Notes what this controller bound under the name, so that the destructor can take it back.
    void RememberBinding(const char* name);

    // The owner keeps its property map after this controller is gone.
    std::vector<std::pair<const char*, cSharedPointer<PropertyValue>>> m_bindings;

    cBoundingBox m_area;
    cMatrix m_local;
    i32 m_fontId = -1;
    std::u16string m_text;
    std::vector<sTextVertex> m_storage;
    cTextLayout m_layout;
    i32 m_alignment = 0;
    bool m_appearText = false;
    bool m_animText = false;
    i32 m_counter = 0;
    f32 m_timer = 0.05f;
    bool m_shortText = false;
    int m_layoutCount = 0;
};
