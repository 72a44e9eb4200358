#include "engine/windows/cEditBox.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/widgets/cSceneEditbox.h"
#include "engine/windows/MessageBoxes.h"

namespace
{
const char* const kPanel = "window_profile_small_q";
}

cEditBox::cEditBox() : cDialogWindow("Edit Box", "edit_box", kPanel, "on_accept", "on_cancel")
{
    GetEventHandler("on_edit");
    m_accept = false;
    BindButtons("ok", "cancel");
    if (FindPanelChild("edit_box"))
        SetChildEventHandler(std::string(kPanel) + "/edit_box", "on_change",
                             cSceneEventHandler(MakeMemberDelegate(this, &cEditBox::OnTextChanged)));
}

void cEditBox::Show()
{
    m_keysLogged = false;
    cDialogWindow::Show();
}

bool cEditBox::IsFieldReached()
{
    const cSceneObject* object = GetLinks().FindByPath(std::string(kPanel) + "/edit_box");
    if (!object)
        return false;
    for (; object && object != this; object = object->GetParent())
        if (!object->GetProperties().IsVisible() || !object->GetProperties().IsEnabled())
            return false;
    return object == this;
}

bool cEditBox::HandleInput()
{
    if (!m_keysLogged && IsTakingInput() && IsFieldReached())
    {
        m_keysLogged = true;
        LOG_TEXT("Name box takes keys");
    }
    // At a player's pace in a slow frame, the last letters and Enter come between the same two
    // frames: the entry takes the letters before the dialog reads it (and decides whether it can
    // accept), as the entry's own input comes after the dialog's.
    if (IsTakingInput() && IsEnterPressed())
        if (auto* field = dynamic_cast<cSceneEditbox*>(FindPanelChild("edit_box")))
            field->TakeNewText();
    return cDialogWindow::HandleInput();
}

void cEditBox::SetEditText(const std::string& text)
{
    SetChildText("edit_box", text);
}

std::string cEditBox::GetText()
{
    cSceneObject* field = FindPanelChild("edit_box");
    if (!field)
        return {};
    std::u16string text = ToUtf16(field->GetProperties().GetProperty("text"));
    TrimSpaces(text);
    return ToUtf8(text);
}

void cEditBox::UpdateAccept(bool notify)
{
    m_accept = !GetText().empty();
    if (cSceneObject* ok = FindPanelChild("ok"))
        ok->GetProperties().SetEnabled(m_accept);
    if (notify)
        FireWithoutSender("on_edit");
}

void cEditBox::OnTextChanged(cSceneObject*)
{
    UpdateAccept(true);
}
