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
        return m_registry.Create(tag, "command", owner);
    }

    tRegistry& GetRegistry() { return m_registry; }
    const tRegistry& GetRegistry() const { return m_registry; }

private:
    tRegistry m_registry;
};
