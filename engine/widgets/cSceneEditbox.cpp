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

    if (derived.IsPressed(cInputManager::kDerivedEnter))
    {
        // Keys typed since the last frame went down before Enter, at a player's pace in a slow
        // frame: they belong to the text it accepts.
        TakeNewText();
        FireEvent("on_enter");
        return false;
    }
    if (derived.IsDown(cInputManager::kDerivedEnter))
        return false;

    // What was pressed since the last frame, letters and Backspaces in the order they were typed:
    // the next key often goes down before a frame saw the last one up (typed quickly, or in a slow
    // frame), and several may come in one frame. Each acts at once; the wait holds back only a
    // held key's repeat.
    if (TakeNewText())
        return false;
    if (keys.IsReleased(backspace))
    {
        // A key held meanwhile types at once.
        m_repeatTimer = 0.0f;
        return false;
    }
    if (keys.IsDown(backspace))
    {
        // Held: it erases again every 0.25 s, and nothing else types meanwhile.
        if (m_repeatTimer < 0.0f)
            Erase();
        return false;
    }
    std::u16string typed;
    input->GetTypedText(typed);
    // A frame without typing clears the wait.
    if (typed.empty())
        m_repeatTimer = 0.0f;
    else if (m_repeatTimer <= 0.0f)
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
    if (!cInputManager::GetInstance()->GetNewKeystrokes(fresh))
        return false;
    size_t begin = 0;
    while (begin < fresh.size())
    {
        if (fresh[begin] == cInputManager::kBackspaceStroke)
        {
            Erase();
            ++begin;
            continue;
        }
        size_t end = fresh.find(cInputManager::kBackspaceStroke, begin);
        if (end == std::u16string::npos)
            end = fresh.size();
        Append(fresh.substr(begin, end - begin));
        begin = end;
    }
    return true;
}

void cSceneEditbox::Erase()
{
    // The repeat waits even on an empty field, which fires nothing.
    m_repeatTimer = kRepeat;
    if (m_text.empty())
        return;
    m_text.pop_back();
    RefreshText();
    FireEvent("on_change");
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
