#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cTextController;

// The object type "menu_item": a text entry that, when clicked, becomes the selected one of its
// parent ("checked" / "menu_select"; the siblings get "menu_select" = "false") and shows its child
// named "selection" while selected.
class cSceneMenuItem : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneMenuItem(const std::string& name, cSceneObject* parent);

    // Finds "selection" and shows it when the item was selected before.
    void OnLoaded() override;
    bool HandleInput() override;
    const char* GetTypeName() const override { return "menu_item"; }

    void SetSelected(bool selected);
    bool IsSelected() const { return m_checked; }
    cSceneObject* GetSelection() const { return m_selection; }
    cTextController* GetTextController() const { return m_text; }

private:
    void ShowSelection();
    void OnSelectProperty(bool* selected) { SetSelected(*selected); }
    void ReadSelected(bool* out) { *out = m_checked; }

    cTextController* m_text; // owned as the object's controller
    cSceneObject* m_selection = nullptr;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checked = false;
};
