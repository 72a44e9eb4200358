#pragma once

#include "engine/resources/cResource.h"

class cModel;

// A model file ("model", extension "model"). It holds its loaded model while referenced.
class cModelResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "model";
    static constexpr const char* kTypeName = "model";

    cModelResource(const std::string& name, const cResourceSource& source);
    // Deletes the model.
    ~cModelResource() override;

    static cResource* Create(const std::string& name, const cResourceSource& source);
    static void RegisterResourceType();

    // A source that yields nothing keeps the model held. Otherwise the old model goes and the new
    // one replaces it, or none when the file is refused: the resource then draws nothing.
    bool Load() override;
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    // Null before loading, after unloading and after a refused file.
    cModel* GetModel() const { return m_model; }

private:
    cModel* m_model = nullptr;
};
