// Arbitrary bytes as a tagged image file for the plug-in's readers: the description and the samples
// must be read or refused, never read out of bounds. The input's first four bytes are the size of the
// caller's sample buffer (up to 4 MiB), the rest is the file.

#include "platform/plugins/FileAdapterInterface.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" bool GetDescription(const char16_t* path, uint8_t** block);
extern "C" bool ReadImage(const char16_t* path, const uint8_t* block, uint16_t* palette, void* samples,
                          uint64_t sampleBytes);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const uint32_t sampleBytes =
        (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16) % (4u << 20);
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tiff-fuzz-" + std::to_string(::getpid()) + ".tif");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 4), std::streamsize(size - 4));
    const std::u16string name = path.u16string();
    uint8_t* block = nullptr;
    if (GetDescription(name.c_str(), &block))
        std::free(block);
    std::vector<uint16_t> palette(fileadapter::kReadPaletteBytes / 2);
    std::vector<uint8_t> samples(sampleBytes);
    ReadImage(name.c_str(), nullptr, palette.data(), samples.data(), samples.size());
    return 0;
}
