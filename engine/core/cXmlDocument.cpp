#include "engine/core/cXmlDocument.h"

#include "engine/core/FileUtils.h"
#include "engine/core/XmlWriter.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlParser.h"

#include <memory>

cXmlDocument::cXmlDocument() : m_root("default") {}

cXmlDocument::cXmlDocument(const std::string& rootName) : m_root(rootName) {}

cXmlDocument::cXmlDocument(cStream& stream) : m_root(std::string())
{
    Load(stream);
}

cXmlDocument::~cXmlDocument() = default;

bool cXmlDocument::Load(cStream& stream, const std::string& sourceName)
{
    // A memory stream is parsed in place.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&stream))
    {
        memory->Seek(0, 0);
        return Parse(*memory, sourceName);
    }
    std::string bytes(stream.GetSize(), '\0');
    stream.Seek(0, 0);
    const u32 got = bytes.empty() ? 0 : stream.Read(bytes.data(), u32(bytes.size()));
    if (got != bytes.size())
    {
        m_root.DeleteChildren();
        LOG_ERROR("%s%sXML document: read %u of %zu bytes", sourceName.c_str(),
                  sourceName.empty() ? "" : ": ", got, bytes.size());
        return false;
    }
    return Parse(std::string_view(bytes), sourceName);
}

bool cXmlDocument::Parse(cMemoryStream& stream, const std::string& sourceName)
{
    m_root.DeleteChildren();
    cXmlParser parser(&stream, sourceName);
    return TakeTree(parser.Parse());
}

bool cXmlDocument::Parse(std::string_view text, const std::string& sourceName)
{
    m_root.DeleteChildren();
    cXmlParser parser(text, sourceName);
    return TakeTree(parser.Parse());
}

bool cXmlDocument::TakeTree(std::unique_ptr<cXmlNode> tree)
{
    if (!tree)
        return false;
    // The new root's contents move into the embedded root; the emptied node goes.
    m_root.Swap(*tree);
    return true;
}

std::string cXmlDocument::Format() const
{
    std::string text(kXmlDeclaration);
    FormatXmlNode(text, m_root, std::string());
    return text;
}

bool cXmlDocument::Save(cStream& stream) const
{
    const std::string text = Format();
    if (!stream.SetSize(0))
    {
        LOG_ERROR("XML document \"%s\": the stream cannot be truncated", m_root.GetName().c_str());
        return false;
    }
    stream.Seek(0, 0);
    const u32 written = stream.Write(text.data(), u32(text.size()));
    if (written != text.size())
    {
        LOG_ERROR("XML document \"%s\": wrote %u of %zu bytes", m_root.GetName().c_str(), written,
                  text.size());
        return false;
    }
    return true;
}

bool cXmlDocument::Save(const std::string& path) const
{
    const std::string text = Format();
    if (text.size() > 0xFFFFFFFFu)
    {
        LOG_ERROR("XML document too large to save to %s", path.c_str());
        return false;
    }
    return SaveFileAtomically(path, text.data(), u32(text.size()));
}
