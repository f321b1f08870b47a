#include "platform/plugins/pio24/SimulatedPio24Board.h"

namespace platform::plugins {
namespace {

// Control-line bits.
constexpr BYTE kSubAddress = 0x1;
constexpr BYTE kData = 0x2;
constexpr BYTE kStrobe = 0x4;
constexpr BYTE kRead = 0x8;
constexpr BYTE kBusy = 0x80;

// Bits of control register A that carry the serial lines.
constexpr LONG kMotorData = 1 << 8;
constexpr LONG kMotorSelect = 1 << 9;
constexpr LONG kMotorClock = 1 << 10;
constexpr LONG kDacDataInverted = 1 << 11;
constexpr LONG kDacLoad = 1 << 12;
constexpr LONG kDacClock = 1 << 13;

bool Rises(LONG previous, LONG value, LONG bit) {
    return !(previous & bit) && (value & bit);
}

bool IsRamPort(LONG reg) {
    return reg >= 8 && reg <= 10;
}

} // namespace

SimulatedPio24Board& SimulatedPio24Board::Instance() {
    static SimulatedPio24Board board;
    return board;
}

SimulatedPio24Board::SimulatedPio24Board() : m_ram(3) {
    ResetLocked();
}

HRESULT SimulatedPio24Board::Open() {
    std::lock_guard lock(m_lock);
    const HRESULT result = m_nextOpen;
    m_nextOpen = S_OK;
    if (result >= 0)
        ++m_openCount;
    return result;
}

void SimulatedPio24Board::Close() {
    std::lock_guard lock(m_lock);
    if (m_openCount > 0)
        --m_openCount;
}

BYTE SimulatedPio24Board::ReadPort(LONG port) {
    std::lock_guard lock(m_lock);
    BYTE value = 0;
    if (port == kPio24PortA)
        value = BYTE(m_readLatch & 0xFF);
    else if (port == kPio24PortB)
        value = BYTE(m_readLatch >> 8);
    else if (port == kPio24PortC)
        value = m_busyStuck ? kBusy : 0;
    m_portCalls.push_back({port, value, true});
    return value;
}

void SimulatedPio24Board::WritePort(LONG port, BYTE value) {
    std::lock_guard lock(m_lock);
    m_portCalls.push_back({port, value, false});
    switch (port) {
    case kPio24PortA:
        m_portA = value;
        break;
    case kPio24PortB:
        m_portB = value;
        break;
    case kPio24PortC: {
        const BYTE previous = m_control;
        m_control = value;
        if (Rises(previous, value, kStrobe))
            Strobe(value);
        break;
    }
    default:
        break;
    }
}

void SimulatedPio24Board::Strobe(BYTE control) {
    const LONG data = (LONG(m_portB) << 8) | m_portA;
    switch (control & (kSubAddress | kData | kRead)) {
    case 0:
        m_selected = data;
        break;
    case kData:
        WriteRegister(m_selected, data);
        break;
    case kSubAddress:
        m_subAddress = data;
        break;
    case kData | kRead:
        m_readLatch = WORD(ReadRegister(m_selected));
        break;
    case kSubAddress | kData:
        // The board's reset: the bus forgets its selection; RAM and outputs keep their contents.
        m_selected = 0;
        m_subAddress = 0;
        m_writes.push_back({0, 0, 0});
        break;
    default:
        break;
    }
}

void SimulatedPio24Board::WriteRegister(LONG reg, LONG value) {
    m_writes.push_back({reg, m_subAddress, value});
    const LONG previous = reg >= 0 && reg < LONG(m_registers.size()) ? m_registers[reg] : 0;
    if (reg >= 0 && reg < LONG(m_registers.size()))
        m_registers[reg] = value;
    const LONG output = m_subAddress & (kOutputs - 1);
    if (IsRamPort(reg)) {
        const LONG bank = reg - 8;
        const LONG address = m_subAddress & (kRamWords - 1);
        m_ram[bank][address] = WORD(value);
        if (address + 1 > m_ramExtent[bank])
            m_ramExtent[bank] = address + 1;
    } else if (reg == 14) {
        m_outputs14[output] = value;
    } else if (reg == 24) {
        m_outputs24[output] = value & 0xFF;
    } else if (reg == 4) {
        ShiftSerialLines(previous < 0 ? 0 : previous, value);
    }
}

LONG SimulatedPio24Board::ReadRegister(LONG reg) {
    if (reg == 13)
        return m_identification & 7;
    if (reg == 24)
        return SelectedMotorAtReference() ? (m_status & ~1) : m_status;
    if (IsRamPort(reg))
        return m_ram[reg - 8][m_subAddress & (kRamWords - 1)];
    return 0;
}

void SimulatedPio24Board::ShiftSerialLines(LONG previous, LONG value) {
    if (Rises(previous, value, kDacClock))
        m_dacShift = ((m_dacShift << 1) | ((value & kDacDataInverted) ? 0u : 1u)) & 0xFFFFFF;
    if (Rises(previous, value, kDacLoad))
        m_dacWords.push_back(LONG(m_dacShift));
    if (Rises(previous, value, kMotorClock)) {
        if (value & kMotorSelect) {
            Motor& motor = m_motors[m_motorCommand & 31];
            motor.position += (m_motorCommand & 0x40) ? 1 : -1;
        } else {
            m_motorShift = BYTE((m_motorShift << 1) | ((value & kMotorData) ? 1 : 0));
        }
    }
    if (Rises(previous, value, kMotorSelect))
        m_motorCommand = m_motorShift;
}

bool SimulatedPio24Board::SelectedMotorAtReference() const {
    const Motor& motor = m_motors[m_motorCommand & 31];
    return motor.referenceWidth > 0 && motor.position >= motor.referenceAt &&
           motor.position < motor.referenceAt + motor.referenceWidth;
}

void SimulatedPio24Board::Reset() {
    std::lock_guard lock(m_lock);
    ResetLocked();
}

void SimulatedPio24Board::ResetLocked() {
    m_portA = m_portB = m_control = 0;
    m_readLatch = 0;
    m_selected = m_subAddress = 0;
    m_identification = 2;
    m_status = 0x0F;
    m_busyStuck = false;
    m_nextOpen = S_OK;
    m_openCount = 0;
    for (auto& bank : m_ram)
        bank.fill(0);
    m_ramExtent.fill(0);
    m_outputs14.fill(-1);
    m_outputs24.fill(-1);
    m_registers.fill(-1);
    m_dacShift = 0;
    m_motorShift = m_motorCommand = 0;
    m_motors.fill(Motor{});
    m_portCalls.clear();
    m_writes.clear();
    m_dacWords.clear();
}

void SimulatedPio24Board::SetIdentification(LONG bits) {
    std::lock_guard lock(m_lock);
    m_identification = bits;
}

void SimulatedPio24Board::SetStatus(LONG status) {
    std::lock_guard lock(m_lock);
    m_status = status;
}

void SimulatedPio24Board::SetBusyStuck(bool stuck) {
    std::lock_guard lock(m_lock);
    m_busyStuck = stuck;
}

void SimulatedPio24Board::SetDataLatch(WORD word) {
    std::lock_guard lock(m_lock);
    m_readLatch = word;
}

ULONG SimulatedPio24Board::GetPortCallCount() {
    std::lock_guard lock(m_lock);
    return ULONG(m_portCalls.size());
}

Pio24PortCall SimulatedPio24Board::GetPortCall(ULONG index) {
    std::lock_guard lock(m_lock);
    return index < m_portCalls.size() ? m_portCalls[index] : Pio24PortCall{-1, -1, false};
}

void SimulatedPio24Board::FailNextOpen(HRESULT result) {
    std::lock_guard lock(m_lock);
    m_nextOpen = result;
}

void SimulatedPio24Board::SetMotorReference(LONG motor, LONG position, LONG width) {
    std::lock_guard lock(m_lock);
    if (motor >= 0 && motor < kMotors)
        m_motors[motor] = {m_motors[motor].position, position, width};
}

LONG SimulatedPio24Board::GetMotorPosition(LONG motor) {
    std::lock_guard lock(m_lock);
    return motor >= 0 && motor < kMotors ? m_motors[motor].position : 0;
}

ULONG SimulatedPio24Board::GetWriteCount() {
    std::lock_guard lock(m_lock);
    return ULONG(m_writes.size());
}

Pio24RegisterWrite SimulatedPio24Board::GetWrite(ULONG index) {
    std::lock_guard lock(m_lock);
    return index < m_writes.size() ? m_writes[index] : Pio24RegisterWrite{-1, -1, -1};
}

ULONG SimulatedPio24Board::GetDacWordCount() {
    std::lock_guard lock(m_lock);
    return ULONG(m_dacWords.size());
}

LONG SimulatedPio24Board::GetDacWord(ULONG index) {
    std::lock_guard lock(m_lock);
    return index < m_dacWords.size() ? m_dacWords[index] : -1;
}

void SimulatedPio24Board::ClearLog() {
    std::lock_guard lock(m_lock);
    m_portCalls.clear();
    m_writes.clear();
    m_dacWords.clear();
}

LONG SimulatedPio24Board::GetRamWord(LONG bank, LONG address) {
    std::lock_guard lock(m_lock);
    if (bank < 1 || bank > 3 || address < 0 || address >= kRamWords)
        return -1;
    return m_ram[bank - 1][address];
}

LONG SimulatedPio24Board::GetRamExtent(LONG bank) {
    std::lock_guard lock(m_lock);
    return bank >= 1 && bank <= 3 ? m_ramExtent[bank - 1] : 0;
}

LONG SimulatedPio24Board::GetIndexedOutput(LONG reg, LONG output) {
    std::lock_guard lock(m_lock);
    if (output < 0 || output >= kOutputs)
        return -1;
    return reg == 14 ? m_outputs14[output] : reg == 24 ? m_outputs24[output] : -1;
}

LONG SimulatedPio24Board::GetRegister(LONG reg) {
    std::lock_guard lock(m_lock);
    return reg >= 0 && reg < LONG(m_registers.size()) ? m_registers[reg] : -1;
}

LONG SimulatedPio24Board::GetOpenCount() {
    std::lock_guard lock(m_lock);
    return m_openCount;
}

} // namespace platform::plugins
