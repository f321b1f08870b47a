/*
 * Drives the filter cube changer through CDrvPrativModuleDriver and adds an optional shutter. The
 * shutter is looked up in InitializeFurther, after the changer is connected, and ConnectShutter
 * takes its interface and exercises it. Later calls reach it through Shutter(), which gives null
 * once the unit tree has changed. The scan cube is a stored number that moves nothing here.
 */
#include "drivers/stand/DrvPrativFluorescenceModule.h"

#include "drivers/stand/StandModuleLink.h"

IMPLEMENT_SERIAL(CDrvPrativFluorescenceModule, CDrvPrativDevice, 1)

namespace {

constexpr int32_t kShutterUnit = 0x1025;
// The choice list ends there whatever slot count automation stored.
constexpr LONG kMostScanCubeChoices = 256;

constexpr PrativModuleTraits kTraits = {solvik::kIlTurretUnit,
                                        0x1103,
                                        0,
                                        L"DrvPrativ_FluorescenceModule",
                                        L"FluorescenceModule",
                                        L" FluorescenceModule",
                                        138,
                                        0,
                                        false,
                                        {}};

} // namespace

CDrvPrativFluorescenceModule::CDrvPrativFluorescenceModule() : CDrvPrativModuleDriver(kTraits) {}

LONG CDrvPrativFluorescenceModule::GetShutterPosition() {
    solvik::Positioning* shutter = Shutter();
    if (!shutter)
        return -1;
    return CallHardwareModel(GetName(), Traits().source, __LINE__, [&] { return LONG(shutter->current()); });
}

LONG CDrvPrativFluorescenceModule::SetShutterPosition(LONG state) {
    solvik::Positioning* shutter = Shutter();
    if (!shutter)
        return -1;
    // The move and its read-back share one hardware call, and the state is passed on without a
    // range check.
    return CallHardwareModel(GetName(), Traits().source, __LINE__, [&] {
        shutter->moveTo(state);
        return LONG(shutter->current());
    });
}

LONG CDrvPrativFluorescenceModule::SetScanCube(LONG cube) {
    // With 6 slots, 1 to 6 are stored; 0 or 7 changes nothing and returns the cube already set.
    if (cube >= 1 && cube <= GetPositionCount())
        m_scanCube = cube;
    return m_scanCube;
}

void CDrvPrativFluorescenceModule::InitializeFurther() {
    // A stand without a shutter, or with one that lacks its interface, leaves the module without one.
    solvik::Unit* unit = nullptr;
    try {
        // A shutter that is found replaces the changer as the unit GetUnit gives. Here that unit
        // serves only as a sign that the tree is still open, and GetDeviceType is overridden, so
        // the shutter's name does not show as the device type.
        unit = FindUnit(kShutterUnit);
    } catch (const CLErrorPtr&) {
    }
    if (!unit)
        return;
    CallHardwareModel(GetName(), Traits().source, __LINE__, [&] {
        // The try sits inside the hardware call so that it absorbs only CLErrorPtr, such as a
        // missing interface; other exceptions pass through to CallHardwareModel.
        try {
            ConnectShutter(*unit);
        } catch (const CLErrorPtr&) {
            m_shutter = nullptr;
        }
    });
}

void CDrvPrativFluorescenceModule::ConnectShutter(solvik::Unit& unit) {
    if (unit.type()->isA(solvik::kMotorizedUnit))
        m_bShutterManualControl = false;
    if (unit.interfaces()) {
        m_shutter = UnitInterface<solvik::Positioning>(unit, solvik::kPositioningInterface);
        if (!m_shutter)
            throw NotInitializedError(__LINE__);
    }
    if (!m_shutter)
        throw NotInitializedError(__LINE__);
    // Model calls of their own, so that a model exception leaves as such and fails the initialisation.
    const int32_t state = m_shutter->current();
    // The starting state was read beforehand and comes last, so the shutter ends where it began:
    // from 0 it goes to 0, 1, 0.
    for (const int32_t next : {0, 1, state}) {
        m_shutter->moveTo(next);
        m_shutter->current();
    }
}

HRESULT CDrvPrativFluorescenceModule::get_ScanCube_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return standlink::AnswerScanCubeChoices(
            std::min(GetPositionCount(), kMostScanCubeChoices),
            [&](LONG position) { return GetPositionName(position); }, choices);
    });
}

HRESULT CDrvPrativFluorescenceModule::get_ShutterControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvPrativFluorescenceModule::get_IsSimulated_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"false", 0}, {L"true", 1}}); });
}
