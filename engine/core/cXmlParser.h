#pragma once

#include "engine/core/NoCopy.h"

#include <memory>
#include <string>
#include <string_view>

class cStream;
class cXmlNode;

// Reader for the XML subset of the engine's files: elements, attributes in double or
// single quotes, element text directly after a start tag, comments, a leading declaration
// and the UTF-8 signature. It works on one contiguous buffer.
//
// The first top-level element becomes the root; a later top-level element merges
// into it (renames it, adds its attributes and children), which stored data relies
// on. Entities decoded, in one pass: &amp; &quot; &#xD; (a line feed) and &#xA;
// (dropped, so the writer's "&#xD;&#xA;" reads back as one line feed); every other
// entity stays as written. Element text is trimmed of bytes 0 to 32.
//
// A malformed document (an unquoted attribute value among them) is rejected with an error
// in the log naming its line, and so is one that ends inside a tag or one of its attributes.
// A document that ends between tags with elements still open, or inside a comment, keeps what
// was read, with a warning.
class cXmlParser : private NoCopy
{
public:
    // The buffer must outlive Parse. sourceName only labels log lines.
    cXmlParser(std::string_view text, std::string sourceName = std::string());
    // Reads from the stream's position to its end.
    explicit cXmlParser(cStream* stream, std::string sourceName = std::string());

    // A new tree owned by the caller, or null when the document is rejected. An empty
    // or all-blank document gives a root with no name, children or attributes.
    std::unique_ptr<cXmlNode> Parse();

    // Whether the last Parse met the end of the text inside an element, tag or comment.
    bool WasTruncated() const { return m_truncated; }

private:
    friend class cXmlDocument;

    // Builds the document into root, taking new nodes from root's arena. false when the
    // document is rejected; root then holds what was read before the fault.
    bool ParseInto(cXmlNode& root);

    std::string m_storage;
    std::string_view m_text;
    std::string m_sourceName;
    bool m_readFailed = false;
    bool m_truncated = false;
};
