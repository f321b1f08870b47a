/*
 * Forwards the shutter commands to the state interface of the linked driver, which is looked up
 * anew at each call. The commands pass through CheckedDriver, which refuses an uninitialised
 * shutter; GetShutterNumber does not. Initialize and DeInitialize bracket the commands, and both
 * put the shutter into manual mode before closing it.
 */
#include "devices/logical/Shutter.h"

#include "devices/logical/DriverChoices.h"

#include <iterator>

IMPLEMENT_SERIAL(CShutter, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"Shutter";

// Indexed by the driver's shutter type.
constexpr LONG kShutterNumbers[] = {3, 2, 1, 4, 5, 6};

} // namespace

LONG CShutter::GetShutterNumber() const {
    IDrvStateDevice* driver = GetDriverCapability<IDrvStateDevice>();
    if (!driver)
        return 0;
    const LONG type = driver->GetShutterType();
    // Type 3 gives 4; type 6 equals the table's size and gives 0, as a negative type does.
    return type >= 0 && type < LONG(std::size(kShutterNumbers)) ? kShutterNumbers[type] : 0;
}

IDrvStateDevice* CShutter::CheckedDriver() const {
    CheckInitialized(false);
    return GetDriverCapability<IDrvStateDevice>();
}

void CShutter::Open() {
    if (IDrvStateDevice* driver = CheckedDriver())
        driver->Open();
}

void CShutter::Close() {
    if (IDrvStateDevice* driver = CheckedDriver())
        driver->Close();
}

void CShutter::SetAutoOn() {
    if (IDrvStateDevice* driver = CheckedDriver())
        driver->SetAutoOn();
}

void CShutter::SetAutoOff() {
    if (IDrvStateDevice* driver = CheckedDriver())
        driver->SetAutoOff();
}

LONG CShutter::GetTotalDelay() const {
    IDrvStateDevice* driver = CheckedDriver();
    return driver ? driver->GetCloseDelay() + driver->GetOpenDelay() : 0;
}

bool CShutter::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CShutter::Initialize() {
    InitializeWithDriver(kUnit, false, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        if (!CLogicalDevice::IsInitialized()) {
            // The flag must be set first: SetAutoOff and Close go through CheckedDriver, whose
            // check would otherwise refuse them.
            CLogicalDevice::Initialize();
            SetAutoOff();
            Close();
        }
    });
}

void CShutter::DeInitialize() {
    DeInitializeWithDriver([](CPhysicalDevice& driver) {
        // Speaks to the driver directly, so no initialisation check stands in the way; a driver of
        // another kind is left alone.
        if (auto* shutter = dynamic_cast<IDrvStateDevice*>(&driver)) {
            shutter->SetAutoOff();
            shutter->Close();
        }
    });
}

void CShutter::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvStateDevice>(GetContainer(), choices);
}

void CShutter::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}
