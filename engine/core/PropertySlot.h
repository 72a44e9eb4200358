#pragma once

#include "engine/core/PropertyValue.h"
#include "engine/core/cSharedPointer.h"

#include <string>

// One name of a PropertyMap: its value (empty until something is set or bound)
// and the text the value was last read into.
class PropertySlot
{
public:
    // Stores the text when nothing is bound yet, else hands it to the bound value.
    void SetText(const std::string& text);

    // Binds a new value and hands it the current one, so text set before the
    // owner existed reaches the owner's member. Binding an empty pointer over a
    // bound value leaves a store holding its text.
    void Bind(cSharedPointer<PropertyValue> value);

    // The value read as text, formatted afresh when a value is bound. The
    // reference stays valid until the next read or write of this slot.
    const std::string& GetText();

    const cSharedPointer<PropertyValue>& GetValue() const { return m_value; }

private:
    cSharedPointer<PropertyValue> m_value;
    std::string m_text;
};
