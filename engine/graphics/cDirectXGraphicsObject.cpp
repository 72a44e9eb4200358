#include "engine/graphics/cDirectXGraphicsObject.h"

#include "engine/core/cScopedLock.h"

#include <algorithm>

namespace
{
struct sDeviceObjectList
{
    cCriticalSection lock;
    std::vector<cDirectXGraphicsObject*> objects;
};

// Built on first use and never destroyed, so objects that die during static
// destruction still find it.
sDeviceObjectList& GetList()
{
    static sDeviceObjectList* list = new sDeviceObjectList();
    return *list;
}

bool Contains(const std::vector<cDirectXGraphicsObject*>& objects, const cDirectXGraphicsObject* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

template <class Call> void NotifyAll(Call call)
{
    sDeviceObjectList& list = GetList();
    for (cDirectXGraphicsObject* object : cDirectXGraphicsObject::GetDeviceObjects())
    {
        // Held during the call, so the object cannot be deleted under it; recursive,
        // so the callback itself may join or leave the list.
        cScopedLock lock(&list.lock);
        if (Contains(list.objects, object))
            call(object);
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
    if (!Contains(list.objects, object))
        list.objects.push_back(object);
}

void cDirectXGraphicsObject::RemoveFromDeviceList(cDirectXGraphicsObject* object)
{
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    std::erase(list.objects, object);
}

bool cDirectXGraphicsObject::IsInDeviceList(const cDirectXGraphicsObject* object)
{
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    return Contains(list.objects, object);
}

std::vector<cDirectXGraphicsObject*> cDirectXGraphicsObject::GetDeviceObjects()
{
    sDeviceObjectList& list = GetList();
    cScopedLock lock(&list.lock);
    return list.objects;
}

void cDirectXGraphicsObject::NotifyLostDevice()
{
    NotifyAll([](cDirectXGraphicsObject* object) { object->OnLostDevice(); });
}

void cDirectXGraphicsObject::NotifyResetDevice()
{
    NotifyAll([](cDirectXGraphicsObject* object) { object->OnResetDevice(); });
}
