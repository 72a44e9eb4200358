#include "engine/graphics/JpegDecoding.h"

#include "engine/core/cLog.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace
{
// Huffman coding spends at least one bit on the DC value of every 8 x 8 block, so a file of n bytes
// cannot code more than 8 n blocks of 64 pixels (arithmetic coding has no such floor).
constexpr u64 kMaxPixelsPerByte = 8 * 64;
// Progressive files may hold many scans; thousands of them are a way to burn time, not a picture.
constexpr int kMaxScans = 1000;
// What the library needs beyond the coefficients of the whole image: tables, row buffers.
constexpr u64 kWorkingMemory = 16u << 20;

struct sJpegErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

void KeepMessage(j_common_ptr info)
{
    sJpegErrors* errors = reinterpret_cast<sJpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
}

// The library must not return from a fatal error: unwind to the setjmp in DecodeJpegRows.
void OnJpegError(j_common_ptr info)
{
    KeepMessage(info);
    longjmp(reinterpret_cast<sJpegErrors*>(info->err)->jump, 1);
}

// A file that runs out early is padded with grey by the library; that is a damaged file here.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        OnJpegError(info);
}

void OnJpegProgress(j_common_ptr info)
{
    const j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans)
    {
        sJpegErrors* errors = reinterpret_cast<sJpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof(errors->message), "more than %d scans", kMaxScans);
        longjmp(errors->jump, 1);
    }
}

// Every object that outlives a longjmp is made by the caller: nothing with a destructor is created
// between the setjmp and the end of this function.
bool DecodeJpegRows(jpeg_decompress_struct* info, sJpegErrors* errors, jpeg_progress_mgr* progress,
                    const u8* data, u32 size, sImage* out)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    // Creation clears everything but the error manager.
    info->progress = progress;
    jpeg_mem_src(info, data, size);
    jpeg_read_header(info, TRUE);
    const u32 width = info->image_width;
    const u32 height = info->image_height;
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension)
    {
        std::snprintf(errors->message, sizeof(errors->message), "%ux%u pixels declared", width, height);
        return false;
    }
    if (!info->arith_code && u64(width) * height > u64(size) * kMaxPixelsPerByte)
    {
        std::snprintf(errors->message, sizeof(errors->message),
                      "%ux%u pixels declared, more than %u bytes of file can code", width, height, size);
        return false;
    }
    // The coefficients of every component, two bytes each, are the most the library keeps at once.
    u64 coefficients = 0;
    for (int c = 0; c < info->num_components; ++c)
    {
        const jpeg_component_info& component = info->comp_info[c];
        const u64 blocksWide = (u64(width) * component.h_samp_factor + 8u * info->max_h_samp_factor - 1) /
                               (8u * info->max_h_samp_factor);
        const u64 blocksHigh = (u64(height) * component.v_samp_factor + 8u * info->max_v_samp_factor - 1) /
                               (8u * info->max_v_samp_factor);
        coefficients += (blocksWide + 1) * (blocksHigh + 1) * 64 * 2;
    }
    info->mem->max_memory_to_use = long(coefficients + u64(width) * 4 * 16 + kWorkingMemory);

    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_width != width || info->output_height != height || info->output_components != 4)
    {
        std::snprintf(errors->message, sizeof(errors->message), "unexpected output layout");
        return false;
    }
    out->pixels.resize(size_t(width) * height * 4);
    while (info->output_scanline < height)
    {
        JSAMPROW rowPointer = out->pixels.data() + size_t(info->output_scanline) * width * 4;
        if (jpeg_read_scanlines(info, &rowPointer, 1) != 1)
        {
            std::snprintf(errors->message, sizeof(errors->message), "no data for row %u",
                          info->output_scanline);
            return false;
        }
    }
    jpeg_finish_decompress(info);
    out->width = width;
    out->height = height;
    return true;
}
} // namespace

bool IsJpegImage(const u8* data, u32 size)
{
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(const u8* data, u32 size, sImage* out)
{
    *out = sImage();
    if (!IsJpegImage(data, size))
        return false;
    jpeg_decompress_struct info = {};
    sJpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.emit_message = OnJpegMessage;
    errors.manager.output_message = KeepMessage;
    jpeg_progress_mgr progress = {};
    progress.progress_monitor = OnJpegProgress;
    const bool decoded = DecodeJpegRows(&info, &errors, &progress, data, size, out);
    jpeg_destroy_decompress(&info);
    if (decoded)
        return true;
    LOG_ERROR("JPEG image refused: %s", errors.message[0] ? errors.message : "the decoder could not start");
    *out = sImage();
    return false;
}
