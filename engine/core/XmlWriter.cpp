#include "engine/core/XmlWriter.h"

#include "engine/core/cLog.h"
#include "engine/core/cStream.h"
#include "engine/core/cXmlNode.h"

#include <cstring>

void AppendEscapedXml(std::string& out, std::string_view text)
{
    // One pass gives the same result as the four replacements in their order: no
    // replacement produces a character that a later one would change again.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char* entity;
        switch (text[i])
        {
        case '&':
            entity = "&amp;";
            break;
        case '\n':
            entity = "&#xD;&#xA;";
            break;
        case '\r':
            entity = "";
            break;
        case '"':
            entity = "&quot;";
            break;
        default:
            continue;
        }
        out.append(text.substr(start, i - start));
        out.append(entity);
        start = i + 1;
    }
    out.append(text.substr(start));
}

std::string EscapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendEscapedXml(out, text);
    return out;
}

void FormatXmlNode(std::string& out, const cXmlNode& node, const std::string& indentation)
{
    // An element needs a name: "</>" is no XML, and the reader refuses it. A nameless root is what
    // an empty document reads as, so it writes as no element and reads back the same.
    if (node.GetName().empty())
        return;
    out += indentation;
    out += '<';
    out += node.GetName();
    for (const cXmlNode* attribute = node.GetFirstAttribute(); attribute; attribute = attribute->GetNext())
    {
        out += ' ';
        out += attribute->GetName();
        out += "=\"";
        AppendEscapedXml(out, attribute->GetValue());
        out += '"';
    }
    if (!node.GetFirstChild() && node.GetValue().empty())
    {
        out += "/>";
        return;
    }
    out += '>';
    AppendEscapedXml(out, node.GetValue());
    if (node.GetFirstChild())
    {
        const std::string inner = indentation + '\t';
        for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext())
        {
            if (child->GetName().empty())
                continue;
            out += '\n';
            FormatXmlNode(out, *child, inner);
        }
        out += '\n';
        out += indentation;
    }
    out += "</";
    out += node.GetName();
    out += '>';
}

bool WriteXmlNode(cStream& stream, const cXmlNode& node, const std::string& indentation)
{
    std::string text;
    FormatXmlNode(text, node, indentation);
    const u32 written = stream.Write(text.data(), u32(text.size()));
    if (written != text.size())
    {
        LOG_ERROR("XML element \"%s\": wrote %u of %zu bytes", node.GetName().c_str(), written, text.size());
        return false;
    }
    return true;
}
