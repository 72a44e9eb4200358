#pragma once

#include <string>
#include <vector>

class cSceneObject;

// The hidden items of a location that share one display text, in template order.
struct sIspyGroup
{
    std::u16string text;
    std::vector<cSceneObject*> items;
};
