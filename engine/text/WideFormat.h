#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// printf into UTF-16: the format is UTF-16, arguments follow the narrow conventions (%s takes UTF-8).
// The result is cut to at most maxUnits units, never inside a surrogate pair.
std::u16string FormatWide(size_t maxUnits, const char16_t* format, va_list arguments);
