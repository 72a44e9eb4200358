/*
 * Gives the base dialog its events and its buttons in the same order, yes before no.
 */
#include "engine/windows/cMessageBoxYesNo.h"

cMessageBoxYesNo::cMessageBoxYesNo()
    : cDialogWindow("Message Box (Yes/No )", "mb_yn", "window_profile_small", "on_yes", "on_no")
{
    BindButtons("yes", "no");
}
