#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/cXmlNode.h"

#include <memory>
#include <string>
#include <string_view>

class cMemoryStream;
class cStream;
class cXmlParser;

// An XML document: one root node that users read and build directly, loaded with
// cXmlParser and saved with the writer of XmlWriter.h.
class cXmlDocument : private NoCopy
{
public:
    // The root is named "default".
    cXmlDocument();
    explicit cXmlDocument(const std::string& rootName);
    // Loads the stream; the result is dropped, callers inspect the root.
    explicit cXmlDocument(cStream& stream);
    virtual ~cXmlDocument();

    // The nodes live in the document's arena: a node taken out with UnlinkChild stays valid
    // after the document, but the tree of the document goes with it.

    cXmlNode& GetRoot() { return m_root; }
    const cXmlNode& GetRoot() const { return m_root; }

    // Reads the whole stream from its start and parses it. sourceName only labels log lines.
    bool Load(cStream& stream, const std::string& sourceName = std::string());
    // Parses from the stream's position to its end.
    bool Parse(cMemoryStream& stream, const std::string& sourceName = std::string());
    bool Parse(std::string_view text, const std::string& sourceName = std::string());
    // Whether the last accepted document ended with elements still open or inside a comment: the
    // tree holds what was read, and the rest of the document is unknown.
    bool WasTruncated() const { return m_truncated; }

    // The declaration line and the tree, in memory.
    std::string Format() const;
    // Truncates the stream and writes the document; false (with a log line) when the
    // stream could not be truncated or took fewer bytes than the document has.
    bool Save(cStream& stream) const;
    // Writes a temporary file next to path and renames it over path, so a failed save
    // leaves the previous file as it was. On failure `reason`, when given, says why in words.
    bool Save(const std::string& path, std::string* reason = nullptr) const;

private:
    // A rejected document leaves the root with its old name and value and nothing else.
    bool ParseWith(cXmlParser& parser);
    // Drops every child and attribute of the root and starts a new arena.
    void ResetTree();
    // Drops the tree and the arena.
    void DropTree();

    cXmlNode m_root;
    bool m_truncated = false;
};
