// Feeds arbitrary bytes to the two readers of containers, as real files: the container reader must
// read the sets and their image descriptions or refuse them, and the information file must list any
// payload under any tag it knows; neither may read out of bounds, loop, allocate without bound or throw
// out of a destructor.

#include "foundation/LErrorPtr.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/IOInfoFileWriter.h"
#include "imagemodel/files/IOXvkFileWriter.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Every tag with a section of its own, and one without.
constexpr std::array<DWORD, 13> kTags = {10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 200, 700, 1199};

std::filesystem::path ScratchFile(const char* extension) {
    return std::filesystem::temp_directory_path() / ("xvk-fuzz-" + std::to_string(::getpid()) + extension);
}

CString Name(const std::filesystem::path& path) {
    return CString::FromUtf8(path.string());
}

void ReadContainer(const uint8_t* data, size_t size) {
    const std::filesystem::path path = ScratchFile(".xvk");
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CIOXvkFileWriter reader;
    CIODataAkkumulator accumulator;
    if (!reader.Open(Name(path)) || !reader.ReadBlocks(accumulator))
        return;
    // Every image's description, read and judged as an experiment's Open does.
    accumulator.FirstBlockSet();
    for (int32_t set = 0; set < accumulator.GetSetCount(); ++set, accumulator.NextBlockSet()) {
        CNDImageDescription description;
        CString problem;
        if (description.ReadFromDataBlocks(accumulator, &problem))
            CNDMultiDimImage::WhyNotStorable(description);
    }
}

// The first byte picks the tag, the rest is the block's payload.
void ListBlock(const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    const std::filesystem::path path = ScratchFile("-listed.xvk");
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    accumulator.AddBlock(kTags[data[0] % kTags.size()], 2000, DWORD(size - 1), data + 1);
    accumulator.FirstBlockSet();
    CIOXvkFileWriter writer;
    if (!writer.Create(Name(path)))
        return;
    writer.WriteBlocks(accumulator);
    writer.Close(false);
    CIOInfoFileWriter listing([] { return std::tm{}; });
    if (listing.Create(Name(path)))
        listing.Close(true);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit([] {
        for (const char* extension : {".xvk", "-listed.xvk", "-listed.txt"})
            std::filesystem::remove(ScratchFile(extension));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ReadContainer(data, size);
    } catch (const CLErrorPtr&) {
        // A refused file is a correct answer.
    }
    ListBlock(data, size);
    return 0;
}
