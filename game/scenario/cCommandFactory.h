#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cTypeRegistry.h"

#include <string>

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
    // The creator of a registered tag, or null. A parsed document holds one copy of each name for
    // all its elements, so the creators found last are kept on the reading thread by the address
    // of the tag, and checked against its text.
    tRegistry::Creator FindCreator(const std::string& tag) const;

    tRegistry m_registry;
    // Tells this factory's kept creators from those of an earlier one.
    unsigned m_serial;
};
