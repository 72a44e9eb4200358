/*
 * Reads pack entries under the resource manager's lock.
 */
#include "engine/resources/cPackStream.h"

#include "engine/core/cScopedLock.h"
#include "engine/resources/cResourceManager.h"

cPackStream::cPackStream(cStream* packFile, u32 offset, u32 size) : cStreamWindow(packFile, offset, size) {}

u32 cPackStream::Read(void* buffer, u32 n)
{
    // cResource::AddRef holds this same lock while it calls Load, so the lock must allow re-entry.
    cScopedLock lock(cResourceManager::GetInstance()->GetLock());
    return cStreamWindow::Read(buffer, n);
}
