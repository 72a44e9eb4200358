#pragma once

#include "engine/particles/cEmitterData.h"
#include "engine/resources/cResource.h"

#include <memory>

// An emitter file ("emitter", extension "emitter"): loaded into a cEmitterData that every runtime
// emitter made from it shares and never changes.
class cEmitterResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "emitter";
    static constexpr const char* kTypeName = "emitter";

    cEmitterResource(const std::string& name, const cResourceSource& source);
    ~cEmitterResource() override;

    static cResource* Create(const std::string& name, const cResourceSource& source);
    static void RegisterResourceType();

    // Reads the file into fresh data. A source that yields nothing keeps what is held; a refused file
    // leaves empty data (its emitters draw nothing) and an error line naming the resource. True when
    // the file was read.
    bool Load() override;
    // Frees the data.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    // Null until the first load and after an unload.
    const cEmitterData* GetData() const { return m_data.get(); }

private:
    std::unique_ptr<cEmitterData> m_data;
};
