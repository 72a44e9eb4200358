#pragma once

#include "engine/core/NoCopy.h"
#include "engine/resources/cResourceSource.h"

#include <string>

class cStream;
class cXmlNode;

// A named, reference-counted resource. It is created unloaded when its group is mounted,
// loads its content on the first reference, unloads it when the last reference goes and
// stays registered and owned by its group until the resource manager is destroyed.
//
// Every type family names its registry with a static kRegistryName, the word used in its
// "not found" log lines; cResourceManager::GetResource<T> searches that registry.
class cResource : private NoCopy
{
public:
    cResource(const std::string& name, const cResourceSource& source);
    // Does not unload: the group deletes resources only when the process ends.
    virtual ~cResource();

    virtual bool Load() = 0;
    virtual bool Unload() = 0;

    // Stores the resource in the generic registry; a type family also stores it in its own.
    virtual void Register();
    // Removes the name from the registries, unless the manager is shutting down.
    virtual void Unregister();

    // Appends the bytes a pack stores for this resource: by default the whole plain
    // source. False when the source yielded nothing.
    virtual bool WriteData(cStream* out);

    // Types declared in resource lists read their content from their element here.
    virtual void Configure(cXmlNode* element);

    virtual bool IsCompressible() const;
    virtual const char* GetTypeName() const = 0;

    // Loads when the count was 0 (whatever the load answers), then counts the reference.
    // Returns the new count.
    int AddRef();
    // Gives a reference back through the resource manager; the new count, or -1 when
    // nothing was done.
    int Release();

    int GetReferenceCount() const { return m_referenceCount; }
    const std::string& GetName() const { return m_name; }
    const cResourceSource& GetSource() const { return m_source; }
    cResourceSource& GetSource() { return m_source; }

protected:
    // Logs that the resource failed to load, naming it, its type and its group or pack.
    void ReportLoadFailure() const;

    // For the Register and Unregister of type families.
    void RegisterIn(const char* registryName);
    void UnregisterFrom(const char* registryName);

private:
    friend class cResourceManager;

    int m_referenceCount = 0;
    std::string m_name;
    cResourceSource m_source;
};
