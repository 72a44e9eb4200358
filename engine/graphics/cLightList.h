#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cLight.h"

#include <list>

// Every light placed in the scene, in the order they were added; the list owns them. The render pass
// clears the collected flags, lets the visible scene lights mark theirs, then applies: collected lights
// go on, the others off. Scene lights are made on loader threads while the main thread renders, so
// every operation takes the list's own lock (the render pass holds the scene lock, which loaders
// building a template outside the live scene do not take).
class cLightList : public Singletone<cLightList>
{
public:
    cLightList() = default;
    // Clears the list, which gives every slot back.
    ~cLightList() override;

    // A new light at the end of the list; it stays valid until RemoveLight or Clear.
    cLight* AddLight();
    // Destroys the light (switching it off); a pointer the list does not hold is ignored.
    void RemoveLight(cLight* light);

    void ClearCollected();
    void ApplyCollected();
    void Clear();

    size_t GetCount() const;

private:
    mutable cCriticalSection m_lock;
    // A list, so that the lights never move while scene objects point at them.
    std::list<cLight> m_lights;
};
