/*
 * Keeps block sets in a vector, with an index naming the current one. Work on the current set goes
 * through GetCurrentSet, whose bound check raises when there is none. Records hold their bytes
 * through shared arrays, so moving a block between sets copies the record but not its bytes.
 */
#include "foundation/IODataAkkumulator.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

bool operator==(const SDataBlock& a, const SDataBlock& b) {
    if (a.tag != b.tag || a.version != b.version || a.size != b.size)
        return false;
    // Copies of one record share their array and need no byte comparison.
    if (a.size == 0 || a.bytes == b.bytes)
        return true;
    return a.bytes && b.bytes && std::equal(a.bytes.get(), a.bytes.get() + a.size, b.bytes.get());
}

void CIODataAkkumulator::AddBlockSet() {
    m_sets.emplace_back();
    ++m_current;
}

void CIODataAkkumulator::InsertBlockSet(int32_t index) {
    // With two sets, -5 becomes 0 and 9 becomes 2, the append position.
    m_current = std::clamp(index, 0, GetSetCount());
    m_sets.insert(m_sets.begin() + m_current, CDataBlockArray{});
}

void CIODataAkkumulator::MoveBlocks(int32_t from, DWORD tag) {
    CDataBlockArray& target = CurrentSet();
    // The current set is refused as a source, since appending to the vector being walked could
    // invalidate its iterators.
    if (from < 0 || from >= GetSetCount() || from == m_current)
        return;
    CDataBlockArray& source = m_sets[size_t(from)];
    const auto tagged = [tag](const SDataBlock& block) { return block.tag == tag; };
    std::copy_if(source.begin(), source.end(), std::back_inserter(target), tagged);
    source.erase(std::remove_if(source.begin(), source.end(), tagged), source.end());
}

const CDataBlockArray& CIODataAkkumulator::GetCurrentSet() const {
    if (m_current < 0 || m_current >= GetSetCount())
        throw std::out_of_range("no current block set");
    return m_sets[size_t(m_current)];
}

CDataBlockArray& CIODataAkkumulator::CurrentSet() {
    return const_cast<CDataBlockArray&>(std::as_const(*this).GetCurrentSet());
}

bool CIODataAkkumulator::AddBlock(DWORD tag, DWORD version, DWORD size, const BYTE* bytes) {
    CDataBlockArray& set = CurrentSet();
    if (size > 0 && bytes == nullptr)
        return false;
    auto copy = std::make_shared<BYTE[]>(size);
    std::copy(bytes, bytes + size, copy.get());
    set.push_back(SDataBlock{tag, size, version, std::move(copy)});
    return true;
}

bool CIODataAkkumulator::GetBlock(DWORD tag, DWORD& version, DWORD& size, const BYTE*& bytes) const {
    const CDataBlockArray& set = GetCurrentSet();
    const auto found =
        std::find_if(set.begin(), set.end(), [tag](const SDataBlock& block) { return block.tag == tag; });
    if (found == set.end())
        return false;
    version = found->version;
    size = found->size;
    // The array belongs to the record, so the pointer survives growth of the set but not the end
    // of the last record sharing it.
    bytes = found->bytes.get();
    return true;
}

bool CIODataAkkumulator::FreeBlocks() {
    m_sets.clear();
    m_current = -1;
    return true;
}
