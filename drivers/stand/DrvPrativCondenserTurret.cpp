/*
 * Adds a second positioning unit, the polarizer, to the common module driver, which is configured
 * here by one table of traits. The unit is looked up first and its positioning interface fetched
 * afterwards; both pointers are dropped together. Polarizer calls go through SecondPositioner,
 * which gives null while the driver has no unit of its own.
 */
#include "drivers/stand/DrvPrativCondenserTurret.h"

IMPLEMENT_SERIAL(CDrvPrativCondenserTurret, CDrvPrativDevice, 1)

namespace {

constexpr int32_t kSecondUnit = 0x1032;

constexpr PrativModuleTraits kTraits = {solvik::kCondenserTurretUnit,
                                        0x1203,
                                        0,
                                        L"DrvPrativ_CondenserTurret",
                                        L"Condenser Turret",
                                        L" CondenserTurret",
                                        150,
                                        1,
                                        false,
                                        std::chrono::milliseconds(500)};

} // namespace

CDrvPrativCondenserTurret::CDrvPrativCondenserTurret() : CDrvPrativModuleDriver(kTraits) {}

void CDrvPrativCondenserTurret::SetPolarizerPosition(LONG position) {
    if (solvik::Positioning* positioner = SecondPositioner())
        CallHardwareModel(GetName(), Traits().source, __LINE__, [&] { positioner->moveTo(position); });
}

LONG CDrvPrativCondenserTurret::GetPolarizerPosition() {
    solvik::Positioning* positioner = SecondPositioner();
    if (!positioner)
        return -1;
    // The model's position is returned as it is, without the turret's shift between 0-based and
    // 1-based counting.
    return CallHardwareModel(GetName(), Traits().source, __LINE__,
                             [&] { return LONG(positioner->current()); });
}

void CDrvPrativCondenserTurret::FindFurtherUnits() {
    m_secondUnit = FindUnit(kSecondUnit);
}

void CDrvPrativCondenserTurret::ConnectFurtherUnits() {
    // Without a unit or its interface table the polarizer just stays absent: moves do nothing and
    // the position reads -1. A table that lacks the positioning interface is an error instead.
    if (!m_secondUnit || !m_secondUnit->interfaces())
        return;
    m_secondPositioner = UnitInterface<solvik::Positioning>(*m_secondUnit, solvik::kPositioningInterface);
    if (!m_secondPositioner)
        throw NotInitializedError(__LINE__);
}

void CDrvPrativCondenserTurret::ForgetFurtherUnits() {
    m_secondUnit = nullptr;
    m_secondPositioner = nullptr;
}
