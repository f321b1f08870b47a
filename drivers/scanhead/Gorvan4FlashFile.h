#pragma once
// The Gorvan4 controller's flash blocks, kept in the calibration data file ("Calibration Data/
// Calibration.bin" under the data folder): an array of 4-byte little-endian cells, each an integer or a
// float, with blocks chained from cell 0. A block is a header of three cells (identity, length in cells
// with the header, version) and its data cells; identity -1 ends the chain. Every block lies inside
// the 65536 cells a 16-bit index reaches. A file that could not be opened reads as empty and refuses
// writes.

#include "drivers/scanhead/core/KorvathCtrlV1.h"
#include "platform/classlib/CString.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>

class CGorvan4FlashFile {
public:
    static constexpr uint32_t kCells = 0x10000;
    static constexpr LONG kHeaderCells = 3;

    // The file below the data folder.
    static std::filesystem::path DefaultPath();

    // Opens for reading and writing, created when missing and never truncated; false when it cannot.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const;

    // A cell beyond the end of the file, or of a file that is not open, reads -1 (0.0).
    int32_t ReadInt(uint32_t cell) const;
    float ReadFloat(uint32_t cell) const;

    // The block's data cells into the items by their kinds; false when there is none.
    bool ReadBlock(int16_t identity, int16_t count, int16_t version,
                   std::span<UDT_FLASHDATASTRUCT_VARIABLE> items) const;
    // Overwrites the block's data cells, or appends the block where the chain ends, followed by an end
    // header. False when the chain breaks first or the block would leave the cells; 0x20000003 with the
    // path when the file cannot be written.
    bool WriteBlock(int16_t identity, int16_t count, int16_t version,
                    std::span<const UDT_FLASHDATASTRUCT_VARIABLE> items);

private:
    struct SFound {
        bool found = false;
        // The block's first cell, or where the chain ends.
        uint32_t cell = 0;
    };
    // nullopt when the chain breaks (a length below the header's, or one that leaves the cells).
    std::optional<SFound> Find(int16_t identity, int16_t count, int16_t version) const;
    std::optional<int32_t> ReadCell(uint32_t cell) const;
    void WriteCell(uint32_t cell, int32_t bits);
    void WriteItem(uint32_t cell, const UDT_FLASHDATASTRUCT_VARIABLE& item);

    mutable std::recursive_mutex m_lock;
    mutable std::fstream m_file;
    std::filesystem::path m_path;
};
