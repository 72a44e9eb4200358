#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"

#include <map>

class cTrackBase;

// Makes the track class of a (mode, attribute) pair, for modes 0 to 8 and attributes 0 to 20. Filled
// once by its constructor and only read afterwards; the emitter reader is its user.
class cTrackFactory : public Singletone<cTrackFactory>
{
public:
    using tCreator = cTrackBase* (*)(bool alternative);

    cTrackFactory();

    // A new, empty track of the pair's class, owned by the caller; null for a pair that does not exist.
    cTrackBase* CreateTrack(i32 mode, i32 attribute, bool alternative) const;

private:
    std::map<i32, std::map<i32, tCreator>> m_creators;
};
