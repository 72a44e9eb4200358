/*
 * Builds a table from mode to attribute to creator function and answers lookups from it; the
 * constructor expands two integer sequences, which instantiates all 189 track classes here.
 */
#include "engine/particles/cTrackFactory.h"

#include "engine/particles/cTrack.h"

#include <utility>

namespace
{
template <int kMode, int kAttribute> cTrackBase* CreateTrack(bool alternative)
{
    return new tTrackOf<kMode, kAttribute>(alternative);
}

// Fills one attribute's entry under every mode: for attribute 11 it sets creators[0][11] to
// creators[8][11].
template <int kAttribute, int... kModes>
void RegisterModes(std::map<i32, std::map<i32, cTrackFactory::tCreator>>& creators,
                   std::integer_sequence<int, kModes...>)
{
    ((creators[kModes][kAttribute] = &CreateTrack<kModes, kAttribute>), ...);
}

template <int... kAttributes>
void RegisterAll(std::map<i32, std::map<i32, cTrackFactory::tCreator>>& creators,
                 std::integer_sequence<int, kAttributes...>)
{
    (RegisterModes<kAttributes>(creators, std::make_integer_sequence<int, cTrackBase::kModeCount>()), ...);
}
} // namespace

cTrackFactory::cTrackFactory()
{
    // Vectors and their axes first, then the rest.
    RegisterAll(m_creators, std::integer_sequence<int, 0, 11, 12, 13, 1, 14, 15, 16, 2, 17, 18, 19, 3, 4, 5,
                                                  6, 7, 8, 9, 10, 20>());
}

cTrackBase* cTrackFactory::CreateTrack(i32 mode, i32 attribute, bool alternative) const
{
    // find leaves the table unchanged, where operator[] would insert an empty entry for an unknown
    // mode and does not compile in a const method.
    const auto byMode = m_creators.find(mode);
    if (byMode == m_creators.end())
        return nullptr;
    const auto byAttribute = byMode->second.find(attribute);
    if (byAttribute == byMode->second.end())
        return nullptr;
    return byAttribute->second(alternative);
}
