#include "engine/core/cXmlTextReserve.h"

#include "platform/Sanitizers.h"

#include <vector>

namespace
{
// The sanitizer must see every text's lifetime.
constexpr bool kReserved = !KV2_ADDRESS_SANITIZER && !KV2_MEMORY_SANITIZER;

// The long texts of a document of some 10 MB, a few megabytes at most per thread: beyond the bound
// every text is freed and allocated anew, so a larger document costs more per byte. Only texts that
// documents actually used are kept.
constexpr std::size_t kKeptTexts = 65536;

// The texts are reached through plain pointers: documents dropped by destructors that run after
// the thread's own objects are gone (static objects at exit) then free their texts as usual.
thread_local std::vector<std::string>* t_texts = nullptr;
thread_local bool t_threadEnding = false;

struct sTextsOwner
{
    bool armed = false;
    ~sTextsOwner()
    {
        delete t_texts;
        t_texts = nullptr;
        t_threadEnding = true;
    }
};
thread_local sTextsOwner t_textsOwner;

std::vector<std::string>* Texts()
{
    if (kReserved && !t_texts && !t_threadEnding)
    {
        t_textsOwner.armed = true; // the first use registers the clean-up at the thread's end
        t_texts = new std::vector<std::string>();
        t_texts->reserve(1024); // grows with the documents read, up to the bound
    }
    return t_texts;
}
} // namespace

void cXmlTextReserve::KeepLong(std::string* const* texts, std::size_t count, std::size_t shortText)
{
    std::vector<std::string>* kept = Texts();
    // The texts lie far apart, one in each of many nodes: fetching a few ahead hides most of the
    // waits for memory.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kAhead < count)
            __builtin_prefetch(texts[i + kAhead]);
        std::string& text = *texts[i];
        if (text.capacity() <= shortText)
            continue;
        if (kept && kept->size() < kKeptTexts)
            kept->push_back(std::move(text));
        else
            std::string().swap(text);
    }
}

void cXmlTextReserve::Prepare(std::string& out, std::size_t length)
{
    std::vector<std::string>* texts = t_texts;
    if (length <= out.capacity() || !texts || texts->empty())
        return;
    out = std::move(texts->back());
    texts->pop_back();
    out.clear();
}
