#pragma once

#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"
#include "game/panel/sPanelEffectDesc.h"

#include <map>
#include <memory>
#include <string>

class cParticleSystem;
class cXmlNode;

// The panel's effects table, read from the XML resource "effects_desc": named particle effects
// that the panel starts for flying items and found objects.
class cPanelEffects
{
public:
    // Reads the resource of that name; a missing one leaves the table empty, logged.
    void Load(const std::string& resourceName);
    // Reads the top-level "effect" elements of a document's root; a later name replaces an earlier.
    void Read(const cXmlNode& root);

    // A new system of the named effect at position, its "play" sequence started, or null for an
    // unknown name or a missing particle file. The system keeps its particle file referenced.
    // out, when given, receives the entry's placement matrix.
    std::shared_ptr<cParticleSystem> Spawn(const std::string& name, const cVector3d& position,
                                           cMatrix* out = nullptr) const;

    // Null for an unknown name.
    const sPanelEffectDesc* Find(const std::string& name) const;
    const std::map<std::string, sPanelEffectDesc>& GetTable() const { return m_table; }

private:
    std::map<std::string, sPanelEffectDesc> m_table;
};
