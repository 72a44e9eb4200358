#pragma once

#include "engine/core/PropertyValue.h"

// Text waiting for an owner: set before anything binds the name.
class PropertyValueStore : public PropertyValue
{
public:
    PropertyValueStore() = default;
    explicit PropertyValueStore(const std::string& text) : m_text(text) {}

    void SetText(const std::string& text) override { m_text = text; }
    void GetText(std::string* out) override { *out = m_text; }

private:
    std::string m_text;
};
