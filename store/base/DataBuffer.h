#pragma once
// One byte block made of a fixed header (12 bytes for wire frames, 8 for file records, 0 by default),
// the payload and one spare zero byte. Resizing keeps the header bytes and discards the payload.

#include "platform/wintypes.h"
#include "store/base/VessamoExport.h"

#include <memory>

namespace KetraVessamo {

class VESSAMO_BASE_API CDataBuffer {
public:
    explicit CDataBuffer(LONG headerLength = 0);
    // Copies take the header length and the payload, not the header bytes; std::bad_alloc when the
    // memory is exhausted.
    CDataBuffer(const CDataBuffer& other);
    CDataBuffer& operator=(const CDataBuffer& other);
    ~CDataBuffer();

    // A new block with the old header bytes and an undefined payload of length bytes; false (and the
    // block unchanged) for a negative length or one the block cannot hold.
    bool Alloc(LONG length);
    bool FillBuffer(const CDataBuffer& other);
    void FreeBuffer() { Alloc(0); }

    BYTE* GetBuffer() { return m_block.get() + m_headerLength; }
    const BYTE* GetBuffer() const { return m_block.get() + m_headerLength; }
    BYTE* GetHeaderAndBuffer() { return m_block.get(); }
    const BYTE* GetHeaderAndBuffer() const { return m_block.get(); }
    LONG GetLength() const { return m_length; }
    LONG GetHeaderLength() const { return m_headerLength; }

private:
    // Sets the header length, keeping as many of the current header bytes as fit and zeroing the rest.
    bool Rebuild(LONG headerLength, LONG length);

    std::unique_ptr<BYTE[]> m_block;
    LONG m_length = 0;
    LONG m_headerLength = 0;
};

} // namespace KetraVessamo
