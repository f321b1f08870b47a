/*
 * Passes the calls of all boards to one grabber under one lock, so that format changes,
 * acquisition and frame-memory writes do not interleave. The format last sent is remembered: it
 * spares repeated SetFormat calls and bounds what MarkLineEnds may write, so UpdateFormat has to
 * come first.
 */
#include "drivers/transport/StateMachineGrabber.h"

#include "libs/framegrabber/Pellix.h"

namespace {

// The frame-grabber library, whose calls do nothing while no device is open.
class CLibraryGrabber : public IStateMachineGrabber {
public:
    void SetFormat(int width, int height) override { fnPellixSetFormat(width, height); }
    void EnableAcquisition() override { fnPellixEnabAcq(); }
    void DisableAcquisition() override { fnPellixDisabAcq(); }
    BYTE* GetMemory() override { return fnPellixGetMemoryPtr(); }
};

IStateMachineGrabber& LibraryGrabber() {
    static CLibraryGrabber grabber;
    return grabber;
}

} // namespace

CSharedGrabber& CSharedGrabber::Instance() {
    static CSharedGrabber shared;
    return shared;
}

CSharedGrabber::CSharedGrabber() : m_grabber(&LibraryGrabber()) {}

void CSharedGrabber::Install(IStateMachineGrabber* grabber) {
    std::lock_guard lock(m_lock);
    m_grabber = grabber ? grabber : &LibraryGrabber();
    // Zero by zero means no format sent, so the next real format reaches the new grabber even if
    // its size is unchanged.
    m_width = 0;
    m_height = 0;
}

void CSharedGrabber::UpdateFormat(LONG width, LONG height) {
    std::lock_guard lock(m_lock);
    if (width == m_width && height == m_height)
        return;
    m_grabber->SetFormat(width, height);
    // Remembered only after SetFormat returns, so a call that throws is repeated next time.
    m_width = width;
    m_height = height;
}

void CSharedGrabber::EnableAcquisition() {
    std::lock_guard lock(m_lock);
    m_grabber->EnableAcquisition();
}

void CSharedGrabber::DisableAcquisition() {
    std::lock_guard lock(m_lock);
    m_grabber->DisableAcquisition();
}

void CSharedGrabber::MarkLineEnds(size_t lineBytes, LONG lines, WORD word) {
    std::lock_guard lock(m_lock);
    BYTE* memory = m_grabber->GetMemory();
    // One byte per sample: the memory of a format is its width times its height.
    const size_t memoryBytes = size_t(m_width) * size_t(m_height);
    if (!memory || lineBytes < sizeof(WORD))
        return;
    // The word goes in low byte first. With a 1024 x 4 format and 1024-byte lines, ten requested
    // lines stop after four, as 5120 exceeds 4096.
    for (size_t end = lineBytes; lines > 0 && end <= memoryBytes; end += lineBytes, --lines) {
        memory[end - 2] = BYTE(word & 0xFF);
        memory[end - 1] = BYTE(word >> 8);
    }
}
