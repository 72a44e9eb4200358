#include "game/story/cDialogManager.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
#include "engine/core/cXmlNode.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/input/cInputManager.h"
#include "engine/math/cMatrix.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "game/cGameProgress.h"
#include "game/sGameState.h"
#include "game/story/StoryClips.h"
#include "game/story/StoryPlacement.h"

#include <algorithm>

namespace
{
constexpr f32 kPhraseGuard = 0.2f;
constexpr i32 kSortKey = 10;
constexpr f32 kDepth = -1500.0f;

cSceneObject* LayerTarget(cSceneObject* layer)
{
    return layer ? layer->GetLinks().FindByPath("rt/target") : nullptr;
}

const cXmlNode* FirstChildNamed(const cXmlNode& parent, const char* name)
{
    for (const cXmlNode* child = parent.GetFirstChild(); child; child = child->GetNext())
    {
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}

// Only blanks and control bytes go: the bytes of a non-ASCII name are kept whole.
std::string TrimSpeaker(const std::string& name)
{
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && static_cast<unsigned char>(name[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(name[last - 1]) <= 0x20)
        --last;
    return name.substr(first, last - first);
}
} // namespace

cDialogManager::cDialogManager(cSceneObject* layer) : cGameWindow("dialog_manager", LayerTarget(layer), true)
{
    sGameState::Publish(sGameState::Get().dialogManager, this);

    m_skip = new cSceneObject("skip", this);
    cResourceHandle<cSceneResource> skipTemplate("skip_button");
    if (skipTemplate && skipTemplate->GetRoot())
        m_skip->ApplyDesc(*skipTemplate->GetRoot());
    SetChildEventHandler("skip/skip", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cDialogManager::OnSkipClick)));

    cResourceHandle<cXmlResource> strings("strings");
    if (strings)
        ReadDialogTable(strings->GetRoot(), m_table);
    for (const auto& group : m_table)
    {
        for (const auto& dialog : group.second)
        {
            for (const sDialoguePhrase& phrase : dialog.second)
            {
                if (m_speakers.count(phrase.speaker))
                    continue;
                auto* window = new cGameWindow(phrase.speaker, this, false);
                window->BuildFromTemplate(phrase.speaker);
                window->GetProperties().SetVisible(false);
                window->GetProperties().SetFresh(false);
                m_speakers[phrase.speaker] = window;
            }
        }
    }
}

cDialogManager::~cDialogManager()
{
    sGameState::Withdraw(sGameState::Get().dialogManager, this);
}

bool cDialogManager::ReadDialogTable(const cXmlNode& root, tDialogTable& out)
{
    const cXmlNode* top = FirstChildNamed(root, "group");
    const cXmlNode* dialogs = nullptr;
    for (const cXmlNode* child = top ? top->GetFirstChild() : nullptr; child; child = child->GetNext())
    {
        if (child->GetName() == "group" && GetXmlAttribute(child, "name", "") == "dialogs")
        {
            dialogs = child;
            break;
        }
    }
    if (!dialogs)
    {
        LOG_ERROR("Dialogue data has no \"dialogs\" group; no dialogue will play\n");
        return false;
    }
    // Only the place in the tree counts, not the element names.
    for (const cXmlNode* group = dialogs->GetFirstChild(); group; group = group->GetNext())
    {
        auto& dialogTable = out[GetXmlAttribute(group, "name", "")];
        for (const cXmlNode* dialog = group->GetFirstChild(); dialog; dialog = dialog->GetNext())
        {
            std::vector<sDialoguePhrase>& phrases = dialogTable[GetXmlAttribute(dialog, "name", "")];
            for (const cXmlNode* phrase = dialog->GetFirstChild(); phrase; phrase = phrase->GetNext())
                phrases.push_back({TrimSpeaker(GetXmlAttribute(phrase, "name", "")),
                                   ToUtf16(GetXmlAttribute(phrase, "text", ""))});
        }
    }
    return true;
}

void cDialogManager::StartDialog(const std::string& group, const std::string& dialog)
{
    if (!GetProperties().IsVisible())
    {
        m_pendingGroup = group;
        m_pendingDialog = dialog;
        return;
    }
    cCursorManager::GetInstance()->SetCursor("dialog");

    std::string key = dialog;
    auto alias = m_aliases.find(key);
    if (alias != m_aliases.end())
        key = alias->second;

    m_queue = m_table[group][key];
    m_group = group;
    m_key = key;
    m_shown = 0;
    m_resumed = false;
    m_spokeBefore.clear();
    const size_t phrases = m_queue.size();
    // The same dialogue left (a trip to the main menu, a quit) comes back at the phrase that was on
    // screen, with every speaker of it in (those who spoke before it as they were once they had
    // stopped) and its skip button, as that phrase shows without the trip.
    if (const cGameProgress* progress = cGameProgress::GetCurrent();
        progress && progress->dialogueGroup == group && progress->dialogueKey == key &&
        progress->dialoguePhrase >= 1 && size_t(progress->dialoguePhrase) <= phrases)
    {
        m_resumed = true;
        m_shown = progress->dialoguePhrase - 1;
        for (i32 i = 0; i < m_shown; ++i)
            if (cGameWindow* window = GetSpeakerWindow(m_queue[size_t(i)].speaker))
                m_spokeBefore.push_back(window);
    }
    for (const sDialoguePhrase& phrase : m_queue)
    {
        cGameWindow* window = GetSpeakerWindow(phrase.speaker);
        if (!window ||
            std::find(m_shownSpeakers.begin(), m_shownSpeakers.end(), window) != m_shownSpeakers.end())
            continue;
        m_shownSpeakers.push_back(window);
        m_leavingSpeakers.erase(std::remove(m_leavingSpeakers.begin(), m_leavingSpeakers.end(), window),
                                m_leavingSpeakers.end());
        m_ending[window] = kSpeaking;
        window->Show();
        StoryClips::PlayAnimationThenMotion(window, "move_in");
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + m_shown);
    m_waitingForEntrance = true;
    m_advance = true;
    SetSortKeyRecursive(kSortKey);
    SetSkipVisible(phrases > 1);
}

bool cDialogManager::IsBusy() const
{
    if (!m_queue.empty())
        return true;
    return std::any_of(m_shownSpeakers.begin(), m_shownSpeakers.end(),
                       [](cGameWindow* window) { return window->GetProperties().IsVisible(); });
}

void cDialogManager::SetDialogAlias(const std::string& name, const std::string& replacement)
{
    m_aliases[name] = replacement;
}

void cDialogManager::HideSpeakerWindows()
{
    m_shownSpeakers.insert(m_shownSpeakers.end(), m_leavingSpeakers.begin(), m_leavingSpeakers.end());
    m_leavingSpeakers.clear();
    for (cGameWindow* window : m_shownSpeakers)
    {
        window->GetProperties().SetVisible(false);
        window->GetProperties().SetFresh(false);
    }
    m_shownSpeakers.clear();
    m_ending.clear();
    m_spokeBefore.clear();
    // A dialogue cut short by a change of location must not live on as an invisible queue.
    m_queue.clear();
    m_currentSpeaker = nullptr;
}

void cDialogManager::OnSkipClick(cSceneObject*)
{
    m_queue.clear();
    m_advance = true;
    SetSkipVisible(false);
}

bool cDialogManager::HandleInput()
{
    m_pressed =
        m_guard < 0.0f &&
        cInputManager::GetInstance()->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft);
    return false;
}

void cDialogManager::Update(f32 dt)
{
    // The press moves the talk on once the whole input pass has seen it: one that a button took,
    // wherever the button lies in the walk (the panel's menu button, the skip button), is the
    // button's alone.
    if (m_pressed && !cSceneManager::GetInstance()->IsInputConsumed())
        m_advance = true;
    m_pressed = false;
    m_guard -= dt;
    cGameWindow::Update(dt);
    HideLeftSpeakers();

    if (m_waitingForEntrance)
    {
        m_waitingForEntrance =
            std::any_of(m_shownSpeakers.begin(), m_shownSpeakers.end(),
                        [](cGameWindow* window) { return StoryClips::IsAnyPlaying(window); });
        return;
    }
    if (!m_queue.empty())
    {
        if (m_advance)
            ShowNextPhrase();
        return;
    }
    RunEnding();
}

void cDialogManager::ShowNextPhrase()
{
    m_guard = kPhraseGuard;
    m_advance = false;
    const sDialoguePhrase phrase = m_queue.front();
    m_queue.erase(m_queue.begin());
    ++m_shown;
    if (cGameProgress* progress = cGameProgress::GetCurrent())
    {
        progress->dialogueGroup = m_group;
        progress->dialogueKey = m_key;
        progress->dialoguePhrase = m_shown;
    }
    cGameWindow* window = GetSpeakerWindow(phrase.speaker);
    if (!window)
        return;
    // A resumed dialogue's earlier speakers stop as they did before the trip.
    for (cGameWindow* earlier : m_spokeBefore)
    {
        if (earlier == window || m_ending[earlier] != kSpeaking)
            continue;
        StoryClips::PlayAnimationThenMotion(earlier, "dialogue_stop");
        m_ending[earlier] = kStopped;
    }
    m_spokeBefore.clear();
    if (window != m_currentSpeaker)
    {
        if (m_currentSpeaker)
        {
            StoryClips::PlayAnimationThenMotion(m_currentSpeaker, "dialogue_stop");
            m_ending[m_currentSpeaker] = kStopped;
        }
        StoryClips::PlayAnimationThenMotion(window, "dialogue_start");
        m_ending[window] = kSpeaking;
    }
    m_currentSpeaker = window;
    cSceneObject* text = window->GetLinks().FindByPath("cloud/text");
    if (!text)
        text = window->GetLinks().FindByPath("text");
    if (text)
        text->GetProperties().SetProperty("text", ToUtf8(phrase.text));
    else
        LOG_WARNING("Speaker \"%s\" has no text object; its phrase is not shown\n", phrase.speaker.c_str());
}

void cDialogManager::RunEnding()
{
    if (!m_advance || m_shownSpeakers.empty())
        return;
    // A skip before the first phrase leaves no current speaker: the shown speakers end it.
    if (m_currentSpeaker && !m_currentSpeaker->GetProperties().IsVisible())
        return;
    bool allDone = true;
    for (cGameWindow* window : m_shownSpeakers)
    {
        SetSkipVisible(false);
        if (StoryClips::IsAnyPlaying(window))
        {
            allDone = false;
            continue;
        }
        eEnding& ending = m_ending[window];
        if (ending == kSpeaking)
        {
            StoryClips::PlayAnimationThenMotion(window, "dialogue_stop");
            ending = kStopped;
            // A template without the clip ends this step at once.
            if (StoryClips::IsAnyPlaying(window))
            {
                allDone = false;
                continue;
            }
        }
        if (ending == kStopped)
        {
            StoryClips::PlayAnimationThenMotion(window, "move_out");
            ending = kMovedOut;
        }
    }
    if (allDone)
    {
        // The dialogue is over while the last speakers still slide out: they stay on screen
        // until their "move_out" has played (HideLeftSpeakers), then go, also when the clip
        // moves only the window's children or the template has none.
        m_leavingSpeakers.insert(m_leavingSpeakers.end(), m_shownSpeakers.begin(), m_shownSpeakers.end());
        m_shownSpeakers.clear();
        m_ending.clear();
        m_currentSpeaker = nullptr;
        ForgetPlace();
    }
}

void cDialogManager::HideLeftSpeakers()
{
    auto left = std::remove_if(m_leavingSpeakers.begin(), m_leavingSpeakers.end(),
                               [](cGameWindow* window)
                               {
                                   if (StoryClips::IsPlaying(window, "move_out"))
                                       return false;
                                   window->GetProperties().SetVisible(false);
                                   window->GetProperties().SetFresh(false);
                                   return true;
                               });
    m_leavingSpeakers.erase(left, m_leavingSpeakers.end());
}

void cDialogManager::Show()
{
    cGameWindow::Show();
    // At the origin of its layer: the layer's world matrix may still be the one its last page turn
    // shrank, which a world matrix set through it would undo as a scale.
    GetTransform().SetLocalMatrix(cMatrix::Identity);
    StoryPlacement::SetDepth(this, kDepth);
    m_guard = 0.0f;
    m_advance = false;
    m_waitingForEntrance = false;
    m_currentSpeaker = nullptr;
    bool resumed = false;
    if (!m_pendingGroup.empty() && !m_pendingDialog.empty())
    {
        const std::string group = m_pendingGroup;
        const std::string dialog = m_pendingDialog;
        m_pendingGroup.clear();
        m_pendingDialog.clear();
        StartDialog(group, dialog);
        resumed = m_resumed;
    }
    // A dialogue asked for while the manager was hidden comes without its skip button, but one
    // taken up again after a trip keeps the button it had.
    if (!resumed)
        SetSkipVisible(false);
}

void cDialogManager::Hide()
{
    cGameWindow::Hide();
    HideSpeakerWindows();
}

void cDialogManager::ForgetPlace()
{
    m_shown = 0;
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (progress && progress->dialogueGroup == m_group && progress->dialogueKey == m_key)
    {
        progress->dialogueGroup.clear();
        progress->dialogueKey.clear();
        progress->dialoguePhrase = 0;
    }
}

cGameWindow* cDialogManager::GetSpeakerWindow(const std::string& speaker) const
{
    auto found = m_speakers.find(speaker);
    return found == m_speakers.end() ? nullptr : found->second;
}

void cDialogManager::SetSkipVisible(bool visible)
{
    cSceneProperties& properties = m_skip->GetProperties();
    if (visible && !properties.IsVisible() && !properties.IsEffectiveVisible())
        properties.SetFresh(true);
    if (!visible)
        properties.SetFresh(false);
    properties.SetVisible(visible);
}
