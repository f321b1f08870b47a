#pragma once
// What a saved experiment's container holds, read as the program reads it.

#include "foundation/IODataAkkumulator.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/IOXvkFileWriter.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace quorvel_testing {

// The image descriptions of a saved container, one per image.
inline std::vector<std::unique_ptr<CNDImageDescription>>
ContainerDescriptions(const std::filesystem::path& file) {
    std::vector<std::unique_ptr<CNDImageDescription>> descriptions;
    CIOXvkFileWriter reader;
    CIODataAkkumulator blocks;
    if (!reader.Open(CString(file.wstring())))
        return descriptions;
    const bool read = reader.ReadBlocks(blocks);
    reader.Close(false);
    if (!read)
        return descriptions;
    blocks.FirstBlockSet();
    for (int32_t set = 0; set < blocks.GetSetCount(); ++set, blocks.NextBlockSet()) {
        auto description = std::make_unique<CNDImageDescription>();
        if (description->ReadFromDataBlocks(blocks))
            descriptions.push_back(std::move(description));
    }
    return descriptions;
}

} // namespace quorvel_testing
