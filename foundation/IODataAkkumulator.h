#pragma once
// Data blocks: the tagged, versioned byte strings in which image objects keep their private
// properties, collected in block sets (one per image) that a file writer stores and a reader hands
// back by tag.

#include "platform/wintypes.h"

#include <memory>
#include <vector>

struct SDataBlock {
    DWORD tag = 0;
    DWORD size = 0;
    DWORD version = 0;
    // Shared by every copy of the block record; freed with the last of them.
    std::shared_ptr<const BYTE[]> bytes;
};

// Tag, version and the same bytes.
bool operator==(const SDataBlock& a, const SDataBlock& b);

using CDataBlockArray = std::vector<SDataBlock>;
using CImageArray = std::vector<CDataBlockArray>;

// Block sets with a current set. Working on the current set while there is none (before the first
// AddBlockSet, or after NextBlockSet moved past the last set) raises std::out_of_range and changes
// nothing.
class CIODataAkkumulator {
public:
    CIODataAkkumulator() = default;
    CIODataAkkumulator(const CIODataAkkumulator&) = delete;
    CIODataAkkumulator& operator=(const CIODataAkkumulator&) = delete;
    virtual ~CIODataAkkumulator() = default;

    // Appends an empty set and makes it current.
    void AddBlockSet();
    // Inserts an empty set before the set at the index, or appends it for an index past the last set,
    // and makes it current.
    void InsertBlockSet(int32_t index);
    void FirstBlockSet() { m_current = 0; }
    // Moves on without a bound check: a reader calls it once per set it has consumed.
    void NextBlockSet() { ++m_current; }
    const CDataBlockArray& GetCurrentSet() const;
    int32_t GetCurrentIndex() const { return m_current; }
    int GetSetCount() const { return int(m_sets.size()); }

    // Appends a copy of the bytes to the current set; false for missing bytes of a non-empty block.
    bool AddBlock(DWORD tag, DWORD version, DWORD size, const BYTE* bytes);
    // The first block of the current set with the tag; the bytes stay the accumulator's. False, with
    // the outputs unchanged, when the set has no such block.
    bool GetBlock(DWORD tag, DWORD& version, DWORD& size, const BYTE*& bytes) const;
    // Moves the blocks with the tag from the set at the index to the end of the current set, in their
    // order; none for an index that names no set.
    void MoveBlocks(int32_t from, DWORD tag);
    // Back to the start: no sets, no current set.
    bool FreeBlocks();

private:
    CDataBlockArray& CurrentSet();

    int32_t m_current = -1;
    CImageArray m_sets;
};
