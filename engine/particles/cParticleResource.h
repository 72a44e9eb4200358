#pragma once

#include "engine/particles/PsysData.h"
#include "engine/resources/cResource.h"

// A particle-system file ("particle", extension "psys"): one effect's description, shared by every
// cParticleSystem built from it. Unloading keeps the description.
class cParticleResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "particle";
    static constexpr const char* kTypeName = "particle";

    cParticleResource(const std::string& name, const cResourceSource& source);

    static cResource* Create(const std::string& name, const cResourceSource& source);
    static void RegisterResourceType();

    // Reads the file into the description. A source that yields nothing changes nothing; a damaged
    // file leaves an empty description (it never plays) and an error line naming the resource. True
    // when the file was read.
    bool Load() override;
    // Does nothing: the description stays.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    const sPsysData& GetData() const { return m_data; }

private:
    sPsysData m_data;
};
