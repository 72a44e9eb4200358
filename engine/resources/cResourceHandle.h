#pragma once

#include "engine/resources/cResourceManager.h"

#include <string>
#include <utility>

// Holds exactly one reference to a resource of family T, taken by name and given back
// when the handle lets go of it. Empty when the name was not found.
template <class T> class cResourceHandle
{
public:
    cResourceHandle() = default;
    explicit cResourceHandle(const std::string& name) : m_resource(Lookup(name)) {}
    explicit cResourceHandle(const char* name) : m_resource(Lookup(name ? name : "")) {}
    cResourceHandle(const cResourceHandle& other) : m_resource(other.m_resource)
    {
        if (m_resource)
            m_resource->AddRef();
    }
    cResourceHandle(cResourceHandle&& other) noexcept : m_resource(std::exchange(other.m_resource, nullptr))
    {
    }
    ~cResourceHandle()
    {
        if (m_resource)
            m_resource->Release();
    }

    cResourceHandle& operator=(const cResourceHandle& other)
    {
        // The new reference first: assigning a handle to itself (or to one holding the
        // same resource) must not unload and reload it.
        if (other.m_resource)
            other.m_resource->AddRef();
        if (m_resource)
            m_resource->Release();
        m_resource = other.m_resource;
        return *this;
    }
    cResourceHandle& operator=(cResourceHandle&& other) noexcept
    {
        if (this != &other)
        {
            if (m_resource)
                m_resource->Release();
            m_resource = std::exchange(other.m_resource, nullptr);
        }
        return *this;
    }

    // Looks the new resource up before releasing the held one; an unknown name leaves the
    // handle empty.
    void SetByName(const char* name)
    {
        T* resource = Lookup(name ? name : "");
        if (m_resource)
            m_resource->Release();
        m_resource = resource;
    }

    T* Get() const { return m_resource; }
    T* operator->() const { return m_resource; }
    explicit operator bool() const { return m_resource != nullptr; }

private:
    static T* Lookup(const std::string& name)
    {
        return cResourceManager::GetInstance()->GetResource<T>(name);
    }

    T* m_resource = nullptr;
};
