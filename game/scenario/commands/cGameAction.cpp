/*
 * Runs one named game action with positional arguments, covering the panel, cursor, search list,
 * comics, movies, map and help. ParseItem stores the action and its arguments and already creates
 * the windows and list pictures it will need; Start then carries the action out, and Poll decides
 * by the same action name whether the script has to wait. Comics and movies share m_window between
 * Start and Poll, and the ambient sound or effects they switch off come back when that window
 * closes. List pictures added while parsing are removed in the destructor.
 */
#include "game/scenario/commands/cGameAction.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cXmlNode.h"
#include "engine/math/cMatrix.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "game/cGameProgress.h"
#include "game/location/cLocationForm.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/sHintContext.h"
#include "game/story/cHelpManager.h"
#include "game/story/cMapForm.h"
#include "game/story/cPopupForm.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Without a panel nothing moves, so a wait built on this ends at once.
bool IsPanelMoving(const char* motion)
{
    cSceneObject* panel = sGameState::Get().gamePanel;
    return panel && panel->GetMotionProxy().IsPlayingMotion(motion);
}

// Null when there is no help manager or the stored object is of another type; callers must test
// it.
cHelpManager* HelpManager()
{
    return dynamic_cast<cHelpManager*>(sGameState::Get().helpManager);
}

cGamePanel* Panel()
{
    return dynamic_cast<cGamePanel*>(sGameState::Get().gamePanel);
}

// A null object or one that is not a cGameWindow counts as not working.
bool IsWindowWorking(cSceneObject* object)
{
    auto* window = dynamic_cast<cGameWindow*>(object);
    return window && window->GetState() == cGameWindow::kWorking;
}
} // namespace

cGameAction::~cGameAction()
{
    // The list picture made while the script was read goes with its location.
    if (cGamePanel* panel = Panel())
    {
        // There is one entry for each AddIspyList call made in ParseItem, so additions and
        // removals balance.
        for (const std::string& list : m_ispyLists)
            panel->RemoveIspyList(list);
    }
}

// The list name is the second argument, so a "start" without one has no picture to make.
bool cGameAction::IsIspyListStart() const
{
    return m_action == "ispy" && m_arguments.size() >= 2 && GetArgument(0) == "start";
}

// Gives the value of an argument by position. A position past the end yields an empty string, so
// callers can read optional arguments without checking the count.
const std::string& cGameAction::GetArgument(size_t index) const
{
    // Static, because the returned reference must outlive the call.
    static const std::string kNone;
    return index < m_arguments.size() ? m_arguments[index].second : kNone;
}

// Resolves "prefix:path" to an object. "lamp" and "loc:lamp" are both looked up in the script's
// owner, "gpanel:a\b" becomes the path "a/b" below the game panel, and any other prefix gives
// null.
cSceneObject* cGameAction::FindHelpObject(const std::string& text) const
{
    const std::size_t colon = text.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : text.substr(0, colon);
    std::string path = colon == std::string::npos ? text : text.substr(colon + 1);
    if (prefix.empty() || prefix == "loc")
        return GetOwner() ? GetOwner()->FindObject(path) : nullptr;
    if (prefix == "gpanel" && sGameState::Get().gamePanel)
    {
        ReplaceAll(path, "\\", "/");
        return sGameState::Get().gamePanel->GetLinks().FindByPath(path);
    }
    return nullptr;
}

// Carries out the parsed action once. Actions are told apart by name alone, and an unknown name
// does nothing here and counts as done in Poll.
void cGameAction::Start()
{
    m_outcome = {};
    // Poll leaves the pointer set when it is done, so a new run has to drop it or it would wait on
    // the window of the last one.
    m_window = nullptr;
    cGameProgress* progress = cGameProgress::GetCurrent();
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (m_action == "show_panel")
    {
        cSceneObject* panel = sGameState::Get().gamePanel;
        if (!panel || !panel->GetProperties().IsVisible())
            cLocationForm::SetPanelShown(true);
    }
    else if (m_action == "hide_panel")
    {
        // Only a panel in its working state is told to hide; in any other state the request is
        // dropped.
        if (IsWindowWorking(sGameState::Get().gamePanel))
            cLocationForm::SetPanelShown(false);
    }
    else if (m_action == "combine")
    {
        if (cGamePanel* panel = Panel(); panel && !m_arguments.empty())
            panel->CombineItems(m_arguments);
    }
    else if (m_action == "add_to_cursor")
    {
        if (location && !GetArgument(0).empty())
            location->AddToCursor(GetArgument(0));
    }
    else if (m_action == "remove_cursor")
    {
        if (location)
            location->RemoveFromCursor(GetArgument(0));
    }
    else if (m_action == "back_mmenu")
    {
        cLocationForm::ReturnToMainMenu(false);
    }
    else if (m_action == "fly_start")
    {
        if (location)
            location->SetLastClickedName(GetArgument(0));
    }
    else if (m_action == "enable_ispy_help")
    {
        if (location)
            location->EnableIspyHelp();
    }
    else if (m_action == "restart_game")
    {
        if (progress)
            progress->restart = true;
    }
    else if (m_action == "ispy")
    {
        const std::string& sub = GetArgument(0);
        if (sub == "start")
        {
            cLocationForm::SetIspyListOpen(m_arguments.size() < 2 ? std::string() : GetArgument(1), true, false);
        }
        else if (sub == "random")
        {
            // In a close-up the target count belongs to the main location, while the random items
            // below still go to the close-up itself.
            cLocationForm* main = location && location->IsCloseUp() ? cLocationForm::GetMainLocation() : location;
            if (main)
                main->SetTargetCount(std::atoi(GetArgument(1).c_str()));
            // For the arguments "random", "12", "5" the target count is 12 and 5 items are asked
            // for. Text that is no number gives 0, and the lower bound keeps a negative value from
            // becoming a huge unsigned one.
            if (location)
                location->AddRandomIspyItems(unsigned(std::max(0, std::atoi(GetArgument(2).c_str()))));
        }
        else if (sub == "collect")
        {
            cLocationForm::EnterIspyMode();
        }
        else if (sub == "stop")
        {
            cLocationForm::SetIspyListOpen("", false, false);
        }
    }
    else if (m_action == "fill_hint")
    {
        if (progress)
            progress->hintCharge = 1.0f;
        if (cSceneObject* panel = sGameState::Get().gamePanel)
        {
            panel->GetMotionProxy().PlayMotion("glow");
            panel->GetAnimationProxy().PlayAnimation("glow");
        }
    }
    else if (m_action == "comics" || m_action == "movie")
    {
        // Without a name or a window of that name there is nothing to wait for.
        if (!location || GetArgument(0).empty())
            return;
        // Switched off before the window shows. It is switched on again just below if no window
        // comes up, otherwise by Poll once the window is no longer active.
        location->SetAmbientEnabled(false);
        m_window = m_action == "comics" ? location->ShowComics(GetArgument(0)) : location->ShowMovie(GetArgument(0));
        if (!m_window)
        {
            location->SetAmbientEnabled(true);
            return;
        }
        if (m_action == "movie")
        {
            const bool notClick = m_arguments.size() >= 2 && GetArgument(1) == "notclick";
            // Written in both cases, so a value set on this window earlier does not carry over.
            m_window->GetProperties().SetProperty("notclicked", notClick ? "true" : "false");
        }
    }
    else if (m_action == "map")
    {
        StartMap(location);
    }
    else if (m_action == "help")
    {
        // An action missing the object it points at has nothing to show.
        cHelpManager* help = HelpManager();
        if (!help || m_arguments.size() < 3)
            return;
        // The fourth argument is optional; without it the help is shown with a null target.
        cSceneObject* target = m_arguments.size() > 3 ? FindHelpObject(GetArgument(3)) : nullptr;
        help->ShowHelp(GetArgument(0), GetArgument(1), FindHelpObject(GetArgument(2)), target);
    }
}

// Closes the main location and shows the map with location n completed. Argument n counts from 1
// but the marks count from 0, so "3" is stored as 2. Progress is saved at the end, after the marks
// have changed.
void cGameAction::StartMap(cLocationForm* location)
{
    if (m_arguments.empty())
        return;
    cLocationForm::CloseMainLocation();
    if (location)
        location->SetAmbientEnabled(false);
    auto* map = dynamic_cast<cMapForm*>(sGameState::Get().mapWindow);
    cGameProgress* progress = cGameProgress::GetCurrent();
    // Text that is no number gives 0, which fails the n >= 1 tests and leaves the marks alone.
    const int n = std::atoi(GetArgument(0).c_str());
    // The location is taken off the marks so that setting it again reveals it on this show.
    if (progress && n >= 1)
    {
        std::vector<i32>& marks = progress->mapMarks;
        marks.erase(std::remove(marks.begin(), marks.end(), n - 1), marks.end());
    }
    if (map)
    {
        map->SetNextMode(true);
        map->Show();
        map->SetSortKeyRecursive(0);
        map->PlaceAtDepth(-50.0f);
        map->SetComplete(n);
    }
    else if (progress && n >= 1)
    {
        // With no map window to complete the location, the mark removed above is put back
        // directly, which also keeps it from being listed twice.
        progress->mapMarks.push_back(n - 1);
    }
    if (progress)
        progress->Save();
}

// Tells whether the action from Start still holds the script. A window is checked first, then
// help, "onshow" and the "ispy" forms; what is left is done at once.
int cGameAction::Poll()
{
    if (m_window)
    {
        if (m_window->IsActive())
            return kWaiting;
        if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
            location->SetAmbientEnabled(true);
        return kDone;
    }
    if (m_action == "help")
    {
        cHelpManager* help = HelpManager();
        // The wait follows the shared manager's state, so it also holds when that help was armed
        // by something else.
        return help && help->IsArmed() ? kWaiting : kDone;
    }
    if (m_action == "onshow")
    {
        cLocationForm* location = cLocationForm::FromOwner(m_owner);
        // Not taken instead of waiting, so that it can stand as one alternative among others until
        // the location has been shown.
        return location && location->TakeShown() ? kDone : kNotTaken;
    }
    if (m_action != "ispy")
        return kDone;
    const std::string& sub = GetArgument(0);
    if (sub == "collect")
    {
        // Found objects still flying to the list belong to the search.
        cGamePanel* panel = Panel();
        const bool flying = panel && (panel->AreItemsFlying() || panel->AreFlyRecordsRunning());
        return sGameState::Get().searchMode || flying ? kWaiting : kDone;
    }
    // Lasts as long as the panel plays its closing motion.
    if (sub == "stop")
        return IsPanelMoving("ispy_close") ? kWaiting : kDone;
    return kDone;
}

// Reads one item. Action and arguments are replaced each time, so the last item decides what Start
// does, while the hint flag and the list pictures add up over all items.
void cGameAction::ParseItem(const cXmlNode& item)
{
    m_action = GetXmlAttribute(&item, "name", "");
    if (m_action == "hint")
    {
        // Returns before the arguments are cleared, because CollectHints takes the hint's object
        // name from the first of them.
        m_hint = true;
        return;
    }
    m_arguments.clear();
    for (const cXmlNode* attribute = item.GetFirstAttribute(); attribute; attribute = attribute->GetNext())
    {
        // Attribute names do not matter to GetArgument, only their order: after name="ispy", the
        // values "start" and "list1" become arguments 0 and 1.
        if (attribute->GetName() != "name")
            m_arguments.emplace_back(attribute->GetName(), attribute->GetValue());
    }
    // The windows are made with the location, while its script is read.
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (location && m_action == "comics")
        location->AddComics(GetArgument(0));
    else if (location && m_action == "movie")
        location->AddMovie(GetArgument(0));
    else if (IsIspyListStart())
    {
        // Recorded only if a panel took the list, so the destructor removes nothing that was not
        // added here.
        if (cGamePanel* panel = Panel())
        {
            panel->AddIspyList(GetArgument(1));
            m_ispyLists.push_back(GetArgument(1));
        }
    }
}

// Adds an event for a "hint" item at the position held in the hint context, then goes on to the
// children in either case. The item field stays empty, and the object name is empty too when there
// are no arguments.
void cGameAction::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    if (m_hint)
    {
        const std::string name = m_arguments.empty() ? std::string() : m_arguments.front().second;
        out.push_back({2, name, "", sHintContext::Get().position});
    }
    CollectChildHints(out, filtered);
}

const char* cGameAction::GetTypeName() const
{
    return "command";
}

cCommand* cGameAction::Create(const char* kind, cScriptOwner* owner)
{
    return new cGameAction(kind, owner);
}
