#include "engine/graphics/AlphaTexture.h"

#include "engine/core/ByteOrder.h"

#include "engine/core/cLog.h"
#include "engine/core/cStream.h"
#include "engine/graphics/ImageDecoding.h"
#include "engine/graphics/PvrDecoding.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The colour image may also be a PVR file, like any texture, under the same rules.
bool DecodeColorImage(const u8* data, u32 size, sImage* out)
{
    if (DecodeImage(data, size, out))
        return true;
    sPvrImage pvr;
    return DecodePvrTexture(data, size, &pvr) && IsAcceptedPvrShape(pvr) && TakePvrImageAsRgba(&pvr, out);
}
} // namespace

void ApplyAlphaMask(sImage* color, const sImage& mask)
{
    const u32 columns = std::min(color->width, mask.width);
    const u32 rows = std::min(color->height, mask.height);
    for (u32 y = 0; y < rows; ++y)
        for (u32 x = 0; x < columns; ++x)
        {
            const u8* m = mask.At(x, y);
            color->At(x, y)[3] = u8((m[0] + m[1] + m[2]) / 3);
        }
}

cTexture* LoadAlphaTexture(cStream* stream)
{
    if (!stream)
        return nullptr;
    std::vector<u8> bytes(stream->GetSize());
    stream->Seek(0, 0);
    bytes.resize(stream->Read(bytes.data(), u32(bytes.size())));
    const u32 size = u32(bytes.size());
    const i32 formatCode = GetRenderState().textureFormat.load();

    // The colour length comes from the file: it must fit before anything is read through it.
    const bool hasLength = size >= 4;
    const u32 colorSize = hasLength ? LoadU32Le(bytes.data()) : 0;
    const bool colorFits = hasLength && u64(colorSize) + 4 <= size;
    sImage color;
    if (!colorFits || !DecodeColorImage(bytes.data() + 4, colorSize, &color))
    {
        // The plain load path reports the damaged image and gives the empty texture; the compressed
        // path reports it the same way but gives no texture at all.
        std::unique_ptr<cTexture> texture(new cTexture(static_cast<cStream*>(nullptr), formatCode, true));
        if (formatCode == kTextureFormatDxt3)
            return nullptr;
        return texture.release();
    }

    // The mask follows the colour image and its own length field; when that does not fit, there is
    // no mask.
    sImage mask;
    const u64 maskStart = u64(colorSize) + 8;
    if (maskStart < size && DecodeImage(bytes.data() + maskStart, u32(size - maskStart), &mask))
        ApplyAlphaMask(&color, mask);
    return new cTexture(color, formatCode, kTexturePoolManaged);
}
