/*
 * Checks the caller's raster, then encodes it along one of two paths. Two bytes per pixel go
 * through the 12-bit codec, which builds the whole stream in memory before a file is opened; the
 * other depths are fed to libjpeg row by row, straight into the open file. Both paths find their
 * rows through SRasterLayout and SourceRow, so the vertical flip is decided in one place. Both
 * also write through WriteFile, which removes the file again when anything fails.
 */
#include "foundation/JPGSupport.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmjpeg/djcparam.h"
#include "dcmtk/dcmjpeg/djeijg12.h"

namespace {

constexpr int kQuality = 90;

// The caller's raster and the order in which its rows become image rows.
struct SRasterLayout {
    int width;
    int height;
    int bytesPerPixel;
    size_t stride;
    const unsigned char* pixels;
    bool topDown;
};

const unsigned char* SourceRow(const SRasterLayout& layout, int imageRow) {
    // In a bottom-up raster of height 4, image row 0 reads buffer row 3 and image row 3 reads
    // buffer row 0.
    const int bufferRow = layout.topDown ? imageRow : layout.height - 1 - imageRow;
    return layout.pixels + layout.stride * static_cast<size_t>(bufferRow);
}

// Grey rows are copied; blue-green-red(-pad) pixels become red-green-blue.
void FillRow8(const SRasterLayout& layout, int imageRow, JSAMPLE* out) {
    const unsigned char* source = SourceRow(layout, imageRow);
    if (layout.bytesPerPixel == 1) {
        std::memcpy(out, source, static_cast<size_t>(layout.width));
        return;
    }
    // The source advances by the full pixel size, so the fourth byte of a padded pixel is stepped
    // over while the output stays at three bytes.
    for (int x = 0; x < layout.width; ++x, source += layout.bytesPerPixel, out += 3) {
        out[0] = source[2];
        out[1] = source[1];
        out[2] = source[0];
    }
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, and
// JumpOutOfLibrary casts that pointer to the whole trap.
struct SErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default handler ends the process. The
// jump turns a library error into a false result of Compress8.
void JumpOutOfLibrary(j_common_ptr info) {
    std::longjmp(reinterpret_cast<SErrorTrap*>(info->err)->jump, 1);
}

// Kept free of objects with destructors: a library error longjmps from inside any of the calls below
// back to the setjmp, and nothing on the way may need unwinding.
bool Compress8(std::FILE* file, const SRasterLayout& layout) {
    jpeg_compress_struct info{};
    SErrorTrap trap{};
    // jpeg_std_error fills in every handler, so the replacement of error_exit has to come after
    // it.
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpOutOfLibrary;
    // Set before the compressor is created, because creation can already fail. The zeroed info
    // lets jpeg_destroy_compress run even then.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    const bool grey = layout.bytesPerPixel == 1;
    info.image_width = static_cast<JDIMENSION>(layout.width);
    info.image_height = static_cast<JDIMENSION>(layout.height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, which must therefore be set first.
    jpeg_set_defaults(&info);
    if (grey)
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    info.write_JFIF_header = TRUE;
    jpeg_set_quality(&info, kQuality, FALSE);
    jpeg_start_compress(&info, TRUE);
    // The row comes from the library's image pool, so destroying the compressor frees it on the
    // error path too. A vector here would break the rule about destructors.
    JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            static_cast<JDIMENSION>(layout.width * info.input_components), 1);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        FillRow8(layout, static_cast<int>(info.next_scanline), row[0]);
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The file exists only when write succeeded and it was closed cleanly.
template <class Writer> bool WriteFile(const char* path, Writer write) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = write(file);
    // Closing flushes buffered data and can fail on a full disk, so its result counts as much as
    // that of the writer.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    std::remove(path);
    return false;
}

// 16-bit little-endian grey reduced to its top 12 bits, in image row order.
std::vector<Uint16> Samples12(const SRasterLayout& layout) {
    std::vector<Uint16> samples;
    samples.reserve(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        const unsigned char* source = SourceRow(layout, y);
        // The bytes 0x34 0x12 form 0x1234, and the shift drops the lowest four bits to give 0x123.
        for (int x = 0; x < layout.width; ++x, source += 2)
            samples.push_back(static_cast<Uint16>((source[0] | source[1] << 8) >> 4));
    }
    return samples;
}

// The 12-bit codec pads its JFIF stream to an even length; the file ends at the end-of-image marker.
size_t LengthToEndOfImage(const Uint8* stream, size_t length) {
    while (length >= 2 && !(stream[length - 2] == 0xFF && stream[length - 1] == 0xD9))
        --length;
    return length;
}

bool Encode12(const SRasterLayout& layout, std::vector<unsigned char>& file) {
    // The codec takes 16-bit dimensions; a width of 65536 would wrap to 0 in the casts below.
    if (layout.width > 0xFFFF || layout.height > 0xFFFF)
        return false;
    std::vector<Uint16> samples = Samples12(layout);
    const DJCodecParameter parameters(ECC_monochrome, EDC_photometricInterpretation, EUC_never, EPC_default);
    DJCompressIJG12Bit encoder(parameters, EJM_sequential, kQuality);
    Uint8* stream = nullptr;
    Uint32 length = 0;
    const OFCondition result =
        encoder.encode(static_cast<Uint16>(layout.width), static_cast<Uint16>(layout.height), EPI_Monochrome2,
                       1, samples.data(), stream, length);
    // Takes ownership before the result is examined, so the buffer is freed on the failure return
    // as well.
    const std::unique_ptr<Uint8[]> owned(stream);
    if (result.bad() || stream == nullptr)
        return false;
    file.assign(stream, stream + LengthToEndOfImage(stream, length));
    return true;
}

} // namespace

bool CJPGSupport::WriteJPEG(const char* path, int width, int height, const void* pixels, int bytesPerPixel,
                            int stride, bool topDown) {
    if (path == nullptr || width < 1 || height < 1 || pixels == nullptr || bytesPerPixel < 1 ||
        bytesPerPixel > 4 || stride < 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    const SRasterLayout layout{width,
                               height,
                               bytesPerPixel,
                               stride == 0 ? rowBytes : static_cast<size_t>(stride),
                               static_cast<const unsigned char*>(pixels),
                               topDown};
    // The 8-bit path truncates an existing file at the path before encoding begins. The 12-bit
    // path below opens it only after encoding has succeeded, so a codec failure leaves an existing
    // file untouched.
    if (bytesPerPixel != 2)
        return WriteFile(path, [&layout](std::FILE* file) { return Compress8(file, layout); });
    std::vector<unsigned char> bytes;
    return Encode12(layout, bytes) && WriteFile(path, [&bytes](std::FILE* file) {
               return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
           });
}
