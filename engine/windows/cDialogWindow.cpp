#include "engine/windows/cDialogWindow.h"

#include "engine/core/cLog.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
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
    SetSortKeyRecursive(kSortKey);
}

bool cDialogWindow::IsTakingInput() const
{
    return GetState() == kAppear || GetState() == kWorking;
}

void cDialogWindow::Answer(const std::string& event)
{
    FireWithoutSender(event);
    Hide();
}

void cDialogWindow::FireWithoutSender(const std::string& event)
{
    // A copy: the handler may replace its own entry.
    cSceneEventHandler handler = GetEventHandler(event);
    if (handler)
        handler->Invoke(nullptr);
}

void cDialogWindow::BindButtons(const std::string& first, const std::string& second)
{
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
    if (IsEnterPressed() && CanAccept())
        OnEnter();
    else if (IsEscapePressed())
        OnEscape();
    // The buttons and the entry below still get this frame's input.
    return false;
}
