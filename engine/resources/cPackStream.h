#pragma once

#include "engine/core/cStreamWindow.h"

// The source stream of one pack entry: a window on the group's open pack file. Every read
// holds the resource lock from the seek to the end of the read, so entries read from the
// main thread, the loader threads and the sound thread never disturb each other's file
// position.
class cPackStream : public cStreamWindow
{
public:
    cPackStream(cStream* packFile, u32 offset, u32 size);

    u32 Read(void* buffer, u32 n) override;
};
