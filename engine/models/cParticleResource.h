#pragma once

#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResource.h"

// A particle-system file ("particle", extension "psys").
//
// Not parsed yet: the particle-system reader arrives with the particle runtime. Until then the
// resource only keeps the bytes of its file, so that look-ups, references and packing already
// behave as they will. Unloading keeps them too, as the loaded particle data will be kept.
class cParticleResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "particle";
    static constexpr const char* kTypeName = "particle";

    cParticleResource(const std::string& name, const cResourceSource& source);

    static cResource* Create(const std::string& name, const cResourceSource& source);
    static void RegisterResourceType();

    // Reads the file's bytes; false when the source yields nothing.
    bool Load() override;
    // Does nothing.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    // The unparsed file.
    const cMemoryStream& GetSourceBytes() const { return m_bytes; }

private:
    cMemoryStream m_bytes;
};
