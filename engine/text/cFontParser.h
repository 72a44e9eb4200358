#pragma once

#include "engine/core/Types.h"
#include "engine/core/cXmlDispatcher.h"
#include "engine/text/cFontGlyph.h"

#include <string>
#include <vector>

class cXmlNode;

// Reads the "texture" and "symbol" children of a font's resource element into the font's texture
// name, glyph table and line height. Made on the stack for one element.
class cFontParser
{
public:
    // The table is cut or grown to exactly 256 entries and the height starts at 0.
    cFontParser(std::string* textureName, i32* maxHeight, std::vector<cFontGlyph>* glyphs);

    // Dispatches the element's children in document order; other names are ignored.
    void Parse(cXmlNode* element);

    void OnTexture(cXmlNode* node);
    // A symbol without "char" or "rect", or with a code outside 0..65535 (UTF-16 units), is
    // skipped with a warning: the table is indexed by the code.
    void OnSymbol(cXmlNode* node);

private:
    std::string* m_textureName;
    i32* m_maxHeight;
    std::vector<cFontGlyph>* m_glyphs;
    cXmlDispatcher m_dispatcher;
};
