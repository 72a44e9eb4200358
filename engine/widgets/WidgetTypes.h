#pragma once

// Registers the text and widget object types with the scene manager's type registry, in the
// registry's order: "button", "text", "flash", "slider", "checkbox", "editbox", "button_text",
// "menu_item", "radio". They live a layer above the scene manager, so the game calls this right
// after making it.
void RegisterWidgetTypes();
