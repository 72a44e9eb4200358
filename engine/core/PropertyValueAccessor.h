#pragma once

#include "engine/core/PropertyValue.h"
#include "engine/core/PropertyValueText.h"
#include "engine/core/cDelegate.h"

// A property that calls its owner: the getter fills the value it is handed, the
// setter receives a pointer to the new value. Either may be empty: without a
// setter text is ignored, without a getter the text reads as empty.
template <class T, class Text = sPropertyText<T>> class PropertyValueAccessor : public PropertyValue
{
public:
    using Getter = cSharedPointer<cDelegate<T*>>;
    using Setter = cSharedPointer<cDelegate<T*>>;

    PropertyValueAccessor(Getter getter, Setter setter) : m_getter(getter), m_setter(setter) {}
    ~PropertyValueAccessor() override
    {
        m_setter.Release();
        m_getter.Release();
    }

    void SetText(const std::string& text) override
    {
        if (!m_setter)
            return;
        // Parts the text does not supply are zero.
        T value{};
        Text::Read(text, &value);
        m_setter->Invoke(&value);
    }

    void GetText(std::string* out) override
    {
        if (!m_getter)
        {
            out->clear();
            return;
        }
        T value{};
        m_getter->Invoke(&value);
        Text::Write(value, out);
    }

private:
    Getter m_getter;
    Setter m_setter;
};

// Text-valued: the setter receives the text itself.
template <> class PropertyValueAccessor<std::string> : public PropertyValue
{
public:
    using Getter = cSharedPointer<cDelegate<std::string*>>;
    using Setter = cSharedPointer<cDelegate<const std::string&>>;

    PropertyValueAccessor(Getter getter, Setter setter) : m_getter(getter), m_setter(setter) {}
    ~PropertyValueAccessor() override
    {
        m_setter.Release();
        m_getter.Release();
    }

    void SetText(const std::string& text) override
    {
        if (m_setter)
            m_setter->Invoke(text);
    }

    void GetText(std::string* out) override
    {
        out->clear();
        if (m_getter)
            m_getter->Invoke(out);
    }

private:
    Getter m_getter;
    Setter m_setter;
};
