#include "engine/widgets/cSceneEditbox.h"

#include "engine/core/PropertyMap.h"
#include "engine/core/TextUtils.h"
#include "engine/input/cInputManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cTextController.h"
#include "platform/KeyCodes.h"

namespace
{
constexpr char16_t kCaret = u'_';
constexpr f32 kCaretBlink = 0.5f;
constexpr f32 kRepeat = 0.25f;
} // namespace

cSceneObject* cSceneEditbox::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneEditbox(name, parent);
}

cSceneEditbox::cSceneEditbox(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_textController(new cTextController(this))
{
    SetController(m_textController);
    GetEventHandler("on_enter");
    GetEventHandler("on_change");
    PropertyMap& map = GetProperties().GetMap();
    map.BindUnsigned("max_length", &m_maxLength);
    map.BindStringAccessor("sound", {}, MakeMemberDelegate(this, &cSceneEditbox::SetSound));
    m_textController->BindTextProperties(false);
    map.BindWStringAccessor("text", MakeMemberDelegate(this, &cSceneEditbox::ReadText),
                            MakeMemberDelegate(this, &cSceneEditbox::OnText));
}

void cSceneEditbox::SetText(const std::u16string& text)
{
    m_text = text;
    FireEvent("on_change");
    RefreshText();
}

void cSceneEditbox::SetSound(const std::string& name)
{
    m_sound.SetByName(name.c_str());
}

void cSceneEditbox::RefreshText()
{
    m_textController->SetText(m_caretOn ? m_text + kCaret : m_text);
}

void cSceneEditbox::Update(f32 dt)
{
    cSceneObject::Update(dt);
    m_caretTimer -= dt;
    if (m_caretTimer < 0.0f)
    {
        m_caretTimer = kCaretBlink;
        m_caretOn = !m_caretOn;
        RefreshText();
    }
}

bool cSceneEditbox::HandleInput()
{
    cInputManager* input = cInputManager::GetInstance();
    const sInputRecord& keys = input->GetRecord(cInputManager::kKeyboard);
    const sInputRecord& derived = input->GetRecord(cInputManager::kDerivedKeys);
    const int backspace = platform::KeyBackspace;
    // The repeat's wait runs down by this frame's time before the keys are read, so that the time
    // before a keystroke never counts towards its repeat: after a long frame, a key typed and let
    // go at once would be seen held past the wait in the next frame and typed twice.
    m_repeatTimer -= input->GetFrameSeconds();

    if (keys.IsPressed(backspace) || (m_repeatTimer < 0.0f && keys.IsDown(backspace)))
    {
        if (m_text.empty())
            return false;
        m_text.pop_back();
        RefreshText();
        m_repeatTimer = kRepeat;
        FireEvent("on_change");
        return false;
    }
    if (keys.IsReleased(backspace))
    {
        m_repeatTimer = 0.0f;
        return false;
    }
    if (derived.IsPressed(cInputManager::kDerivedEnter))
    {
        // Letters typed since the last frame went down before Enter, at a player's pace in a slow
        // frame: they belong to the text it accepts.
        TakeNewText();
        FireEvent("on_enter");
        return false;
    }
    if (derived.IsDown(cInputManager::kDerivedEnter))
        return false;

    std::u16string typed;
    input->GetTypedText(typed);
    // What was pressed since the last frame, in the order it was typed. The wait holds back a
    // held key's repeat only: the next letter often goes down before a frame saw the last one up
    // (typed quickly, or in a slow frame), and types at once.
    std::u16string fresh;
    if (!IsNewTextTaken())
        input->GetNewText(fresh);
    MarkNewTextTaken();
    if ((m_repeatTimer > 0.0f && fresh.empty()) || keys.IsDown(backspace))
    {
        // A frame without typing clears the wait, but not while Backspace is held: that would
        // let it repeat every other frame instead of every 0.25 s.
        if (typed.empty() && !keys.IsDown(backspace))
            m_repeatTimer = 0.0f;
        return false;
    }
    if (!fresh.empty())
        typed = fresh;
    if (!typed.empty())
        Append(typed);
    return false;
}

bool cSceneEditbox::IsNewTextTaken() const
{
    return m_newTextFrame == cInputManager::GetInstance()->GetFrameCount();
}

void cSceneEditbox::MarkNewTextTaken()
{
    m_newTextFrame = cInputManager::GetInstance()->GetFrameCount();
}

bool cSceneEditbox::TakeNewText()
{
    if (IsNewTextTaken())
        return false;
    MarkNewTextTaken();
    std::u16string fresh;
    if (!cInputManager::GetInstance()->GetNewText(fresh))
        return false;
    Append(fresh);
    return true;
}

void cSceneEditbox::Append(const std::u16string& typed)
{
    const cFontResource* font = m_textController->GetTextLayout()->font;
    for (char16_t c : typed)
        if (IsTypeableChar(c) && (!font || font->HasGlyph(c)))
            m_text += c;
    // A text still short of the limit clicks; one at the limit is cut there, silently.
    if (m_text.size() < m_maxLength)
        cSoundPlayer::GetInstance()->PlaySound(m_sound, false);
    else
        m_text.resize(m_maxLength);
    RefreshText();
    m_repeatTimer = kRepeat;
    FireEvent("on_change");
}
