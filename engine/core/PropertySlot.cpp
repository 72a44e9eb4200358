/*
 * Lets a name be set before its owner exists: early text waits in a plain store, and binding swaps
 * in the owner's value and carries the old one over.
 */
#include "engine/core/PropertySlot.h"

#include "engine/core/PropertyValueStore.h"

void PropertySlot::SetText(const std::string& text)
{
    if (!m_value)
        m_value = cSharedPointer<PropertyValue>(new PropertyValueStore());
    m_value->SetText(text);
}

void PropertySlot::Bind(cSharedPointer<PropertyValue> value)
{
    if (!m_value)
    {
        m_value = value;
        return;
    }
    cSharedPointer<PropertyValue> old = m_value;
    old->GetText(&m_text);
    m_value = value;
    if (m_value && m_value->CopyValueFrom(*old))
        return;
    // Copied because a setter that reads this slot again would rewrite m_text during the call.
    std::string carried = m_text;
    SetText(carried);
}

const std::string& PropertySlot::GetText()
{
    if (m_value)
        m_value->GetText(&m_text);
    return m_text;
}
