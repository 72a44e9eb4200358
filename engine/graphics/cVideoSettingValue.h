#pragma once

#include "engine/core/PropertyValue.h"

#include <string>

// A "video.*" size or colour depth bound to the device's settings. Text that is not a usable
// value (not a whole number, a size of 0 or less, a depth other than 16 or 32) is logged as
// ignored and leaves the member as it was, so that one bad setting in the configuration file
// cannot stop every later start.
class cVideoSettingValue : public PropertyValue
{
public:
    enum class Kind
    {
        Size,
        Depth
    };

    cVideoSettingValue(const std::string& key, int* member, Kind kind)
        : m_key(key), m_member(member), m_kind(kind)
    {
    }

    void SetText(const std::string& text) override;
    void GetText(std::string* out) override;

    // Whether text is a whole number usable as a value of the kind; *value receives it then.
    static bool Parse(const std::string& text, Kind kind, int* value);

private:
    std::string m_key;
    int* m_member;
    Kind m_kind;
};
