#pragma once

#include <vector>

// Base of everything that holds resources the device loses on a reset (dynamic
// vertex buffers, render-target textures, stencil buffers). Such objects join the
// process-wide device-object list, and the device tells each of them, in list
// order, when it is lost and when it has been reset.
//
// The list has a lock of its own: loader threads add and remove buffers while the
// main thread resets the device.
class cDirectXGraphicsObject
{
public:
    cDirectXGraphicsObject() = default;
    cDirectXGraphicsObject(const cDirectXGraphicsObject&) = delete;
    cDirectXGraphicsObject& operator=(const cDirectXGraphicsObject&) = delete;
    // Leaves the list if it is still in it.
    virtual ~cDirectXGraphicsObject();

    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}

    // Joining twice keeps one entry.
    static void AddToDeviceList(cDirectXGraphicsObject* object);
    static void RemoveFromDeviceList(cDirectXGraphicsObject* object);
    static bool IsInDeviceList(const cDirectXGraphicsObject* object);
    // A copy of the list as it stands.
    static std::vector<cDirectXGraphicsObject*> GetDeviceObjects();

    // Calls OnLostDevice (or OnResetDevice) on every listed object in list order.
    // The walk goes over a snapshot, and each object is called only while it is
    // still listed: a callback may add or remove objects, and another thread may
    // delete one meanwhile. Objects that join during the walk are not called.
    static void NotifyLostDevice();
    static void NotifyResetDevice();
};
