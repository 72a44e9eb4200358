#pragma once

#include <cstddef>
#include <string>

// Names and values too long for a string's own buffer, taken from dropped documents and handed to
// the next documents read on the same thread: dropping a tree then frees no text and reading one
// allocates little. Each thread keeps a bounded number; beyond it texts are freed as usual, and
// under the address sanitizer always, so that it sees every text's lifetime.
class cXmlTextReserve
{
public:
    // Each of the texts whose capacity is above shortText gives its heap block to this thread's
    // reserve, or frees it when the reserve is full, and is left empty; the others stay as they are.
    static void KeepLong(std::string* const* texts, std::size_t count, std::size_t shortText);
    // When length does not fit out's buffer, out (empty) takes a kept block, if there is one.
    static void Prepare(std::string& out, std::size_t length);
};
