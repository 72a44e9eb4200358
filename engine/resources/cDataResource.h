#pragma once

#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResource.h"

// Plain bytes: the type of files with an unknown extension and of unknown types. Loading
// reads the whole source into memory, unloading frees it. Nothing looks data resources up
// by name.
class cDataResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "data";
    static constexpr const char* kTypeName = "data";

    cDataResource(const std::string& name, const cResourceSource& source);
    static cResource* Create(const std::string& name, const cResourceSource& source);

    bool Load() override;
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    // The loaded bytes, rewound to 0 by Load; empty while unloaded.
    cMemoryStream& GetData() { return m_data; }

private:
    cMemoryStream m_data;
};
