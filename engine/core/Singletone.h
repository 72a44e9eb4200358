#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/cScopedLock.h"

#include <atomic>

// Every service exists once per process. Its constructor links it in at the front
// of a process-wide list; DestroyAll deletes the list newest first, so a service is
// deleted before every service that already existed when it was created.
class SingletoneBase : public NoCopy
{
public:
    SingletoneBase();
    virtual ~SingletoneBase();

    // Deletes every listed singleton, newest first; singletons created by a
    // destructor meanwhile are deleted by a later pass.
    static void DestroyAll();

    // Guards the list and the publication of every first instance; recursive because
    // destruction nests (a destructor may delete or create another singleton).
    static cCriticalSection& GetListLock();
};

template <class T> class Singletone : public SingletoneBase
{
public:
    static T* GetInstance()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        return instance ? instance : CreateInstance();
    }

    // T is constructed without the list lock: a constructor that takes the scene or the
    // resource lock would otherwise deadlock against a loader thread that holds that lock
    // and creates another singleton. The instance is published under the lock; when two
    // threads race, the first published wins and the other's object is deleted again.
    static T* CreateInstance()
    {
        if (T* existing = s_instance.load(std::memory_order_acquire))
            return existing;
        T* instance = new T();
        T* winner = nullptr;
        {
            cScopedLock lock(&GetListLock());
            winner = s_instance.load(std::memory_order_acquire);
            if (!winner)
            {
                s_self = static_cast<Singletone<T>*>(instance);
                s_instance.store(instance, std::memory_order_release);
                return instance;
            }
        }
        delete instance;
        return winner;
    }

    // The instance if it exists, without creating it.
    static T* PeekInstance() { return s_instance.load(std::memory_order_acquire); }

protected:
    Singletone() = default;
    // A later GetInstance (say from an exit-time destructor) then re-creates the
    // service instead of touching a deleted one; the next DestroyAll pass deletes it.
    // The T part is already destroyed here, so the instance is recognised by the
    // address of this base part, not by a downcast.
    ~Singletone() override
    {
        cScopedLock lock(&GetListLock());
        if (s_self == this)
        {
            s_self = nullptr;
            s_instance.store(nullptr, std::memory_order_release);
        }
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline const Singletone<T>* s_self = nullptr; // guarded by the list lock
};
