#include "engine/graphics/cDirectXGraphicsObject.h"

#include "engine/core/Types.h"
#include "engine/core/cScopedLock.h"

#include <algorithm>

namespace
{
// Each joining gets a serial of its own: an object made at the address of one that left is another
// entry, not the old one back.
struct sEntry
{
    cDirectXGraphicsObject* object;
    u64 serial;
    bool operator==(const sEntry&) const = default;
};

struct sDeviceObjectList
{
    cCriticalSection lock;
    std::vector<sEntry> entries;
    u64 nextSerial = 0;
};

// Built on first use and never destroyed, so objects that die during static
// destruction still find it.
sDeviceObjectList& GetList()
{
    static sDeviceObjectList* list = new sDeviceObjectList();
    return *list;
}

std::vector<sEntry>::iterator Find(std::vector<sEntry>& entries, const cDirectXGraphicsObject* object)
{
    return std::find_if(entries.begin(), entries.end(),
                        [object](const sEntry& entry) { return entry.object == object; });
}

template <class Call> void NotifyAll(Call call)
{
    sDeviceObjectList& list = GetList();
    std::vector<sEntry> snapshot;
    {
        cScopedLock lock(&list.lock);
        snapshot = list.entries;
    }
    for (const sEntry& entry : snapshot)
    {
        // Held during the call, so the object cannot be deleted under it; recursive,
        // so the callback itself may join or leave the list.
        cScopedLock lock(&list.lock);
        if (std::find(list.entries.begin(), list.entries.end(), entry) != list.entries.end())
            call(entry.object);
    }
}
} // namespace

cDirectXGraphicsObject::~cDirectXGraphicsObject()
{
    RemoveFromDeviceList(this);
}

void cDirectXGraphicsObject::AddToDeviceList(cDirectXGraphicsObject* object)
{
    if (!object)
        return;
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    if (Find(list.entries, object) == list.entries.end())
        list.entries.push_back({object, list.nextSerial++});
}

void cDirectXGraphicsObject::RemoveFromDeviceList(cDirectXGraphicsObject* object)
{
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    std::erase_if(list.entries, [object](const sEntry& entry) { return entry.object == object; });
}

bool cDirectXGraphicsObject::IsInDeviceList(const cDirectXGraphicsObject* object)
{
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    return Find(list.entries, object) != list.entries.end();
}

std::vector<cDirectXGraphicsObject*> cDirectXGraphicsObject::GetDeviceObjects()
{
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    std::vector<cDirectXGraphicsObject*> objects;
    objects.reserve(list.entries.size());
    for (const sEntry& entry : list.entries)
        objects.push_back(entry.object);
    return objects;
}

void cDirectXGraphicsObject::NotifyLostDevice()
{
    NotifyAll([](cDirectXGraphicsObject* object) { object->OnLostDevice(); });
}

void cDirectXGraphicsObject::NotifyResetDevice()
{
    NotifyAll([](cDirectXGraphicsObject* object) { object->OnResetDevice(); });
}
