#include "devices/logical/ScanDataSource.h"
#include "scanning/lowlevel/ScanLowLevel.h"

bool CScanLowLevel::IsLineSwitchingPossible() const {
    return m_dataSource.Get() && m_dataSource->IsInitialized();
}
