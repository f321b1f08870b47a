#pragma once
// The scan-electronics board on the far side of the three ports: it decodes the control lines into
// register cycles, keeps its RAM banks, indexed outputs and registers, shifts the serial DAC and
// motor lines of register 4, and records what it took for the tests.

#include "platform/plugins/Pio24Interface.h"

#include <array>
#include <mutex>
#include <vector>

namespace platform::plugins {

class SimulatedPio24Board {
public:
    static SimulatedPio24Board& Instance();

    SimulatedPio24Board();

    HRESULT Open();
    void Close();
    BYTE ReadPort(LONG port);
    void WritePort(LONG port, BYTE value);

    void Reset();
    void SetIdentification(LONG bits);
    void SetStatus(LONG status);
    void SetBusyStuck(bool stuck);
    void SetDataLatch(WORD word);
    ULONG GetPortCallCount();
    Pio24PortCall GetPortCall(ULONG index);
    void FailNextOpen(HRESULT result);
    void SetMotorReference(LONG motor, LONG position, LONG width);
    LONG GetMotorPosition(LONG motor);
    ULONG GetWriteCount();
    Pio24RegisterWrite GetWrite(ULONG index);
    ULONG GetDacWordCount();
    LONG GetDacWord(ULONG index);
    void ClearLog();
    LONG GetRamWord(LONG bank, LONG address);
    LONG GetRamExtent(LONG bank);
    LONG GetIndexedOutput(LONG reg, LONG output);
    LONG GetRegister(LONG reg);
    LONG GetOpenCount();

    static constexpr int kRamWords = 65536;
    static constexpr int kOutputs = 64;
    static constexpr int kMotors = 32;

private:
    struct Motor {
        LONG position = 0;
        LONG referenceAt = 0;
        LONG referenceWidth = 0;
    };

    void ResetLocked();
    void Strobe(BYTE control);
    void WriteRegister(LONG reg, LONG value);
    LONG ReadRegister(LONG reg);
    // The serial lines of control register A, on each change of the register.
    void ShiftSerialLines(LONG previous, LONG value);
    bool SelectedMotorAtReference() const;

    std::mutex m_lock;
    // Bus state.
    BYTE m_portA = 0;
    BYTE m_portB = 0;
    BYTE m_control = 0;
    WORD m_readLatch = 0;
    LONG m_selected = 0;
    LONG m_subAddress = 0;
    // Board state.
    LONG m_identification = 2;
    LONG m_status = 0x0F;
    bool m_busyStuck = false;
    HRESULT m_nextOpen = S_OK;
    LONG m_openCount = 0;
    std::vector<std::array<WORD, kRamWords>> m_ram;
    std::array<LONG, 3> m_ramExtent{};
    std::array<LONG, kOutputs> m_outputs14{};
    std::array<LONG, kOutputs> m_outputs24{};
    std::array<LONG, 25> m_registers{};
    // Serial lines of register 4.
    ULONG m_dacShift = 0;
    BYTE m_motorShift = 0;
    BYTE m_motorCommand = 0;
    std::array<Motor, kMotors> m_motors{};
    // Records.
    std::vector<Pio24PortCall> m_portCalls;
    std::vector<Pio24RegisterWrite> m_writes;
    std::vector<LONG> m_dacWords;
};

} // namespace platform::plugins
