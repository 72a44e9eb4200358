/*
 * Reads a setting's text into an integer that lives elsewhere and gives it back as text; a number
 * is stored only after every check has passed.
 */
#include "engine/graphics/cVideoSettingValue.h"

#include "engine/core/FileUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cLog.h"

#include <charconv>

bool cVideoSettingValue::Parse(const std::string& text, Kind kind, int* value)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars takes no leading plus sign, so " +800 " is cut down to "800" first.
    if (*first == '+')
        ++first;
    int parsed = 0;
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    // Stopping short of the end refuses "1024px"; a number too large for int fails through ec.
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    if (kind == Kind::Size ? parsed <= 0 : parsed != 16 && parsed != 32)
        return false;
    *value = parsed;
    return true;
}

void cVideoSettingValue::SetText(const std::string& text)
{
    // Parse writes straight into the bound member and leaves it alone on failure, so the message
    // can name the value still in use.
    if (Parse(text, m_kind, m_member))
        return;
    // The quoted text comes from a file the user may have edited: cut and escaped.
    LOG_TELL(1, "The setting %s \"%s\" in %s is not %s; it is ignored and %d is used", m_key.c_str(),
             QuoteForLog(text).c_str(), ToDisplayPath(cConfig::GetInstance()->GetFilePath()).c_str(),
             m_kind == Kind::Size ? "a size above 0" : "a colour depth of 16 or 32", *m_member);
}

void cVideoSettingValue::GetText(std::string* out)
{
    FormatInt(*m_member, *out);
}
