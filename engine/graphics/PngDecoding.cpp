#include "engine/graphics/PngDecoding.h"

#include "engine/core/cLog.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace
{
// Deflate never expands data more than about 1032 to 1: raw image data beyond that ratio of the
// whole file cannot be in it, whatever the header says.
constexpr u64 kMaxInflateRatio = 1040;
// Ancillary chunks (text, colour profiles) are small; a larger one is a lie or an attack.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

struct sPngInput
{
    const u8* data = nullptr;
    u32 size = 0;
    u32 position = 0;
    char error[160] = {};
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    sPngInput* input = static_cast<sPngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->position)
        png_error(png, "the file ends inside a chunk");
    std::memcpy(out, input->data + input->position, length);
    input->position += u32(length);
}

// libpng must not return from its error handler: the message is kept and the decode unwinds to the
// setjmp in DecodePngRows.
void OnPngError(png_structp png, png_const_charp message)
{
    sPngInput* input = static_cast<sPngInput*>(png_get_error_ptr(png));
    std::snprintf(input->error, sizeof(input->error), "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Every object that outlives a longjmp is made by the caller: nothing with a destructor is created
// between the setjmp and the end of this function.
bool DecodePngRows(png_structp png, png_infop info, sPngInput* input, sImage* out,
                   std::vector<png_bytep>* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_read_fn(png, input, ReadPngBytes);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const u64 rawBytes = u64(height) * (1 + png_get_rowbytes(png, info));
    if (rawBytes > u64(input->size) * kMaxInflateRatio)
    {
        std::snprintf(input->error, sizeof(input->error),
                      "%ux%u pixels declared, more than %u bytes of file can hold", unsigned(width),
                      unsigned(height), unsigned(input->size));
        return false;
    }

    // Whatever the file holds arrives as 8-bit R, G, B, A.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4)
    {
        std::snprintf(input->error, sizeof(input->error), "unexpected row layout after conversion");
        return false;
    }

    out->pixels.resize(size_t(width) * height * 4);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = out->pixels.data() + size_t(y) * width * 4;
    png_read_image(png, rows->data());
    out->width = width;
    out->height = height;
    return true;
}
} // namespace

bool IsPngImage(const u8* data, u32 size)
{
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool DecodePng(const u8* data, u32 size, sImage* out)
{
    *out = sImage();
    if (!IsPngImage(data, size))
        return false;
    sPngInput input;
    input.data = data;
    input.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    const bool decoded = info && DecodePngRows(png, info, &input, out, &rows);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (decoded)
        return true;
    LOG_ERROR("PNG image refused: %s", input.error[0] ? input.error : "the decoder could not start");
    *out = sImage();
    return false;
}
