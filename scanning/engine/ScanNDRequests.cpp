// The engine's small services for the scanner model and the special jobs: timing, transfers, the
// auto-gain scan and the bleach frames.

#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"

bool CScanND::GetElapsedTime(CLTime& elapsed) const {
    return m_lowLevel->GetElapsedTime(elapsed);
}

bool CScanND::AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action) {
    if (!action)
        return false;
    CScanLock lock;
    m_transfers.push_back({value, std::move(action)});
    return true;
}

LONG CScanND::GetTransferCount() const {
    CScanLock lock;
    return LONG(m_transfers.size());
}

void CScanND::SetAutoGainLines(LONG /*lines*/) {
    m_autoGainDone = false;
    m_autoGainScan = true;
}

void CScanND::SetBleachFrames(bool on, LONG count) {
    m_bleachFrames = on && count > 0 ? count : 0;
}

bool CScanND::SetBleachRegulator(std::unique_ptr<CScanStopCondition> regulator) {
    const bool set = regulator != nullptr;
    std::lock_guard lock(m_regulatorLock);
    m_bleachRegulator = std::move(regulator);
    return set;
}
