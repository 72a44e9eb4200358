#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cTypeRegistry.h"

#include <string>
#include <vector>

class cMinigameBase;
class cSceneObject;

using cMinigameRegistry = cTypeRegistry<cMinigameBase, const std::string&, cSceneObject*>;

// Puzzle key -> new puzzle window. The keys are registered once, in a fixed order (the registry's
// indices). Made on first use by the location loader; it never touches the windows it made, which
// belong to their locations.
class cMinigameFactory : public Singletone<cMinigameFactory>
{
public:
    cMinigameFactory();
    ~cMinigameFactory() override;

    // A new hidden puzzle under parent, named after its key; null (and logged) for a key not
    // registered, or for a puzzle whose template lacks what its rules need.
    cMinigameBase* Create(const std::string& key, const std::string& requestedName, cSceneObject* parent);
    // The registered keys in registration order.
    std::vector<std::string> GetKeys() const;
    const cMinigameRegistry& GetRegistry() const { return m_registry; }

    // A puzzle's creator: refuses the puzzle (logged, deleted, null) when it noted something missing.
    static cMinigameBase* Accept(cMinigameBase* game);

private:
    cMinigameRegistry m_registry;
};
