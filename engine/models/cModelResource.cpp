/*
 * Ties the lifetime of one heap-allocated model to a resource: loading parses the source bytes
 * into a new model, and unloading or destruction deletes it. The type registration gives the
 * manager Create as factory and links the file extension to that type.
 */
#include "engine/models/cModelResource.h"

#include "engine/core/cMemoryStream.h"
#include "engine/models/cModel.h"
#include "engine/resources/cResourceManager.h"

cModelResource::cModelResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cModelResource::~cModelResource()
{
    delete m_model;
}

cResource* cModelResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cModelResource(name, source);
}

void cModelResource::RegisterResourceType()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(kTypeName, &cModelResource::Create);
    manager->RegisterExtension("model", kTypeName);
}

bool cModelResource::Load()
{
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return false;
    delete m_model;
    m_model = new cModel;
    if (m_model->Load(bytes, GetName()))
        return true;
    // Clearing the pointer after the delete keeps GetModel at null and stops a later Load, Unload
    // or destructor from deleting the model twice.
    delete m_model;
    m_model = nullptr;
    return false;
}

bool cModelResource::Unload()
{
    delete m_model;
    m_model = nullptr;
    return true;
}

void cModelResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cModelResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}
