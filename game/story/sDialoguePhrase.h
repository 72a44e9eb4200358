#pragma once

#include <string>

// One phrase of a dialogue: who says it and what, in the speaking order of its dialogue.
struct sDialoguePhrase
{
    std::string speaker;
    std::u16string text;
};
