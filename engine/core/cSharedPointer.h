#pragma once

#include <atomic>
#include <utility>

// The engine's reference-counted pointer: an object plus a heap counter shared by
// every copy. The counter is null exactly when the pointer is empty. Counting is
// atomic because streams, files and delegates are copied on loader threads too.
template <class T> class cSharedPointer
{
public:
    cSharedPointer() = default;
    cSharedPointer(T* p) : m_object(p), m_counter(p ? new std::atomic<int>(1) : nullptr) {}
    cSharedPointer(const cSharedPointer& other) : m_object(other.m_object), m_counter(other.m_counter)
    {
        if (m_counter)
            m_counter->fetch_add(1, std::memory_order_relaxed);
    }
    // Converting copy, e.g. cSharedPointer<cStream> from cSharedPointer<cMemoryStream>.
    template <class U>
    cSharedPointer(const cSharedPointer<U>& other) : m_object(other.m_object), m_counter(other.m_counter)
    {
        if (m_counter)
            m_counter->fetch_add(1, std::memory_order_relaxed);
    }
    cSharedPointer(cSharedPointer&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_counter(std::exchange(other.m_counter, nullptr))
    {
    }
    ~cSharedPointer() { Release(); }

    // Takes the new reference before dropping the old one, so that p = p and
    // p = p->child (where p's object owns the child) never free what is copied.
    cSharedPointer& operator=(cSharedPointer other)
    {
        Swap(other);
        return *this;
    }

    // Holds p with a fresh counter; resetting to the held object is a no-op.
    void Reset(T* p)
    {
        if (p && p == m_object)
            return;
        cSharedPointer(p).Swap(*this);
    }

    void Release()
    {
        if (!m_counter)
            return;
        if (m_counter->fetch_sub(1, std::memory_order_acq_rel) <= 1)
        {
            delete m_object;
            delete m_counter;
        }
        m_object = nullptr;
        m_counter = nullptr;
    }

    void Swap(cSharedPointer& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_counter, other.m_counter);
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    int UseCount() const { return m_counter ? m_counter->load(std::memory_order_relaxed) : 0; }

private:
    template <class U> friend class cSharedPointer;
    T* m_object = nullptr;
    std::atomic<int>* m_counter = nullptr;
};
