#pragma once

#include "engine/core/PropertyValue.h"
#include "engine/core/PropertyValueText.h"

// A property bound to a member of its owner (not owned): setting the text writes
// the member, reading formats it afresh. The owner must outlive the binding.
template <class T, class Text = sPropertyText<T>> class PropertyValueModifier : public PropertyValue
{
public:
    explicit PropertyValueModifier(T* member) : m_member(member) {}

    void SetText(const std::string& text) override { Text::Read(text, m_member); }
    void GetText(std::string* out) override { Text::Write(*m_member, out); }

    bool CopyValueFrom(PropertyValue& other) override
    {
        auto* same = dynamic_cast<PropertyValueModifier*>(&other);
        if (!same)
            return false;
        if (same->m_member != m_member)
            *m_member = *same->m_member;
        return true;
    }

    T* GetMember() const { return m_member; }

private:
    T* m_member;
};

using PropertyValueColorModifier = PropertyValueModifier<u32, sArgbText>;
