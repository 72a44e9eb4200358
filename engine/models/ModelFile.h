#pragma once

#include "engine/core/Types.h"
#include "engine/models/ModelData.h"

#include <cstddef>
#include <string>

class cStream;

// Reads a whole model file. Every count is checked against the bytes that remain before anything
// is allocated, and every cross reference once: the vertex format, indices against the vertex
// count, subsets against the index list, skin influences, channel key lists, morph frames and the
// sprite-sheet layout. A model that cannot be drawn safely is refused with an error line naming
// it; out is then left untouched. Pieces that can be dropped without harm to the rest (a channel
// key list of the wrong length, a morph stream that does not fit, a sprite sheet without columns)
// are dropped with a warning.
bool ReadModelData(const u8* bytes, size_t size, const std::string& name, sModelData* out);

// Appends the model in file layout. False when the stream took fewer bytes than written.
bool WriteModelData(cStream& out, const sModelData& data);
