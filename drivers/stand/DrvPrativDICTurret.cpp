/*
 * Supplies the DIC turret with its constants, position text and status values, and leaves
 * initialisation, moves and archiving to CDrvPrativModuleDriver, which works from kTraits.
 */
#include "drivers/stand/DrvPrativDICTurret.h"

IMPLEMENT_SERIAL(CDrvPrativDICTurret, CDrvPrativDevice, 1)

namespace {

constexpr PrativModuleTraits kTraits = {solvik::kDicTurretUnit,
                                        0x1303,
                                        0,
                                        L"DrvPrativ_DICTurret",
                                        L"DIC Turret",
                                        L" DIC Turret",
                                        147,
                                        1,
                                        true,
                                        {}};

} // namespace

CDrvPrativDICTurret::CDrvPrativDICTurret() : CDrvPrativModuleDriver(kTraits) {}

CString CDrvPrativDICTurret::GetPositionName(LONG position) {
    return PositionText(position, GetPositionCount(), GetMagnification(position), GetPositionType(position));
}

LONG CDrvPrativDICTurret::QueryStatusFlag(LONG* flag) {
    // A null pointer is skipped and the answer is still 0.
    if (flag)
        *flag = m_statusFlag ? 1 : 0;
    return 0;
}

// Takes any value and keeps it in memory only: Serialize does not write it, so a reloaded turret
// starts at 0 again.
LONG CDrvPrativDICTurret::SetStatusValue(LONG value) {
    m_statusValue = value;
    return 0;
}

LONG CDrvPrativDICTurret::QueryStatusValue(LONG* value) {
    if (value)
        *value = m_statusValue;
    return 0;
}
