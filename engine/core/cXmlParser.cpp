#include "engine/core/cXmlParser.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlNode.h"
#include "engine/core/cXmlTextReserve.h"

#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
constexpr unsigned char kBlank = 1;
constexpr unsigned char kDelimiter = 2;

// NUL is a blank between tokens but may sit inside a word. Line breaks end names
// like any other blank, so a tag split over lines reads the same as on one line.
struct sByteClasses
{
    unsigned char classes[256] = {};
    constexpr sByteClasses()
    {
        classes[0] = kBlank;
        for (unsigned char c : {'\t', '\n', '\r', ' '})
            classes[c] = kBlank | kDelimiter;
        for (unsigned char c : {'"', '/', '<', '=', '>'})
            classes[c] = kDelimiter;
    }
};
constexpr sByteClasses kByteClasses;

inline bool IsBlank(char c)
{
    return kByteClasses.classes[static_cast<unsigned char>(c)] & kBlank;
}
inline bool IsDelimiter(char c)
{
    return kByteClasses.classes[static_cast<unsigned char>(c)] & kDelimiter;
}

#ifdef __SSE2__
// Bit i set when byte i of the 16 at p is a blank (NUL, tab, line feed, carriage return, space).
inline unsigned BlankMask(const char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i blank = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
    blank = _mm_or_si128(blank, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    blank = _mm_or_si128(blank, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    blank = _mm_or_si128(blank, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    blank = _mm_or_si128(blank, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
    return unsigned(_mm_movemask_epi8(blank));
}
#endif

// The rest of a run of blanks: documents are indented, so the blanks before a line's first tag
// come in runs, taken 16 bytes at a time.
const char* SkipBlankRun(const char* p, const char* end)
{
#ifdef __SSE2__
    while (end - p >= 16)
    {
        const unsigned other = ~BlankMask(p) & 0xFFFFu;
        if (other)
            return p + __builtin_ctz(other);
        p += 16;
    }
#endif
    while (p != end && IsBlank(*p))
        ++p;
    return p;
}

// Mostly there is no blank, or a single one between attributes: those are looked at directly.
inline const char* SkipBlanks(const char* p, const char* end)
{
    if (p == end || !IsBlank(*p))
        return p;
    ++p;
    if (p == end || !IsBlank(*p))
        return p;
    return SkipBlankRun(p + 1, end);
}

// The first closing quote (the byte that opened the value) or '&' from p, or end.
inline const char* FindQuoteOrAmpersand(const char* p, const char* end, char quoteByte)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8(quoteByte);
    const __m128i ampersand = _mm_set1_epi8('&');
    while (end - p >= 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, ampersand))));
        if (found)
            return p + __builtin_ctz(found);
        p += 16;
    }
#endif
    while (p != end && *p != quoteByte && *p != '&')
        ++p;
    return p;
}

// A token is one delimiter character, or a word running up to the next delimiter.
std::string_view TakeToken(const char*& p, const char* end)
{
    const char* start = p;
    if (p == end)
        return {};
    if (IsDelimiter(*p))
        ++p;
    else
        while (p != end && !IsDelimiter(*p))
            ++p;
    return std::string_view(start, size_t(p - start));
}

// Null when c is not there. The searched byte is mostly a few bytes ahead: those are looked at one
// by one, and only a longer stretch goes to memchr.
inline const char* Find(const char* p, const char* end, char c)
{
    for (const char* near = end - p > 16 ? p + 16 : end; p != near; ++p)
        if (*p == c)
            return p;
    if (p == end)
        return nullptr;
    return static_cast<const char*>(std::memchr(p, c, size_t(end - p)));
}

// Bytes 0 to 32 only: UTF-8 lead and continuation bytes are text, not blanks.
std::string_view TrimText(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

// One left-to-right pass, so a decoded "&" never starts another entity. amp is the first "&" in raw
// when the caller knows it, npos when there is none.
void DecodeEntities(std::string_view raw, std::string& out, size_t amp)
{
    if (amp == std::string_view::npos)
    {
        out.assign(raw);
        return;
    }
    out.clear();
    out.reserve(raw.size());
    size_t start = 0;
    while (amp != std::string_view::npos)
    {
        out.append(raw.substr(start, amp - start));
        const std::string_view rest = raw.substr(amp);
        size_t length = 1;
        if (rest.starts_with("&amp;"))
        {
            out += '&';
            length = 5;
        }
        else if (rest.starts_with("&quot;"))
        {
            out += '"';
            length = 6;
        }
        else if (rest.starts_with("&#xD;"))
        {
            out += '\n';
            length = 5;
        }
        else if (rest.starts_with("&#xA;"))
        {
            length = 5;
        }
        else
        {
            out += '&';
        }
        start = amp + length;
        amp = raw.find('&', start);
    }
    out.append(raw.substr(start));
}

void DecodeEntities(std::string_view raw, std::string& out)
{
    DecodeEntities(raw, out, raw.find('&'));
}

// File text in a log line: cut and escaped (a binary file can hold one "word" of megabytes).
std::string Quote(std::string_view text)
{
    // Enough bytes for the characters kept, so that a cut is still marked.
    return QuoteForLog(std::string(text.substr(0, 400)));
}

// The 1-based line of p, for error lines: counted only when an error is reported.
size_t LineAt(std::string_view text, const char* p)
{
    size_t line = 1;
    for (const char* c = text.data(); c != p; ++c)
        line += *c == '\n';
    return line;
}

cXmlNode* LastOf(cXmlNode* head)
{
    while (head && head->GetNext())
        head = head->GetNext();
    return head;
}
} // namespace

cXmlParser::cXmlParser(std::string_view text, std::string sourceName)
    : m_text(text), m_sourceName(std::move(sourceName))
{
}

cXmlParser::cXmlParser(cStream* stream, std::string sourceName) : m_sourceName(std::move(sourceName))
{
    if (!stream)
    {
        m_readFailed = true;
        return;
    }
    // A memory stream is read in place; any other stream is copied once.
    if (auto* memory = dynamic_cast<cMemoryStream*>(stream))
    {
        const u32 position = memory->GetPosition();
        const u32 size = memory->GetSize();
        if (position < size)
            m_text = std::string_view(reinterpret_cast<const char*>(memory->GetData()) + position,
                                      size - position);
        memory->Seek(0, 2);
        return;
    }
    m_storage.resize(stream->GetRemaining());
    const u32 got = m_storage.empty() ? 0 : stream->Read(m_storage.data(), u32(m_storage.size()));
    if (got != m_storage.size())
        m_readFailed = true;
    m_text = m_storage;
}

std::unique_ptr<cXmlNode> cXmlParser::Parse()
{
    auto root = std::make_unique<cXmlNode>(std::string());
    if (!ParseInto(*root))
        return nullptr;
    return root;
}

bool cXmlParser::ParseInto(cXmlNode& rootNode)
{
    m_truncated = false;
    const std::string prefix = m_sourceName.empty() ? std::string() : m_sourceName + ": ";
    if (m_readFailed)
    {
        LOG_ERROR("%sXML document could not be read", prefix.c_str());
        return false;
    }

    // The element being filled is open.back(); the tails make appending O(1).
    struct sOpenElement
    {
        cXmlNode* node;
        cXmlNode* lastChild;
        cXmlNode* lastAttribute;
    };
    std::vector<sOpenElement> open;
    cXmlNode* const root = &rootNode;
    cXmlArena* const arena = root->m_arena;
    const char* p = m_text.data();
    const char* const end = p + m_text.size();

    bool truncated = false;
    // A tag, or an attribute in it, cut at the end: what it would have said is unknown, so the
    // document cannot be trusted (a cut settings file would otherwise read as a shorter one).
    bool insideTag = false;
    while (!truncated)
    {
        // Between tags: only blanks may come before the next "<"; element text is read
        // right after its start tag.
        p = SkipBlanks(p, end);
        if (p == end)
            break;
        if (*p != '<')
        {
            const std::string_view token = TakeToken(p, end);
            // The UTF-8 signature may stand wherever a tag may start (files joined
            // together); the word it begins is skipped with it.
            if (token.starts_with("\xEF\xBB\xBF"))
                continue;
            LOG_ERROR("%sline %zu: XmlError::Open tag waiting, but found :%s", prefix.c_str(),
                      LineAt(m_text, token.data()), Quote(token).c_str());
            return false;
        }
        p = SkipBlanks(p + 1, end);
        if (p == end)
        {
            truncated = insideTag = true;
            break;
        }

        if (end - p >= 3 && std::memcmp(p, "!--", 3) == 0)
        {
            const std::string_view rest(p + 3, size_t(end - p - 3));
            const size_t close = rest.find("-->");
            if (close == std::string_view::npos)
            {
                truncated = true;
                break;
            }
            p += 3 + close + 3;
            continue;
        }

        if (*p == '/')
        {
            p = SkipBlanks(p + 1, end);
            const std::string_view name = TakeToken(p, end);
            if (p == end)
            {
                truncated = insideTag = true;
                break;
            }
            if (open.empty() || !SameText(name, *open.back().node->m_name))
            {
                const std::string expected =
                    open.empty() ? "(no open element)" : Quote(*open.back().node->m_name);
                LOG_ERROR("%sline %zu: Xml::Looking for name %s but found %s", prefix.c_str(),
                          LineAt(m_text, name.data()), expected.c_str(), Quote(name).c_str());
                return false;
            }
            open.pop_back();
            const char* close = Find(p, end, '>');
            if (!close)
            {
                truncated = insideTag = true;
                break;
            }
            p = close + 1;
            continue;
        }

        const std::string_view name = TakeToken(p, end);
        if (p == end)
        {
            truncated = insideTag = true;
            break;
        }
        if (name == "?xml")
        {
            const char* close = Find(p, end, '>');
            if (!close)
            {
                truncated = insideTag = true;
                break;
            }
            p = close + 1;
            continue;
        }

        cXmlNode* element;
        if (open.empty())
        {
            // Every top-level element lands in the one root.
            element = root;
            element->m_name->assign(name); // the root holds its own texts
            open.push_back({element, LastOf(element->m_firstChild), LastOf(element->m_firstAttribute)});
        }
        else
        {
            sOpenElement& parent = open.back();
            element = cXmlNode::Create(arena, name, false);
            parent.node->LinkAfter(parent.node->m_firstChild, parent.lastChild, element);
            parent.lastChild = element;
            open.push_back({element, nullptr, nullptr});
        }

        // Inside the start tag.
        for (;;)
        {
            p = SkipBlanks(p, end);
            if (p == end)
            {
                truncated = insideTag = true;
                break;
            }
            if (*p == '/')
            {
                p = SkipBlanks(p + 1, end);
                if (p == end)
                {
                    truncated = insideTag = true;
                    break;
                }
                if (*p != '>')
                {
                    LOG_ERROR("%sline %zu: Xml::Missed close branch in node %s", prefix.c_str(),
                              LineAt(m_text, p), Quote(*element->m_name).c_str());
                    return false;
                }
                ++p;
                open.pop_back();
                break;
            }
            if (*p == '>')
            {
                ++p;
                // Most elements hold children and only blanks before them: one pass over the
                // blanks finds the next tag.
                const char* text = SkipBlanks(p, end);
                if (text == end || *text == '<')
                {
                    element->ClearValue();
                    p = text;
                    break;
                }
                const char* textEnd = Find(text, end, '<');
                if (!textEnd)
                    textEnd = end;
                const std::string_view trimmed = TrimText(std::string_view(text, size_t(textEnd - text)));
                std::string& value = element->WritableValue();
                if (trimmed.size() > cXmlNode::kShortText)
                    cXmlTextReserve::Prepare(value, trimmed.size());
                DecodeEntities(trimmed, value);
                element->NoteLongValue();
                p = textEnd;
                break;
            }

            const std::string_view attributeName = TakeToken(p, end);
            sOpenElement& current = open.back();
            cXmlNode* attribute = cXmlNode::Create(arena, attributeName, true);
            std::string& value = *attribute->m_value;
            element->LinkAfter(element->m_firstAttribute, current.lastAttribute, attribute);
            current.lastAttribute = attribute;
            p = SkipBlanks(p, end);
            if (p == end)
            {
                truncated = insideTag = true;
                break;
            }
            if (*p != '=')
            {
                const std::string_view token = TakeToken(p, end);
                LOG_ERROR("%sline %zu: Xml::Expected '=' but found %s", prefix.c_str(),
                          LineAt(m_text, token.data()), Quote(token).c_str());
                return false;
            }
            // The value stands in double or single quotes, as XML has it; anything else would
            // make the next quote in the document open it.
            p = SkipBlanks(p + 1, end);
            if (p == end)
            {
                truncated = insideTag = true;
                break;
            }
            const char quote = *p;
            if (quote != '"' && quote != '\'')
            {
                const char* tokenStart = p;
                const std::string_view token = TakeToken(p, end);
                LOG_ERROR("%sline %zu: Xml::Expected a quoted value for %s but found %s", prefix.c_str(),
                          LineAt(m_text, tokenStart), Quote(attributeName).c_str(), Quote(token).c_str());
                return false;
            }
            ++p;
            // The closing quote and the first "&" in one pass: most values have no entity.
            const char* valueStart = p;
            p = FindQuoteOrAmpersand(p, end, quote);
            if (p != end && *p == '&')
            {
                const char* amp = p;
                p = Find(p, end, quote);
                if (!p)
                    p = end;
                if (size_t(p - valueStart) > cXmlNode::kShortText)
                    cXmlTextReserve::Prepare(value, size_t(p - valueStart));
                DecodeEntities(std::string_view(valueStart, size_t(p - valueStart)), value,
                               size_t(amp - valueStart));
            }
            else
            {
                if (size_t(p - valueStart) > cXmlNode::kShortText)
                    cXmlTextReserve::Prepare(value, size_t(p - valueStart));
                value.assign(valueStart, size_t(p - valueStart));
            }
            const char* closing = p == end ? nullptr : p;
            attribute->NoteLongValue();
            if (!closing)
            {
                truncated = insideTag = true;
                break;
            }
            p = closing + 1;
        }
    }

    if (!open.empty())
        truncated = true;
    m_truncated = truncated;
    if (insideTag)
    {
        LOG_ERROR("%sline %zu: XML document ends inside a tag; it was cut short", prefix.c_str(),
                  LineAt(m_text, end));
        return false;
    }
    if (truncated)
        LOG_WARNING("%sXML document ends inside an element or tag; keeping what was read", prefix.c_str());
    return true;
}
