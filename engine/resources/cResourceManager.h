#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cXmlDispatcher.h"
#include "engine/resources/cResource.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class cResourceGroup;
class cStream;

// Makes a new, unregistered resource of one type from a name and a source; null when it
// cannot.
using tResourceCreator = cResource* (*)(const std::string& name, const cResourceSource& source);
// Name to resource, exact and case-sensitive; storing under a present name replaces the
// entry, so the resource registered last hides earlier ones of the same name.
using tResourceRegistry = std::unordered_map<std::string, cResource*>;

// Owns the resource types, the file extensions, the mounted groups and the one lock that
// serialises look-ups with their first loads, releases with their unloads, and every read
// from a pack file. The lock is always the innermost one (scene, then sound, then
// resource), and nothing waits for the main thread while holding it.
class cResourceManager : public Singletone<cResourceManager>
{
public:
    // Registers the types "xml" (extension "xml") and "data".
    cResourceManager();
    // Shuts down, then deletes the groups with their resources.
    ~cResourceManager() override;

    // The resource of family T under name with one reference taken for the caller, or
    // null (with a level-0 "not found" line for an unknown name, silently for an empty one).
    template <class T> T* GetResource(const std::string& name);

    // Whether a resource of family T is registered under name; takes no reference, logs nothing.
    template <class T> bool HasResource(const std::string& name)
    {
        cScopedLock lock(&m_lock);
        return Find(T::kRegistryName, name) != nullptr;
    }

    template <class T> tResourceRegistry& GetRegistry() { return GetRegistry(T::kRegistryName); }
    // The registry of a type family, created on first use.
    tResourceRegistry& GetRegistry(const std::string& registryName);

    // The new count, or -1 for null, an unregistered world or after shutdown. A count
    // below 1 is returned unchanged; the step from 1 to 0 unloads.
    int ReleaseResource(cResource* resource);

    // A second registration of a type replaces its creator.
    bool RegisterType(const std::string& type, tResourceCreator creator);
    // Extensions are lower case, without the dot.
    bool RegisterExtension(const std::string& extension, const std::string& type);

    // An unknown type makes a "data" resource.
    cResource* CreateResource(const std::string& type, const std::string& name,
                              const cResourceSource& source);
    // An unknown extension makes a "data" resource.
    cResource* CreateResourceByExtension(const std::string& extension, const std::string& name,
                                         const cResourceSource& source);

    // Appends the resources declared by the "resource" elements of a resource list file
    // to out, configured from their elements and not registered.
    void LoadResourceList(const std::string& path, std::vector<cResource*>* out);

    // Mounts the file (a pack) or the folder of that name in the current directory, once.
    void MountGroup(const std::string& name);
    // Writes a mounted group as a pack; false when there is no such group or the writing failed.
    bool PackGroup(const std::string& name, cStream* out, int mode);
    // The mounted group of that name, or null.
    cResourceGroup* FindGroup(const std::string& name) const;

    // One level-0 line "<type>[<name>] <message>".
    void LogError(const std::string& type, const std::string& name, const std::string& message);

    cCriticalSection* GetLock() { return &m_lock; }

    // The exit step, run before the singletons are torn down: empties every registry, so
    // that releases made by objects destroyed afterwards change nothing and unload nothing.
    void Shutdown();
    bool IsShutDown() const { return m_shutDown; }

    // Registry upkeep for cResource::Register and Unregister; a null registryName means the
    // generic registry.
    void AddToRegistry(const char* registryName, cResource* resource);
    void RemoveFromRegistry(const char* registryName, cResource* resource);

private:
    void OnResourceElement(cXmlNode* element);
    cResource* Find(const char* registryName, const std::string& name);

    cCriticalSection m_lock;
    std::map<std::string, cResourceGroup*> m_groups;
    std::map<std::string, tResourceCreator> m_types;
    std::map<std::string, std::string> m_extensions;
    tResourceRegistry m_genericRegistry;
    std::map<std::string, std::unique_ptr<tResourceRegistry>> m_registries;
    cXmlDispatcher m_listDispatcher;
    std::vector<cResource*>* m_listOutput = nullptr;
    std::string m_listPath;
    std::atomic<bool> m_shutDown{false};
};

template <class T> T* cResourceManager::GetResource(const std::string& name)
{
    if (name.empty())
        return nullptr;
    cScopedLock lock(&m_lock);
    cResource* resource = Find(T::kRegistryName, name);
    if (!resource)
    {
        LogError(T::kRegistryName, name, "not found");
        return nullptr;
    }
    resource->AddRef();
    return static_cast<T*>(resource);
}
