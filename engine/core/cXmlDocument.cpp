/*
 * Keeps the root node embedded in the document, while the nodes parsed below it lie in an arena
 * that the root points to. Loading brings the bytes into memory, starts a fresh arena and parses
 * into a temporary root, whose lists move over only when the parser accepts. Saving formats the
 * whole tree into a string before it touches the target. Dropping a tree leaves the root without
 * an arena, so a new one must follow before the document is used again.
 */
#include "engine/core/cXmlDocument.h"

#include "engine/core/FileUtils.h"
#include "engine/core/XmlWriter.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlParser.h"

cXmlDocument::cXmlDocument() : m_root("default")
{
    m_root.m_arena = cXmlArena::Create();
}

cXmlDocument::cXmlDocument(const std::string& rootName) : m_root(rootName)
{
    m_root.m_arena = cXmlArena::Create();
}

cXmlDocument::cXmlDocument(cStream& stream) : m_root(std::string())
{
    m_root.m_arena = cXmlArena::Create();
    Load(stream);
}

cXmlDocument::~cXmlDocument()
{
    DropTree();
}

void cXmlDocument::DropTree()
{
    cXmlArena* arena = m_root.m_arena;
    if (arena->IsMixed())
    {
        // Nodes of other trees may hang in this one, and nodes of this arena elsewhere.
        m_root.DeleteChildren();
        // Ends only the creator's hold; nodes that now live in other trees keep the arena alive.
        arena->Release();
    }
    else
    {
        // The root forgets its lists because its own destructor would otherwise walk nodes the
        // arena has already freed.
        m_root.m_firstChild = nullptr;
        m_root.m_firstAttribute = nullptr;
        arena->DropTree();
    }
    m_root.m_arena = nullptr;
}

void cXmlDocument::ResetTree()
{
    DropTree();
    m_root.m_arena = cXmlArena::Create();
}

bool cXmlDocument::Load(cStream& stream, const std::string& sourceName)
{
    m_truncated = false;
    // A memory stream is parsed in place.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&stream))
    {
        // Parse starts at the stream's current position, so Load rewinds first.
        memory->Seek(0, 0);
        return Parse(*memory, sourceName);
    }
    std::string bytes(stream.GetSize(), '\0');
    stream.Seek(0, 0);
    const u32 got = bytes.empty() ? 0 : stream.Read(bytes.data(), u32(bytes.size()));
    if (got != bytes.size())
    {
        ResetTree();
        LOG_ERROR("%s%sXML document: read %u of %zu bytes", sourceName.c_str(),
                  sourceName.empty() ? "" : ": ", got, bytes.size());
        return false;
    }
    return Parse(std::string_view(bytes), sourceName);
}

bool cXmlDocument::Parse(cMemoryStream& stream, const std::string& sourceName)
{
    cXmlParser parser(&stream, sourceName);
    return ParseWith(parser);
}

bool cXmlDocument::Parse(std::string_view text, const std::string& sourceName)
{
    cXmlParser parser(text, sourceName);
    return ParseWith(parser);
}

bool cXmlDocument::ParseWith(cXmlParser& parser)
{
    ResetTree();
    // The document is read into a stand-in root and moves into the embedded one when accepted.
    cXmlNode top{std::string()};
    top.m_arena = m_root.m_arena;
    const bool accepted = parser.ParseInto(top);
    m_truncated = accepted && parser.WasTruncated();
    if (accepted)
    {
        // Both hold their own texts.
        m_root.m_name->swap(*top.m_name);
        m_root.m_value->swap(*top.m_value);
        m_root.m_firstChild = top.m_firstChild;
        m_root.m_firstAttribute = top.m_firstAttribute;
        // The top-level nodes still name the temporary root as parent, and it dies with this call.
        // Deeper nodes point to parents that did not move.
        for (cXmlNode* list : {m_root.m_firstChild, m_root.m_firstAttribute})
            for (cXmlNode* node = list; node; node = node->m_next)
                node->m_parent = &m_root;
    }
    else if (top.m_arena->IsMixed())
    {
        top.DeleteChildren();
    }
    // Without this the temporary root's destructor would delete the nodes the document's root has
    // just taken over.
    top.m_firstChild = nullptr;
    top.m_firstAttribute = nullptr;
    top.m_arena = nullptr;
    if (!accepted)
        ResetTree();
    return accepted;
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
    // Without the cut, 80 bytes written over an older 100 would keep the last 20 old bytes.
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

bool cXmlDocument::Save(const std::string& path, std::string* reason) const
{
    const std::string text = Format();
    // The size is handed on as a u32: a text of 4294967297 bytes would otherwise be saved as 1
    // byte.
    if (text.size() > 0xFFFFFFFFu)
    {
        LOG_ERROR("XML document too large to save to %s", ToDisplayPath(path).c_str());
        if (reason)
            *reason = ToDisplayPath(path) + ": too large";
        return false;
    }
    return SaveFileAtomically(path, text.data(), u32(text.size()), reason);
}
