#pragma once

#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneObject.h"
#include "engine/sound/cSoundResource.h"

#include <string>

class cTextController;

// The object type "editbox": a one-line field that takes the characters typed on the keyboard (at
// most "max_length", only those its font has), erases with Backspace, repeats a held key every
// 0.25 s and blinks a '_' caret every 0.5 s. "on_change" fires on every typing frame, "on_enter"
// when Enter is pressed. "text" set from outside is not limited.
class cSceneEditbox : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneEditbox(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    const char* GetTypeName() const override { return "editbox"; }

    void SetText(const std::u16string& text);
    // Adds the letters typed since the last frame and erases for each Backspace pressed, in the
    // order they came (cInputManager::GetNewKeystrokes), once a frame: a dialog that accepts on
    // Enter takes them before it reads the text. False when there were none or they were taken
    // already.
    bool TakeNewText();
    const std::u16string& GetText() const { return m_text; }
    // The typing sound; an empty or unknown name leaves none.
    void SetSound(const std::string& name);
    cSoundResource* GetSound() const { return m_sound.Get(); }
    // The controller shows the text, with the caret while it is on.
    void RefreshText();

    cTextController* GetTextController() const { return m_textController; }
    unsigned GetMaxLength() const { return m_maxLength; }
    bool IsCaretOn() const { return m_caretOn; }

private:
    // TYPED added as far as the font and the limit allow; the repeat waits, "on_change" fires.
    void Append(const std::u16string& typed);
    // The last character erased, "on_change" fired; the repeat waits.
    void Erase();
    bool IsNewTextTaken() const;
    void MarkNewTextTaken();
    void OnText(std::u16string* text) { SetText(*text); }
    void ReadText(std::u16string* out) { *out = m_text; }

    cTextController* m_textController; // owned as the object's controller
    cResourceHandle<cSoundResource> m_sound;
    unsigned m_maxLength = 22;
    std::u16string m_text;
    bool m_caretOn = false;
    f32 m_caretTimer = 0.0f;
    f32 m_repeatTimer = 0.0f;
    // The input frame whose new letters were taken; none yet at first.
    u32 m_newTextFrame = ~0u;
};
