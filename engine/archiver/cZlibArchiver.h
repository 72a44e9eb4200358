#pragma once

#include "engine/archiver/cArchiverMethod.h"

// The "Zlib" method. Stored form: the u32 little-endian size of the plain bytes,
// followed by one zlib stream of all of them.
class cZlibArchiver : public cArchiverMethod
{
public:
    const char* GetName() const override;
    bool Compress(cStream* in, cMemoryStream* out) override;
    bool Uncompress(cStream* in, cMemoryStream* out, const std::string& item) override;

    // Deflate cannot expand data by more than this factor (a 258-byte match in two
    // bits); a stored size beyond it is a lie and is refused before allocating.
    static constexpr unsigned kMaxExpansion = 1032;
};
