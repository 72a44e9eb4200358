/*
 * Ties each type name to the static Create function that builds such an object, so an object can
 * be made from its name alone. The registry is fetched from the scene manager's instance, which
 * therefore has to exist before the call.
 */
#include "engine/widgets/WidgetTypes.h"

#include "engine/scene/cSceneManager.h"
#include "engine/text/cSceneText.h"
#include "engine/widgets/cSceneButton.h"
#include "engine/widgets/cSceneButtonText.h"
#include "engine/widgets/cSceneCheckbox.h"
#include "engine/widgets/cSceneEditbox.h"
#include "engine/widgets/cSceneFlash.h"
#include "engine/widgets/cSceneMenuItem.h"
#include "engine/widgets/cSceneRadio.h"
#include "engine/widgets/cSceneSlider.h"

void RegisterWidgetTypes()
{
    cSceneTypeRegistry& types = cSceneManager::GetInstance()->GetTypeRegistry();
    // Only the function's address is handed over; no widget is constructed here.
    types.Register("button", &cSceneButton::Create);
    types.Register("text", &cSceneText::Create);
    types.Register("flash", &cSceneFlash::Create);
    types.Register("slider", &cSceneSlider::Create);
    types.Register("checkbox", &cSceneCheckbox::Create);
    types.Register("editbox", &cSceneEditbox::Create);
    types.Register("button_text", &cSceneButtonText::Create);
    types.Register("menu_item", &cSceneMenuItem::Create);
    types.Register("radio", &cSceneRadio::Create);
}
