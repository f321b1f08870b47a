#include "drivers/transport/StateMachineBus.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <atomic>
#include <chrono>

namespace {

constexpr const wchar_t* kUnit = L"DrvStateMachineBase";
constexpr BYTE kSubAddress = 0x1;
constexpr BYTE kData = 0x2;
constexpr BYTE kStrobe = 0x4;
constexpr BYTE kRead = 0x8;
constexpr BYTE kBusy = 0x80;
// Registers of a RAM bank: its mode, its data port, its direct-output port.
constexpr WORD kLoadRam = 2;
constexpr WORD kDirectOutput = 17;
constexpr WORD kRamPortOffset = 7;
constexpr WORD kDirectPortOffset = 10;

std::atomic<bool> g_boardFailed{false};

} // namespace

bool CStateMachineBus::HasBoardFailed() {
    return g_boardFailed;
}

void CStateMachineBus::WaitReady() {
    const auto start = std::chrono::steady_clock::now();
    // A board that failed once is not trusted again, however its busy line reads now.
    bool failed = g_boardFailed;
    while (!failed && (m_port.ReadControl() & kBusy))
        failed = std::chrono::steady_clock::now() - start > std::chrono::milliseconds(m_timeoutMs);
    if (!failed)
        return;
    g_boardFailed = true;
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorCritical(E_PHD_SM_CRITICALBUSY, kUnit, __LINE__)
                         ->AddParam(m_deviceName));
}

void CStateMachineBus::Cycle(BYTE control, WORD data) {
    m_port.WriteControl(control);
    m_port.WriteWord(data);
    m_port.WriteControl(BYTE(control | kStrobe));
    WaitReady();
    m_port.WriteControl(control);
}

void CStateMachineBus::SelectRegister(WORD reg) {
    m_port.SetDataOutput();
    Cycle(0, reg);
}

void CStateMachineBus::WriteRegister(WORD value) {
    Cycle(kData, value);
}

WORD CStateMachineBus::ReadRegister() {
    m_port.SetDataInput();
    m_port.WriteControl(kRead | kData);
    m_port.WriteControl(kRead | kData | kStrobe);
    WaitReady();
    const WORD value = m_port.ReadWord();
    m_port.WriteControl(kRead | kData);
    m_port.WriteControl(kData);
    m_port.SetDataOutput();
    return value;
}

void CStateMachineBus::SetSubAddress(WORD address) {
    Cycle(kSubAddress, address);
}

void CStateMachineBus::ResetBoard() {
    m_port.SetDataOutput();
    m_port.WriteControl(kSubAddress | kData);
    m_port.WriteWord(0);
    m_port.WriteControl(kSubAddress | kData | kStrobe);
    m_port.WriteControl(0);
}

WORD CStateMachineBus::ReadRegisterOf(WORD reg) {
    SelectRegister(reg);
    return ReadRegister();
}

void CStateMachineBus::WriteRegisterOf(WORD reg, WORD value) {
    SelectRegister(reg);
    WriteRegister(value);
}

void CStateMachineBus::WriteRam(WORD bank, LONG start, std::span<const WORD> words) {
    WriteRegisterOf(bank, kLoadRam);
    SelectRegister(WORD(bank + kRamPortOffset));
    for (size_t i = 0; i < words.size(); ++i) {
        SetSubAddress(WORD(start + LONG(i)));
        WriteRegister(words[i]);
    }
}

void CStateMachineBus::WriteDirect(WORD bank, WORD address, WORD value) {
    WriteRegisterOf(bank, kDirectOutput);
    SelectRegister(WORD(bank + kDirectPortOffset));
    SetSubAddress(address);
    WriteRegister(value);
}

void CStateMachineBus::WriteIndexed(WORD reg, WORD index, WORD value) {
    SelectRegister(reg);
    SetSubAddress(index);
    WriteRegister(value);
}

void CStateMachineBus::WriteIndexedWithStatus(WORD reg, WORD index, WORD value) {
    m_port.SetDataOutput();
    m_port.WriteControl(0);
    m_port.WriteWord(reg);
    m_port.WriteControl(kStrobe);
    WaitReady();
    m_port.ReadControl();
    m_port.WriteControl(kSubAddress);
    m_port.WriteWord(index);
    m_port.WriteControl(kSubAddress | kStrobe);
    WaitReady();
    m_port.ReadControl();
    m_port.WriteControl(kSubAddress);
    Cycle(kData, value);
}
