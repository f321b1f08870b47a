#pragma once
// The register protocol of the state-machine board on a digital I/O port: complete bus cycles over
// the 16 data lines and the control lines (bit 0 sub-address, bit 1 data, bit 2 strobe, bit 3 read),
// each waiting for the board's busy line (status bit 7) to clear. A wait that outlasts its time limit
// sets the process-wide board-failed latch: from then on every wait of every board fails at once.

#include "drivers/transport/core/PIODevice.h"
#include "platform/classlib/CString.h"

#include <span>

class CStateMachineBus {
public:
    CStateMachineBus(IDrvPIODevice& port, LONG timeoutMs, const CString& deviceName)
        : m_port(port), m_timeoutMs(timeoutMs), m_deviceName(deviceName) {}

    void SelectRegister(WORD reg);
    void WriteRegister(WORD value);
    WORD ReadRegister();
    void SetSubAddress(WORD address);
    void ResetBoard();
    // Select the register, then read it.
    WORD ReadRegisterOf(WORD reg);
    // Select the register, then write it.
    void WriteRegisterOf(WORD reg, WORD value);
    void WriteRam(WORD bank, LONG start, std::span<const WORD> words);
    void WriteDirect(WORD bank, WORD address, WORD value);
    void WriteIndexed(WORD reg, WORD index, WORD value);
    // The register-14 form of an indexed write, which reads the status after each of its waits.
    void WriteIndexedWithStatus(WORD reg, WORD index, WORD value);

    // Throws 0x20002230 with the device name once the latch is set or the busy line outlasts the limit.
    void WaitReady();
    static bool HasBoardFailed();

private:
    // One strobed cycle: control, data, control with strobe, wait, control again.
    void Cycle(BYTE control, WORD data);

    IDrvPIODevice& m_port;
    LONG m_timeoutMs;
    const CString& m_deviceName;
};
