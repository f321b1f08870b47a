#pragma once
// The raster along one dimension of an image: the first pixel index and the number of pixels.

#include "platform/wintypes.h"

#include <cstdint>

class CArchive;

class CPSRasterDescription {
public:
    int32_t GetStart() const { return m_start; }
    int32_t GetCount() const { return m_count; }
    void SetStart(int32_t start) { m_start = start; }
    void SetCount(int32_t count) { m_count = count; }
    int32_t GetFirst() const { return m_start; }
    int64_t GetLast() const { return int64_t(m_start) + m_count - 1; }

    // Version 1, start, count. Loading ignores another version; a negative count raises 0x2000000D.
    void Serialize(CArchive& archive);

private:
    int32_t m_start = 0;
    int32_t m_count = 0;
};
