/*
 * Turns button clicks and the Enter and Escape keys into a dialog's answers, and fills in its
 * texts. Both buttons check that the dialog is taking input and go through Answer, which fires the
 * stored event and then hides the dialog; the keys go to OnEnter and OnEscape, which derived
 * dialogs define. Texts and buttons are looked up by path under the panel, so the template has to
 * be built before they are used.
 */
#include "engine/windows/cDialogWindow.h"

#include "engine/core/cLog.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/text/cGraphicsText.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "platform/KeyCodes.h"

cDialogWindow::cDialogWindow(const std::string& name, const std::string& templateName,
                             const std::string& panel, const std::string& firstEvent,
                             const std::string& secondEvent)
    : cModalWindow(name, nullptr, false), m_panel(panel), m_firstEvent(firstEvent), m_secondEvent(secondEvent)
{
    GetEventHandler(firstEvent);
    if (!secondEvent.empty())
        GetEventHandler(secondEvent);
    BuildFromTemplate(templateName);
    GetAnimationProxy().SetAnimationLoop("working", true);
    // After the build, so that the recursion reaches the objects the template made.
    SetSortKeyRecursive(kSortKey);
}

bool cDialogWindow::IsTakingInput() const
{
    return GetState() == kAppear || GetState() == kWorking;
}

void cDialogWindow::Answer(const std::string& event)
{
    // The handler runs while the dialog is still up, so a show of this same dialog from inside it
    // is ignored by CanShow.
    FireWithoutSender(event);
    Hide();
}

void cDialogWindow::FireWithoutSender(const std::string& event)
{
    // A copy: the handler may replace its own entry.
    cSceneEventHandler handler = GetEventHandler(event);
    // An entry may hold an empty handler, and then nothing is called.
    if (handler)
        handler->Invoke(nullptr);
}

void cDialogWindow::BindButtons(const std::string& first, const std::string& second)
{
    // A button the template lacks is logged and left unbound; the other one still works.
    if (FindPanelChild(first))
        SetChildEventHandler(m_panel + "/" + first, "on_click",
                             cSceneEventHandler(MakeMemberDelegate(this, &cDialogWindow::OnFirstClicked)));
    if (!second.empty() && FindPanelChild(second))
        SetChildEventHandler(m_panel + "/" + second, "on_click",
                             cSceneEventHandler(MakeMemberDelegate(this, &cDialogWindow::OnSecondClicked)));
}

void cDialogWindow::OnFirstClicked(cSceneObject*)
{
    if (IsTakingInput() && CanAccept())
        Answer(m_firstEvent);
}

void cDialogWindow::OnSecondClicked(cSceneObject*)
{
    // CanAccept is not asked here: it holds back only the first answer, so the second button works
    // even while the first is refused.
    if (IsTakingInput())
        Answer(m_secondEvent);
}

cSceneObject* cDialogWindow::FindPanelChild(const std::string& child)
{
    cSceneObject* object = GetLinks().FindByPath(m_panel + "/" + child);
    if (!object)
        LOG_WARNING("The dialog \"%s\" has no child \"%s/%s\"", GetName().c_str(), m_panel.c_str(),
                    child.c_str());
    return object;
}

void cDialogWindow::SetChildText(const std::string& child, const std::string& text)
{
    if (cSceneObject* object = FindPanelChild(child))
        object->GetProperties().SetProperty("text", text);
}

void cDialogWindow::SetTitle(const std::string& text)
{
    SetChildText("text_title", text);
}

void cDialogWindow::SetText(const std::string& text)
{
    SetChildText("text_window", text);
}

std::u16string cDialogWindow::FitLine(const std::u16string& before, const std::u16string& part,
                                      const std::u16string& after, eShorten where)
{
    const std::u16string whole = before + part + after;
    const auto* message = dynamic_cast<const cSceneText*>(FindPanelChild("text_window"));
    cTextController* text = message ? message->GetTextController() : nullptr;
    // A missing child and one that is not a cSceneText both end here, with the line left
    // unshortened.
    if (!text)
        return whole;
    const cBoundingBox& area = text->GetBounds();
    const f32 limit = area.max.x - area.min.x;
    cGraphicsText* graphics = cGraphicsText::GetInstance();
    // The layout keeps a line whole while it is narrower than the area.
    auto fits = [&](const std::u16string& line)
    { return graphics->MeasureLine(text->GetFontId(), line) < limit; };
    // An empty part has to leave here: the middle case starts at part.size() - 1, which would wrap
    // around.
    if (part.empty() || fits(whole))
        return whole;
    const std::u16string dots = u"...";
    if (where == eShorten::Start)
    {
        // Whole levels first: ".../Corlin's games/kv2" reads better than "...'s games/kv2".
        for (size_t slash = part.find(u'/', 1); slash != std::u16string::npos;
             slash = part.find(u'/', slash + 1))
        {
            const std::u16string line = before + dots + part.substr(slash) + after;
            if (fits(line))
                return line;
        }
        // No whole level fits, so units go one by one from the start: "abcd" is tried as "...bcd",
        // "...cd", then "...d".
        for (size_t cut = 1; cut < part.size(); ++cut)
        {
            const std::u16string line = before + dots + part.substr(cut) + after;
            if (fits(line))
                return line;
        }
        return before + dots + after;
    }
    // Tries the longest remainder first; keep is the number of units left, and the head gets the
    // odd one. With "abcdefgh" and keep 5, head is 3 and the tail starts at 8 - 2 = 6, giving
    // "abc...gh".
    for (size_t keep = part.size() - 1; keep > 0; --keep)
    {
        const size_t head = (keep + 1) / 2;
        const std::u16string line =
            before + part.substr(0, head) + dots + part.substr(part.size() - (keep - head)) + after;
        if (fits(line))
            return line;
    }
    // Not measured: before and after are never cut, so this last resort may still be too wide.
    return before + dots + after;
}

bool cDialogWindow::IsEnterPressed()
{
    const sInputRecord& keys = cInputManager::GetInstance()->GetRecord(cInputManager::kKeyboard);
    return keys.IsPressed(platform::KeyEnter) || keys.IsPressed(platform::KeyPadEnter);
}

bool cDialogWindow::IsEscapePressed()
{
    return cInputManager::GetInstance()->GetRecord(cInputManager::kKeyboard).IsPressed(platform::KeyEscape);
}

bool cDialogWindow::HandleInput()
{
    if (!IsTakingInput())
        return false;
    // An Enter that is refused does not block an Escape pressed in the same frame; an accepted one
    // wins over it.
    if (IsEnterPressed() && CanAccept())
        OnEnter();
    else if (IsEscapePressed())
        OnEscape();
    // The buttons and the entry below still get this frame's input.
    return false;
}
