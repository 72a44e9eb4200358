#pragma once

#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResource.h"

// An emitter file ("emitter", extension "emitter").
//
// Not parsed yet: the emitter reader arrives with the emitter runtime. Until then the resource only
// keeps the bytes of its file while it is referenced, so that look-ups, references and packing
// already behave as they will.
class cEmitterResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "emitter";
    static constexpr const char* kTypeName = "emitter";

    cEmitterResource(const std::string& name, const cResourceSource& source);

    static cResource* Create(const std::string& name, const cResourceSource& source);
    static void RegisterResourceType();

    // Reads the file's bytes; false when the source yields nothing.
    bool Load() override;
    // Frees the bytes.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    // The unparsed file; empty while unloaded.
    const cMemoryStream& GetSourceBytes() const { return m_bytes; }

private:
    cMemoryStream m_bytes;
};
