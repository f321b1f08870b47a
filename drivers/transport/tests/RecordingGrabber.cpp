/*
 * Keeps a block of memory with guard bytes at both ends and installs itself as the shared grabber
 * from construction to destruction.
 */
#include "drivers/transport/tests/RecordingGrabber.h"

#include <algorithm>

CRecordingGrabber::CRecordingGrabber(size_t memoryBytes) : m_bytes(memoryBytes + 2 * kGuardBytes, 0) {
    std::fill_n(m_bytes.begin(), kGuardBytes, kGuardByte);
    std::fill_n(m_bytes.end() - kGuardBytes, kGuardBytes, kGuardByte);
    CSharedGrabber::Instance().Install(this);
}

CRecordingGrabber::~CRecordingGrabber() {
    // Leaves no grabber installed, whatever was there before, so two recorders should not live at
    // the same time.
    CSharedGrabber::Instance().Install(nullptr);
}

void CRecordingGrabber::SetFormat(int width, int height) {
    calls.push_back("SetFormat " + std::to_string(width) + " " + std::to_string(height));
}

WORD CRecordingGrabber::WordAt(size_t offset) const {
    // The offset counts from behind the leading guard and is not checked against the size.
    const BYTE* at = m_bytes.data() + kGuardBytes + offset;
    return WORD(at[0] | (at[1] << 8));
}

std::vector<size_t> CRecordingGrabber::WrittenOffsets() const {
    std::vector<size_t> offsets;
    for (size_t i = kGuardBytes; i < m_bytes.size() - kGuardBytes; ++i)
        if (m_bytes[i])
            offsets.push_back(i - kGuardBytes);
    return offsets;
}

bool CRecordingGrabber::GuardsIntact() const {
    const auto intact = [](auto first, auto last) {
        return std::all_of(first, last, [](BYTE b) { return b == kGuardByte; });
    };
    return intact(m_bytes.begin(), m_bytes.begin() + kGuardBytes) &&
           intact(m_bytes.end() - kGuardBytes, m_bytes.end());
}
