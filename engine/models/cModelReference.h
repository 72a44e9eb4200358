#pragma once

#include "engine/models/cModelResource.h"
#include "engine/resources/cResourceHandle.h"

#include <string>

class cModel;

// A counted model resource together with the model it held when it was taken, so that drawing and
// hit tests reach the model without going through the resource each time. Copies share the
// resource, each with a reference of its own.
class cModelReference
{
public:
    cModelReference() = default;
    // Empty when no model resource has that name.
    explicit cModelReference(const std::string& name);

    // Takes a reference on the handle's resource (or becomes empty) and caches its model.
    void SetResource(const cResourceHandle<cModelResource>& handle);

    cModel* GetModel() const { return m_model; }
    cModelResource* GetResource() const { return m_resource.Get(); }
    explicit operator bool() const { return m_model != nullptr; }

private:
    cModel* m_model = nullptr;
    cResourceHandle<cModelResource> m_resource;
};
