/*
 * Keeps header and payload in one block that Rebuild alone replaces. The new block is complete
 * before it is swapped in, so a refused or failed allocation leaves the old contents usable.
 */
#include "store/base/DataBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace KetraVessamo {

CDataBuffer::CDataBuffer(LONG headerLength) {
    Rebuild(std::max<LONG>(headerLength, 0), 0);
}

CDataBuffer::CDataBuffer(const CDataBuffer& other) {
    *this = other;
}

CDataBuffer& CDataBuffer::operator=(const CDataBuffer& other) {
    if (this == &other)
        return *this;
    if (!Rebuild(other.m_headerLength, other.m_length))
        throw std::bad_alloc();
    std::memcpy(GetBuffer(), other.GetBuffer(), size_t(m_length));
    return *this;
}

CDataBuffer::~CDataBuffer() = default;

bool CDataBuffer::Alloc(LONG length) {
    return Rebuild(m_headerLength, length);
}

bool CDataBuffer::FillBuffer(const CDataBuffer& other) {
    // Without this, Alloc would discard the very payload to be copied.
    if (this == &other)
        return true;
    if (!Alloc(other.m_length))
        return false;
    std::memcpy(GetBuffer(), other.GetBuffer(), size_t(m_length));
    return true;
}

bool CDataBuffer::Rebuild(LONG headerLength, LONG length) {
    constexpr int64_t kLargestBlock = std::numeric_limits<LONG>::max();
    // Summed in 64 bits, so a length near the LONG limit cannot overflow before the comparison.
    if (length < 0 || int64_t(headerLength) + length + 1 > kLargestBlock)
        return false;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size_t(headerLength) + size_t(length) + 1]);
    if (!block)
        return false;
    // Growing a header from 8 to 12 bytes keeps 8 and zeroes 4; a first block has nothing to keep.
    const LONG keptHeader = m_block ? std::min(headerLength, m_headerLength) : 0;
    if (keptHeader > 0)
        std::memcpy(block.get(), m_block.get(), size_t(keptHeader));
    std::memset(block.get() + keptHeader, 0, size_t(headerLength - keptHeader));
    block[size_t(headerLength) + size_t(length)] = 0;
    m_block = std::move(block);
    m_headerLength = headerLength;
    m_length = length;
    return true;
}

} // namespace KetraVessamo
