#pragma once

#include <string>

class cXmlNode;

// The value of the attribute named exactly name, else the default (also for a null node).
std::string GetXmlAttribute(const cXmlNode* node, const std::string& name, const std::string& defaultValue);
// The same for a name and a default written in the code, without making strings of them first.
std::string GetXmlAttribute(const cXmlNode* node, const char* name, const char* defaultValue);
// The same, with the UTF-8 value converted to UTF-16.
std::u16string GetXmlAttributeW(const cXmlNode* node, const std::string& name,
                                const std::u16string& defaultValue);
