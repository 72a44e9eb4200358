#pragma once

#include <mutex>

// Every engine lock is recursive: a resource look-up with a first load takes the
// resource lock and each pack read inside it takes the same lock again.
using cCriticalSection = std::recursive_mutex;

// Holds a critical section for the length of a scope.
class cScopedLock
{
public:
    explicit cScopedLock(cCriticalSection* section) : m_section(section) { m_section->lock(); }
    ~cScopedLock() { m_section->unlock(); }
    cScopedLock(const cScopedLock&) = delete;
    cScopedLock& operator=(const cScopedLock&) = delete;

private:
    cCriticalSection* m_section;
};
