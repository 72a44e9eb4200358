#include "engine/resources/cResource.h"

#include "engine/core/FileUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"

cResource::cResource(const std::string& name, const cResourceSource& source) : m_name(name), m_source(source)
{
}

cResource::~cResource() = default;

void cResource::Register()
{
    cResourceManager::GetInstance()->AddToRegistry(nullptr, this);
}

void cResource::Unregister()
{
    if (cResourceManager* manager = cResourceManager::PeekInstance())
        manager->RemoveFromRegistry(nullptr, this);
}

void cResource::RegisterIn(const char* registryName)
{
    cResourceManager::GetInstance()->AddToRegistry(registryName, this);
}

void cResource::UnregisterFrom(const char* registryName)
{
    if (cResourceManager* manager = cResourceManager::PeekInstance())
        manager->RemoveFromRegistry(registryName, this);
}

bool cResource::WriteData(cStream* out)
{
    cMemoryStream data;
    if (!m_source.ReadAll(&data) || data.GetSize() == 0)
        return false;
    return out->Write(data.GetData(), data.GetSize()) == data.GetSize();
}

void cResource::Configure(cXmlNode*) {}

bool cResource::IsCompressible() const
{
    return true;
}

int cResource::AddRef()
{
    // Under the resource lock: a handle copied on a loader thread must not race a look-up
    // or a release of the same resource on another.
    cScopedLock lock(cResourceManager::GetInstance()->GetLock());
    // A resource declared in a list has nothing to read and fails to load by design.
    if (m_referenceCount == 0 && !Load() && (m_source.HasStream() || !m_source.GetPath().empty()))
        ReportLoadFailure();
    return ++m_referenceCount;
}

void cResource::ReportLoadFailure() const
{
    // Loaders log what was wrong with the bytes; this line says which resource they were.
    const cResourceGroup* group = cResourceManager::GetInstance()->FindGroupOf(this);
    const std::string where =
        !group ? std::string("no group") : (group->IsPack() ? "the pack " : "the group ") + group->GetName();
    const std::string path =
        m_source.GetPath().empty() ? std::string() : " from " + ToDisplayPath(m_source.GetPath());
    LOG_ERROR("The %s resource %s of %s could not be loaded%s", GetTypeName(), QuoteForLog(m_name).c_str(),
              where.c_str(), path.c_str());
}

int cResource::Release()
{
    cResourceManager* manager = cResourceManager::PeekInstance();
    return manager ? manager->ReleaseResource(this) : -1;
}
