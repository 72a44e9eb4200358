#pragma once

#include <string>

// A named value that is set from text and read back as text, whatever it holds
// inside: stored text, a member of its owner, or a getter and setter pair.
class PropertyValue
{
public:
    virtual ~PropertyValue() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual void GetText(std::string* out) = 0;

    // Takes over the value of a value of the same kind directly, for rebinding
    // without a round trip through text (which loses float digits and cannot
    // carry a colour: it is read as hexadecimal but written as decimal).
    // False when the kinds differ and the text must be carried instead.
    virtual bool CopyValueFrom(PropertyValue& other) { return false; }
};
