/*
 * Looks up an attribute of an XML node by name and returns its value as UTF-8 or UTF-16, or the
 * caller's default when the node is null or lacks it. An attribute that is present but empty
 * yields the empty value, not the default.
 */
#include "engine/core/XmlAttributes.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"

std::string GetXmlAttribute(const cXmlNode* node, const std::string& name, const std::string& defaultValue)
{
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    return attribute ? attribute->GetValue() : defaultValue;
}

std::string GetXmlAttribute(const cXmlNode* node, const char* name, const char* defaultValue)
{
    const std::string_view wanted(name);
    for (const cXmlNode* attribute = node ? node->GetFirstAttribute() : nullptr; attribute;
         attribute = attribute->GetNext())
        if (SameText(attribute->GetName(), wanted))
            return attribute->GetValue();
    return defaultValue;
}

std::u16string GetXmlAttributeW(const cXmlNode* node, const std::string& name,
                                const std::u16string& defaultValue)
{
    const cXmlNode* attribute = node ? node->FindAttribute(name) : nullptr;
    if (!attribute)
        return defaultValue;
    std::u16string out;
    // Only the stored value is converted; malformed bytes become U+FFFD.
    Utf8ToUtf16(attribute->GetValue(), out);
    return out;
}
