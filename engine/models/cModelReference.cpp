/*
 * Resolves a model resource by name and caches its model pointer, null for an empty handle.
 */
#include "engine/models/cModelReference.h"

cModelReference::cModelReference(const std::string& name)
{
    SetResource(cResourceHandle<cModelResource>(name));
}

void cModelReference::SetResource(const cResourceHandle<cModelResource>& handle)
{
    m_resource = handle;
    m_model = m_resource ? m_resource->GetModel() : nullptr;
}
