/*
 * Drives the scan field rotation through a linear drive and converts between its device positions
 * and angles. Both conversions map linearly between the driver's two ranges and throw on a value
 * outside its range or on an empty one. Moves go through SetDevPosition, which checks the range,
 * moves and then publishes if asked; loading a setting ends there too. Settings store the angle
 * rather than the position, so the conversions stand between the drive and the stored value.
 */
#include "devices/logical/Rotator.h"

#include "Applications/core/IsBetween.h"
#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/SettingRecords.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <cmath>

IMPLEMENT_SERIAL(CRotator, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"Rotator";
constexpr const wchar_t* kScanRotation = L"Scan Rotation";
constexpr const wchar_t* kRotationDirection = L"Rotation Direction";
// The system type whose rotator turns the other way.
constexpr LONG kSystemTypeTurnedOver = 5;

} // namespace

LONG CRotator::GetDevMin() const {
    // Without a driver both ends read -1, which makes the range empty, so conversions throw
    // instead of dividing by zero.
    return IsInitialized() ? m_pDriver->GetDevMin() : -1;
}

LONG CRotator::GetDevMax() const {
    return IsInitialized() ? m_pDriver->GetDevMax() : -1;
}

double CRotator::GetAngleMin() const {
    return IsInitialized() ? m_pDriver->GetPhysicalMin() : -1.0;
}

double CRotator::GetAngleMax() const {
    return IsInitialized() ? m_pDriver->GetPhysicalMax() : -1.0;
}

CString CRotator::GetAngleUnit() const {
    return IsInitialized() ? m_pDriver->GetUnit() : CString();
}

void CRotator::ThrowEmptyRange() const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(kScanRotation));
}

double CRotator::GetAnglePerDevUnit() const {
    const LONG range = GetDevRange();
    if (range == 0)
        ThrowEmptyRange();
    // With an angle range of 360 over a device range of 3600, one device unit is 0.1.
    return GetAngleRange() / range;
}

LONG CRotator::GetDirectionSign() const {
    const LONG range = GetDevRange();
    if (range == 0)
        ThrowEmptyRange();
    // The sign is negative when the driver's device range runs downwards.
    return range > 0 ? 1 : -1;
}

bool CRotator::IsDevInRange(LONG dev) const {
    return IsBetween(dev, GetDevMin(), GetDevMax());
}

bool CRotator::IsAngleInRange(double angle) const {
    return IsInRange(angle, GetAngleMin(), GetAngleMax());
}

double CRotator::DevToPhysicalAngle(LONG dev) const {
    const LONG devMin = GetDevMin();
    const LONG devMax = GetDevMax();
    if (!IsDevInRange(dev))
        ThrowOutOfRange(dev, devMin, devMax, kScanRotation);
    if (devMax == devMin)
        ThrowEmptyRange();
    // With angles from -180 to 180 on positions 0 to 255, angle 0 falls at 127.5 and is rounded to
    // 128. Position 128 would map back to about 0.71, so it is reported as 0. The extra tests keep
    // PhysicalToDevAngle from throwing when 0 is outside the angle range or that range is empty.
    const double angleMin = GetAngleMin();
    const double angleMax = GetAngleMax();
    // An angle of 0 may lie between two steps (the axis starts at the step nearest it): that step reads
    // 0, so that a rotation never set, or set to 0, is 0 on screen and in the images' settings.
    if (IsInRange(0.0, angleMin, angleMax) && angleMax != angleMin && dev == PhysicalToDevAngle(0.0))
        return 0.0;
    return MapAcrossRanges(dev, devMin, devMax, angleMin, angleMax);
}

LONG CRotator::PhysicalToDevAngle(double angle) const {
    const double angleMin = GetAngleMin();
    const double angleMax = GetAngleMax();
    if (!IsAngleInRange(angle))
        ThrowOutOfRange(angle, angleMin, angleMax, kScanRotation);
    if (angleMax == angleMin)
        ThrowEmptyRange();
    // The cast cuts off the fraction, so adding 0.5 first rounds a position from 0 upwards to the
    // nearest step: 127.5 becomes 128 and 127.4 becomes 127.
    return LONG(MapAcrossRanges(angle, angleMin, angleMax, GetDevMin(), GetDevMax()) + 0.5);
}

LONG CRotator::GetDevPosition() const {
    CheckInitialized(false);
    return LinkedCapability<IDrvLinearDevice>(kUnit)->GetPosition();
}

void CRotator::SetDevPosition(LONG dev, bool publish) {
    CheckInitialized(false);
    // Checked before the drive is touched: a refused position causes neither a move nor a message.
    if (!IsDevInRange(dev))
        ThrowOutOfRange(dev, GetDevMin(), GetDevMax(), kScanRotation);
    LinkedCapability<IDrvLinearDevice>(kUnit)->MoveTo(dev);
    PublishRotatorChanged(publish);
}

void CRotator::PublishRotatorChanged(bool publish) {
    if (publish)
        PublishNew(new TM_HW_Rotator);
}

bool CRotator::IsMotorReady(int /*timeout*/) {
    // The timeout is not used; the driver is asked with 0. Without a driver the answer is true, so
    // nobody waits for a rotator that cannot move.
    return !m_pDriver || m_pDriver->IsReady(0);
}

bool CRotator::IsInitialized() const {
    return m_pDriver && IsInitializedWithDriver();
}

void CRotator::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        RequireCapability<IDrvLinearDevice>(driver, kUnit);
        m_pDriver = dynamic_cast<IDrvLinearDevice*>(&driver);
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
    // The scan control unit as its accessor finds it, in this device's own tree.
    const CDeviceContainer* container = GetContainer();
    // Without a container or a scan control unit the pointer stays null and the rotation direction
    // keeps its value.
    const auto* scanCtrl = static_cast<const CScanCtrlUnit*>(
        container ? container->FindActivatedByType(RUNTIME_CLASS(CScanCtrlUnit)) : nullptr);
    if (scanCtrl && scanCtrl->GetSystemType() == kSystemTypeTurnedOver)
        m_nRotationDirection = -1;
}

void CRotator::DeInitialize() {
    // The pointer is cleared while the driver is being released, so IsInitialized answers false
    // from then on.
    DeInitializeWithDriver([this](CPhysicalDevice&) { m_pDriver = nullptr; });
}

void CRotator::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    // Needs an initialised rotator, since both the position and the range come from the driver.
    const double angle = DevToPhysicalAngle(GetDevPosition());
    // The angle is stored as a double variant; LoadFilterSetting skips a scan rotation record of
    // another type.
    setting.AddRecord(NewSettingRecord(*this, kScanRotation, L"Scan Field Rotation", 0, COleVariant(angle)));
    setting.AddRecord(
        NewSettingRecord(*this, kRotationDirection, kRotationDirection, 0, CLVariant(m_nRotationDirection)));
}

bool CRotator::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupRotator) || !IsInitialized())
        return false;
    bool changed = false;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        double angle = 0.0;
        // Settings come from files: what is no finite number would turn into an arbitrary position.
        if (record.m_csAttribute != kScanRotation || record.m_Variant.GetAsDouble(angle) != VT_R8 ||
            !std::isfinite(angle))
            continue;
        // PhysicalToDevAngle throws outside the range, so a stored angle is first brought to the
        // nearest limit: 200 on a rotator reaching from -180 to 180 loads as 180.
        const LONG dev = PhysicalToDevAngle(ClampToRange(angle, GetAngleMin(), GetAngleMax()));
        // Compared in device steps, not angles. On the 0 to 255 example, 0.3 also gives step 128,
        // so a rotator already standing at 0 is not moved and the answer stays false.
        if (dev != GetDevPosition()) {
            SetDevPosition(dev, true);
            changed = true;
        }
    }
    return changed;
}

void CRotator::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvLinearDevice>(GetContainer(), choices);
}

void CRotator::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}
