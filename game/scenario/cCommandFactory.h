#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cTypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class cCommand;
class cScriptOwner;

// Turns the tag of a script element into a new command of the matching class. Created and
// filled on the main thread at start-up; loader threads only read it afterwards.
class cCommandFactory : public Singletone<cCommandFactory>
{
public:
    using tRegistry = cTypeRegistry<cCommand, const char*, cScriptOwner*>;

    // Registers the 38 command tags; their indices are 0 to 37 in this order.
    cCommandFactory();

    // A new command for the tag (the caller owns it), or null for a tag not registered.
    cCommand* Create(const std::string& tag, cScriptOwner* owner) const
    {
        const tRegistry::Creator creator = FindCreator(tag);
        return creator ? creator("command", owner) : nullptr;
    }

    tRegistry& GetRegistry() { return m_registry; }
    const tRegistry& GetRegistry() const { return m_registry; }

private:
    // A creator found, kept by the address of its tag and its text (zeroed: none kept).
    struct sKeptCreator
    {
        const std::string* tag;
        unsigned serial;
        std::uint8_t size;
        char text[16];
        tRegistry::Creator creator;
    };
    // Kept in sets of two by the tag's address: a document's few tags then rarely push one another
    // out (with one place each, two tags that met there were looked up again every time).
    static constexpr unsigned kKeptSetBits = 6;

    static std::size_t KeptSetOf(const std::string& tag)
    {
        return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(&tag)) * 0x9E3779B97F4A7C15ull) >>
                           (64 - kKeptSetBits));
    }
    // The text as well: the string at that address may have been freed and another made there.
    bool Keeps(const sKeptCreator& kept, const std::string& tag) const
    {
        return kept.tag == &tag && kept.serial == m_serial &&
               SameText(std::string_view(kept.text, kept.size), tag);
    }

    // The creator of a registered tag, or null. A parsed document holds one copy of each name for
    // all its elements, so the creators found last are kept on the reading thread by the address
    // of the tag, and checked against its text. Inline: every element of a script asks it.
    tRegistry::Creator FindCreator(const std::string& tag) const
    {
        const sKeptCreator* set = s_keptCreators[KeptSetOf(tag)];
        if (Keeps(set[0], tag))
            return set[0].creator;
        if (Keeps(set[1], tag))
            return set[1].creator;
        return FindAndKeepCreator(tag);
    }
    tRegistry::Creator FindAndKeepCreator(const std::string& tag) const;

    static inline constinit thread_local sKeptCreator s_keptCreators[std::size_t(1) << kKeptSetBits][2] = {};

    tRegistry m_registry;
    // Tells this factory's kept creators from those of an earlier one.
    unsigned m_serial;
};
