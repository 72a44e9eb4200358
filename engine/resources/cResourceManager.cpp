/*
 * Maps names to resources in one registry per family, turns type names and file extensions into
 * new resources, and keeps the mounted groups. A group being mounted calls back into the creation
 * methods, and registering its resources leads to AddToRegistry. Look-ups, registry changes and
 * releases run under m_lock. Shutdown empties the registries and sets m_shutDown, after which
 * adding, removing and releasing change nothing.
 */
#include "engine/resources/cResourceManager.h"

#include "engine/core/FileUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/ContainerHelpers.h"
#include "engine/resources/cDataResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cXmlResource.h"

#include <algorithm>

cResourceManager::cResourceManager()
{
    RegisterType(cXmlResource::kTypeName, &cXmlResource::Create);
    RegisterExtension("xml", cXmlResource::kTypeName);
    RegisterType(cDataResource::kTypeName, &cDataResource::Create);
    // The handler is given just the element, so OnResourceElement takes the output vector and the
    // list's path from members.
    m_listDispatcher.Register(
        "resource", cXmlDispatcher::Handler(MakeMemberDelegate(this, &cResourceManager::OnResourceElement)));
}

// Shutting down first makes the Unregister calls of the dying groups return early from
// RemoveFromRegistry. The groups are deleted here, while the lock and the maps they call back into
// still exist.
cResourceManager::~cResourceManager()
{
    Shutdown();
    DeleteMapValues(m_groups);
    m_extensions.clear();
    m_types.clear();
}

void cResourceManager::Shutdown()
{
    cScopedLock lock(&m_lock);
    m_shutDown = true;
    m_genericRegistry.clear();
    // The registries are emptied but not removed, so references handed out by GetRegistry stay
    // valid.
    for (auto& entry : m_registries)
        entry.second->clear();
}

// The reference stays good while m_registries grows, as each registry is a separate heap object.
// The lock covers the look-up only, not later use of the result. AddToRegistry calls this with the
// lock already held, so the same thread must be able to enter it again.
tResourceRegistry& cResourceManager::GetRegistry(const std::string& registryName)
{
    cScopedLock lock(&m_lock);
    std::unique_ptr<tResourceRegistry>& registry = m_registries[registryName];
    if (!registry)
        registry = std::make_unique<tResourceRegistry>();
    return *registry;
}

// Takes no lock itself: GetResource and HasResource hold it around the call. Unlike GetRegistry,
// it does not create a registry for an unknown family.
cResource* cResourceManager::Find(const char* registryName, const std::string& name)
{
    const auto registry = m_registries.find(registryName);
    if (registry == m_registries.end())
        return nullptr;
    const auto found = registry->second->find(name);
    return found != registry->second->end() ? found->second : nullptr;
}

// Registering a second "wall" replaces the first, which stays in its group but is no longer found
// by name. The key is the name at this moment, so a resource must keep its name until it is
// removed.
void cResourceManager::AddToRegistry(const char* registryName, cResource* resource)
{
    cScopedLock lock(&m_lock);
    if (m_shutDown)
        return;
    tResourceRegistry& registry = registryName ? GetRegistry(registryName) : m_genericRegistry;
    registry[resource->GetName()] = resource;
}

void cResourceManager::RemoveFromRegistry(const char* registryName, cResource* resource)
{
    cScopedLock lock(&m_lock);
    if (m_shutDown)
        return;
    tResourceRegistry& registry = registryName ? GetRegistry(registryName) : m_genericRegistry;
    // Erases whatever is stored under the name, as a later same-named resource may have
    // hidden this one.
    registry.erase(resource->GetName());
}

int cResourceManager::ReleaseResource(cResource* resource)
{
    if (!resource)
        return -1;
    cScopedLock lock(&m_lock);
    // After shutdown (or before anything was registered) releases change nothing: the
    // objects torn down at exit must not unload resources whose devices are gone.
    if (m_shutDown || m_genericRegistry.empty())
        return -1;
    // A surplus release neither drives the count negative nor unloads a second time.
    if (resource->m_referenceCount < 1)
        return resource->m_referenceCount;
    // With two holders the first release goes from 2 to 1 and keeps the data, the second goes to 0
    // and unloads. The lock is still held, so no look-up can take a reference halfway through. The
    // object itself stays registered.
    if (--resource->m_referenceCount == 0)
        resource->Unload();
    return resource->m_referenceCount;
}

bool cResourceManager::RegisterType(const std::string& type, tResourceCreator creator)
{
    m_types[type] = creator;
    return true;
}

// The type is not checked here but looked up by CreateResource, so an extension may be registered
// before its type.
bool cResourceManager::RegisterExtension(const std::string& extension, const std::string& type)
{
    m_extensions[extension] = type;
    return true;
}

cResource* cResourceManager::CreateResource(const std::string& type, const std::string& name,
                                            const cResourceSource& source)
{
    const auto found = m_types.find(type);
    // A type registered with a null creator is treated like an unknown one.
    tResourceCreator creator =
        found != m_types.end() && found->second ? found->second : &cDataResource::Create;
    return creator(name, source);
}

cResource* cResourceManager::CreateResourceByExtension(const std::string& extension, const std::string& name,
                                                       const cResourceSource& source)
{
    const auto found = m_extensions.find(extension);
    return CreateResource(found != m_extensions.end() ? found->second : std::string(), name, source);
}

// Passes out and path to OnResourceElement through members, so only one list may be loading at a
// time. A file that cannot be opened or parsed leaves out unchanged.
void cResourceManager::LoadResourceList(const std::string& path, std::vector<cResource*>* out)
{
    cFileStream file(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    if (!file.IsOpen())
        return;
    cXmlDocument document;
    if (!document.Load(file, ToDisplayPath(path)))
        return;
    m_listOutput = out;
    m_listPath = path;
    m_listDispatcher.DispatchChildren(document);
    // The caller's vector may not outlive this call.
    m_listOutput = nullptr;
}

void cResourceManager::OnResourceElement(cXmlNode* element)
{
    if (!m_listOutput)
        return;
    const cXmlNode* name = element->FindAttribute("name");
    const cXmlNode* type = element->FindAttribute("type");
    if (!name || !type)
    {
        LOG_WARNING("Resource list %s: a \"resource\" element without \"%s\" is skipped",
                    ToDisplayPath(m_listPath).c_str(), name ? "type" : "name");
        return;
    }
    // The name is kept as written in the list, whereas names taken from files are lowered by
    // cResourceGroup::AddFile.
    if (cResource* resource = CreateResource(type->GetValue(), name->GetValue(), cResourceSource()))
    {
        resource->Configure(element);
        m_listOutput->push_back(resource);
    }
}

// A name stays taken even if its mount found nothing, so a second call does not try again. The
// group enters the map only after its constructor has finished mounting, and FindGroup does not
// see it before that.
void cResourceManager::MountGroup(const std::string& name)
{
    if (m_groups.count(name))
        return;
    m_groups[name] = new cResourceGroup(name);
}

bool cResourceManager::PackGroup(const std::string& name, cStream* out, int mode)
{
    cResourceGroup* group = FindGroup(name);
    if (!group)
    {
        LOG_WARNING("Resource group %s is not mounted; nothing to pack", name.c_str());
        return false;
    }
    return group->Pack(out, mode);
}

cResourceGroup* cResourceManager::FindGroup(const std::string& name) const
{
    const auto found = m_groups.find(name);
    return found != m_groups.end() ? found->second : nullptr;
}

// Searches the groups' lists one by one, so the cost grows with the number of mounted resources.
// The pointer is only compared, never followed.
const cResourceGroup* cResourceManager::FindGroupOf(const cResource* resource) const
{
    for (const auto& [name, group] : m_groups)
    {
        const std::vector<cResource*>& resources = group->GetResources();
        if (std::find(resources.begin(), resources.end(), resource) != resources.end())
            return group;
    }
    return nullptr;
}

void cResourceManager::LogError(const std::string& type, const std::string& name, const std::string& message)
{
    LOG_TEXT("%s[%s] %s", type.c_str(), name.c_str(), message.c_str());
}
