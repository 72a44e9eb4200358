#pragma once

#include "engine/widgets/cSceneCheckbox.h"

// The object type "radio": a check box that only a click or "checked"/"radio" set to true checks.
// Checking it sets "radio" to "false" on every sibling, whatever its type, so the other radios of
// the parent clear themselves; a checked radio ignores clicks.
class cSceneRadio : public cSceneCheckbox
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneRadio(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    const char* GetTypeName() const override { return "radio"; }
    void SetChecked(bool checked) override;
};
