/*
 * Forwards a puzzle's requests to callbacks in one shared object, testing each std::function
 * first, because calling an empty one throws std::bad_function_call.
 */
#include "game/minigames/sMinigameHost.h"

sMinigameHost& sMinigameHost::Get()
{
    // Built at the first call and shared from then on, so callbacks filled in here reach later
    // callers.
    static sMinigameHost host;
    return host;
}

void sMinigameHost::SetHintAllowed(bool allowed) const
{
    if (setHintAllowed)
        setHintAllowed(allowed);
}

bool sMinigameHost::IsCursorOverHintButton() const
{
    return isCursorOverHintButton && isCursorOverHintButton();
}

bool sMinigameHost::IsObjectivesVisible() const
{
    return isObjectivesVisible && isObjectivesVisible();
}

void sMinigameHost::SetTooltip(const std::u16string& text) const
{
    if (setTooltip)
        setTooltip(text);
}

bool sMinigameHost::IsDialogBusy() const
{
    return isDialogBusy && isDialogBusy();
}

void sMinigameHost::StartDialog(const std::string& group, const std::string& dialog) const
{
    if (startDialog)
        startDialog(group, dialog);
}
