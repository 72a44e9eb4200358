/*
 * Sets up the base dialog first, then binds its ok button.
 */
#include "engine/windows/cMessageBoxOk.h"

cMessageBoxOk::cMessageBoxOk()
    : cDialogWindow("Message Box ( Ok )", "mb_ok", "window_profile_small", "on_ok", "")
{
    BindButtons("ok", "");
}
