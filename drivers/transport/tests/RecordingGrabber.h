#pragma once
// A frame grabber for the generation-2 board's tests: installed as the process's grabber while it
// lives, it records the calls it gets and has a frame memory with guard bytes on both sides.

#include "drivers/transport/StateMachineGrabber.h"

#include <string>
#include <vector>

class CRecordingGrabber : public IStateMachineGrabber {
public:
    static constexpr size_t kGuardBytes = 64;
    static constexpr BYTE kGuardByte = 0xA5;

    explicit CRecordingGrabber(size_t memoryBytes = size_t(4) << 20);
    ~CRecordingGrabber() override;
    CRecordingGrabber(const CRecordingGrabber&) = delete;
    CRecordingGrabber& operator=(const CRecordingGrabber&) = delete;

    // "SetFormat <width> <height>", "Enable", "Disable".
    void SetFormat(int width, int height) override;
    void EnableAcquisition() override { calls.push_back("Enable"); }
    void DisableAcquisition() override { calls.push_back("Disable"); }
    // Null once the memory is withdrawn, as when no grabber device is open.
    BYTE* GetMemory() override { return withdrawn ? nullptr : m_bytes.data() + kGuardBytes; }

    // The little-endian word at that offset of the frame memory.
    WORD WordAt(size_t offset) const;
    // The offsets of the memory's non-zero bytes, whatever wrote them.
    std::vector<size_t> WrittenOffsets() const;
    bool GuardsIntact() const;

    std::vector<std::string> calls;
    bool withdrawn = false;

private:
    std::vector<BYTE> m_bytes;
};
