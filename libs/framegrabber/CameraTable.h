#pragma once
// The table of camera definitions: records in use first, then unused ones up to the capacity, which
// grows by 20 when a definition is added to a full table. One record may be the current camera.

#include "libs/framegrabber/CameraRecord.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pellix {

class CameraTable {
public:
    static constexpr size_t kInitialCapacity = 500;
    static constexpr size_t kMinimumCapacity = 20;
    static constexpr size_t kGrowth = 20;

    explicit CameraTable(size_t capacity = kInitialCapacity);

    size_t Capacity() const { return m_records.size(); }
    size_t Count() const { return m_count; }
    const CameraRecord& At(size_t index) const { return m_records.at(index); }

    // The first record in use of that name, letter case ignored; null when none.
    CameraRecord* Find(std::string_view name);
    // Counts the next record, growing the table when it is full, and returns it.
    CameraRecord& Append(CameraRecord record);
    // The first record not in use, null when the table is full.
    CameraRecord* NextUnused();

    void MakeCurrent(const CameraRecord& record);
    CameraRecord* Current();

private:
    std::vector<CameraRecord> m_records;
    size_t m_count = 0;
    std::optional<size_t> m_current;
};

} // namespace pellix
