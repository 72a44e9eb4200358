#pragma once

#include "engine/core/cSharedPointer.h"

#include <map>
#include <string>

// A callable with one argument. Delegates are held through cSharedPointer and
// serve as event handlers, XML element handlers, listeners and property accessors.
template <class T> class cDelegate
{
public:
    virtual ~cDelegate() = default;
    // The bound object of a member delegate; the function of a function delegate.
    virtual const void* GetTarget() const = 0;
    virtual void Invoke(T argument) = 0;
    // Same concrete kind, same target and same method. Member-function pointers have
    // no portable address, so equality is asked of the delegate itself.
    virtual bool Equals(const cDelegate& other) const = 0;
};

template <class X, class T> class cMemberDelegate : public cDelegate<T>
{
public:
    using Method = void (X::*)(T);
    cMemberDelegate(X* object, Method method) : m_object(object), m_method(method) {}

    const void* GetTarget() const override { return m_object; }
    Method GetMethod() const { return m_method; }
    void Invoke(T argument) override { (m_object->*m_method)(argument); }
    bool Equals(const cDelegate<T>& other) const override
    {
        auto* o = dynamic_cast<const cMemberDelegate*>(&other);
        return o && o->m_object == m_object && o->m_method == m_method;
    }

private:
    X* m_object;
    Method m_method;
};

template <class T> class cFunctionDelegate : public cDelegate<T>
{
public:
    using Function = void (*)(T);
    explicit cFunctionDelegate(Function function) : m_function(function) {}

    const void* GetTarget() const override { return reinterpret_cast<const void*>(m_function); }
    void Invoke(T argument) override { m_function(argument); }
    bool Equals(const cDelegate<T>& other) const override
    {
        auto* o = dynamic_cast<const cFunctionDelegate*>(&other);
        return o && o->m_function == m_function;
    }

private:
    Function m_function;
};

template <class X, class T> cDelegate<T>* MakeMemberDelegate(X* object, void (X::*method)(T))
{
    return new cMemberDelegate<X, T>(object, method);
}

template <class T> cDelegate<T>* MakeFunctionDelegate(void (*function)(T))
{
    return new cFunctionDelegate<T>(function);
}

// Equal when both are empty, or both hold delegates bound to the same target and method.
template <class T>
bool DelegatesEqual(const cSharedPointer<cDelegate<T>>& a, const cSharedPointer<cDelegate<T>>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->Equals(*b);
}

// Name-to-handler table: a scene object's events, the XML dispatcher's elements.
template <class T> using cDelegateMap = std::map<std::string, cSharedPointer<cDelegate<T>>>;
