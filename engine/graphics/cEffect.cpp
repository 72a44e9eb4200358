/*
 * Answers both lookups with this effect and a null handle, so IsValid fails.
 */
#include "engine/graphics/cEffect.h"

cEffectParameter cEffect::GetParameter(const std::string& name) const
{
    return cEffectParameter{this, nullptr};
}

cEffectParameter cEffect::GetPassAnnotation(u32 pass, const std::string& name) const
{
    return cEffectParameter{this, nullptr};
}
