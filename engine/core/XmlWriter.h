#pragma once

#include <string>
#include <string_view>

class cStream;
class cXmlNode;

// The line every saved document starts with.
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Escapes an attribute value or element text: "&" to "&amp;", a line feed to
// "&#xD;&#xA;", carriage returns dropped, a double quote to "&quot;". "<", ">" and
// apostrophes are left as they are; the reader accepts them in values and text.
std::string EscapeXml(std::string_view text);
void AppendEscapedXml(std::string& out, std::string_view text);

// Appends the node and its subtree in the engine's layout: one tab per level, "/>"
// for an element with neither text nor children, text right after ">", each child
// on its own line. No line feed follows the node's closing tag. An element without a name (the
// root of an empty document) is left out with what it holds: no reader takes a nameless one.
void FormatXmlNode(std::string& out, const cXmlNode& node, const std::string& indentation);

// FormatXmlNode into memory, then one write; false (and a log line) when the
// stream took fewer bytes.
bool WriteXmlNode(cStream& stream, const cXmlNode& node, const std::string& indentation);
