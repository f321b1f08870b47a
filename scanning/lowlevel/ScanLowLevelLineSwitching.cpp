/*
 * Passes line-by-line channel switching through to the scan data source and the scan control unit.
 */
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "scanning/lowlevel/ScanLowLevel.h"

bool CScanLowLevel::IsLineSwitchingPossible() const {
    return m_dataSource.Get() && m_dataSource->IsInitialized();
}

void CScanLowLevel::SetLineMux(const CLineMuxRunArray* runs) {
    std::unique_ptr<CLineMuxRunArray> held = runs ? std::make_unique<CLineMuxRunArray>(*runs) : nullptr;
    // The data source gets the new copy while the old runs still exist; if it throws,
    // m_lineMuxRuns stays unchanged.
    Source().SetChannelSelection(held.get());
    m_lineMuxRuns = std::move(held);
}

LONG CScanLowLevel::GetLineMuxChannelLimit(LONG pixelsPerLine, LONG lines, LONG speed, LONG bits,
                                           LONG direction) const {
    return Ctrl().GetMaxChannels(pixelsPerLine, lines, speed, bits, direction);
}
