/*
 * Passes the operations of a Z drive on to the linked driver. Initialize finds the drive
 * interface, and an optional one for raw commands, by cast; the queries then hand Forward a lambda
 * together with a neutral value such as 0, false or null. Moves can also publish a position
 * message in metres, computed with the drive's own conversion. The drive pointer is dropped at
 * de-initialisation and when its device is removed.
 */
#include "devices/logical/ZDriveActuator.h"

#include "devices/logical/DriverChoices.h"
#include "drivers/peripherals/core/ZTurretRawCommand.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

IMPLEMENT_SERIAL(CZDriveActuator, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"ZDriveActuator";
// Dividing gives the metre value nearest to the exact one.
constexpr double kMicronsPerMetre = 1e6;

} // namespace

LONG CZDriveActuator::GetMinPosition() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetMinPosition(); }, LONG(0));
}

LONG CZDriveActuator::GetMaxPosition() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetMaxPosition(); }, LONG(0));
}

LONG CZDriveActuator::GetRange() const {
    return Forward(
        [](IDrvZDriveDevice& drive) {
            // Computed in 64 bits because the difference of two LONG limits may not fit a LONG:
            // -2147483648 to 2147483647 is 4294967295 wide and is answered as 2147483647. The ends
            // are not counted, so 0 to 1000 gives 1000.
            const int64_t highest = drive.GetMaxPosition();
            const int64_t width = std::llabs(highest - drive.GetMinPosition());
            return LONG(std::min<int64_t>(width, std::numeric_limits<LONG>::max()));
        },
        LONG(0));
}

double CZDriveActuator::GetMinMicrons() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetMinMicrons(); }, 0.0);
}

double CZDriveActuator::GetMaxMicrons() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetMaxMicrons(); }, 0.0);
}

double CZDriveActuator::GetStepMicrons() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetStepMicrons(); }, 0.0);
}

LONG CZDriveActuator::GetPosition() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetPosition(); }, LONG(0));
}

void CZDriveActuator::SetPosition(LONG target, bool publish, bool wait, bool flag) {
    Forward([&](IDrvZDriveDevice& drive) {
        const LONG reached = drive.SetPosition(target, wait, flag);
        // The message carries the target as its position and the driver's answer as the reached
        // position, so listeners can tell a move that stopped short.
        if (publish)
            PublishPosition(target, reached, reached == target);
    });
}

LONG CZDriveActuator::MoveRelative(LONG step, bool publish) {
    return Forward(
        [&](IDrvZDriveDevice& drive) {
            // The drivers that publish themselves queue the move and answer the step, which is no
            // position; the others answer the absolute position reached.
            const bool report = publish && !drive.PublishesPositions();
            // The start is needed only to judge the move, so the drive is not asked for it when
            // nothing will be published.
            const LONG before = report ? drive.GetPosition() : 0;
            const LONG reached = drive.MoveRelative(step);
            // From 100 a step of 50 counts as reached at 150 but not at 120. The sum is formed in
            // 64 bits, as start plus step could overflow a LONG near the limits.
            if (report)
                PublishPosition(reached, reached, int64_t(reached) == int64_t(before) + step);
            return reached;
        },
        LONG(0));
}

// Uses the drive pointer without a check, so it may be called only where the drive is known to be
// present, as inside the lambdas of SetPosition and MoveRelative. A position of 2500 microns is
// sent as 0.0025.
void CZDriveActuator::PublishPosition(LONG position, LONG reached, bool isReached) const {
    auto* message = new TM_HW_ZDrivePosition;
    message->SetPosition(m_pCapability->ControlToMicrons(position, true) / kMicronsPerMetre);
    message->SetReachedPosition(reached);
    message->SetReached(isReached);
    message->SetMode(TM_HW_ZDrivePosition::kLogicalDriveMode);
    PublishNew(message);
}

double CZDriveActuator::ControlToMicrons(LONG value, bool flag) const {
    return Forward([&](IDrvZDriveDevice& drive) { return drive.ControlToMicrons(value, flag); }, 0.0);
}

LONG CZDriveActuator::MicronsToControl(double microns) const {
    return Forward([&](IDrvZDriveDevice& drive) { return drive.MicronsToControl(microns, true); }, LONG(0));
}

CString CZDriveActuator::GetUnitName() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetUnitName(); }, CString());
}

bool CZDriveActuator::GetThresholds(LONG& lower, LONG& upper) const {
    // The limits are written by the drive alone; nothing here presets them, so a caller should not
    // rely on them after a false answer.
    return Forward([&](IDrvZDriveDevice& drive) { return drive.GetThresholds(lower, upper); }, false);
}

bool CZDriveActuator::SetThresholds(LONG lower, LONG upper) {
    return Forward([&](IDrvZDriveDevice& drive) { return drive.SetThresholds(lower, upper); }, false);
}

bool CZDriveActuator::IsUpperThresholdSet() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.IsUpperThresholdSet(); }, false);
}

bool CZDriveActuator::IsZWideMode() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.IsZWideMode(); }, false);
}

void CZDriveActuator::GetZWideStatus(SZPositionerInfo& status) const {
    Forward([&](IDrvZDriveDevice& drive) { drive.GetZWideStatus(status, true); });
}

const std::vector<CString>* CZDriveActuator::GetPositionModes() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.GetPositionModes(); },
                   static_cast<const std::vector<CString>*>(nullptr));
}

LONG CZDriveActuator::MoveFocusLowering(bool lower) {
    return Forward([&](IDrvZDriveDevice& drive) { return drive.MoveFocusLowering(lower); }, LONG(0));
}

void CZDriveActuator::SetAutomaticMode(LONG level) {
    Forward([&](IDrvZDriveDevice& drive) { drive.SetAutomaticMode(level); });
}

bool CZDriveActuator::PublishesPositions() const {
    return Forward([](IDrvZDriveDevice& drive) { return drive.PublishesPositions(); }, false);
}

double CZDriveActuator::GetSettleTime(double step) const {
    return Forward([&](IDrvZDriveDevice& drive) { return drive.GetSettleTime(step); }, 0.0);
}

// The text is both command and answer: it is replaced by the reply, or left as it was when the
// driver takes no raw commands. The drive is returned in either case, so a non-null result does
// not prove that anything was sent.
IDrvZDriveDevice* CZDriveActuator::SendRawCommand(CString& text) {
    CheckInitialized(false);
    if (m_pCapability && m_pSerialActuator)
        text = m_pSerialActuator->SendRawCommand(text);
    return m_pCapability;
}

bool CZDriveActuator::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CZDriveActuator::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        // A repeated call starts the driver again but keeps the interfaces found at the first
        // start.
        if (!CLogicalDevice::IsInitialized()) {
            CLogicalDevice::Initialize();
            m_pCapability = dynamic_cast<IDrvZDriveDevice*>(&driver);
            m_pSerialActuator = dynamic_cast<IZTurretRawCommand*>(&driver);
        }
    });
}

void CZDriveActuator::DeInitialize() {
    DeInitializeWithDriver();
    // The pointer stays while the device still counts as initialised. Clearing it also bars the
    // raw command interface, which SendRawCommand uses only when both pointers are set.
    if (!CLogicalDevice::IsInitialized())
        m_pCapability = nullptr;
}

void CZDriveActuator::OnDeviceRemoved(CDevice* device) {
    CLogicalDevice::OnDeviceRemoved(device);
    // The interface pointer is cast back to CDevice because the two types must be brought to the
    // same base before they can be compared as one object.
    if (m_pCapability && dynamic_cast<CDevice*>(m_pCapability) == device)
        m_pCapability = nullptr;
    if (m_pSerialActuator && dynamic_cast<CDevice*>(m_pSerialActuator) == device)
        m_pSerialActuator = nullptr;
}

void CZDriveActuator::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvZDriveDevice>(GetContainer(), choices);
}

void CZDriveActuator::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}
