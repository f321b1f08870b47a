/*
 * Forwards every positioning request to the one device in force, a scan galvo or the stand's
 * z-wide drive. SetGalvo and SetZWide exchange the device and announce the mode, and Reset leaves
 * none. The operations call CheckMode first, which throws unless the mode has its device, and then
 * choose by whether m_galvo is null. That choice is sound only because each setter clears the
 * other device's pointer.
 */
#include "scanning/lowlevel/PositionInterface.h"

#include "devices/logical/ScanActuator.h"
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/ZPositionerInfo.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "scanning/settings/ScanSettingsMessages.h"

#include <cstdlib>

namespace {

const wchar_t* const kSource = L"PositionInterface";
constexpr LONG kGalvoRecordKind = 2;

// The line number is passed in so that the error names the check that failed and not this helper.
[[noreturn]] void ThrowMode(const wchar_t* text, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

} // namespace

// The other pointer is cleared and all three members are in place before the message goes out, so
// a subscriber that asks back finds the new device.
void CPositionInterface::SetGalvo(CScanActuator* galvo) {
    if (!galvo || galvo == m_galvo)
        return;
    m_mode = kGalvo;
    m_drive = nullptr;
    m_galvo = galvo;
    PublishNew(new TM_SCN_Positioner(m_mode));
}

void CPositionInterface::SetZWide(CZDriveActuator* drive) {
    if (!drive || drive == m_drive)
        return;
    m_galvo = nullptr;
    m_mode = kZWide;
    m_drive = drive;
    PublishNew(new TM_SCN_Positioner(m_mode));
}

// Since the pointers are cleared too, setting the former device again counts as new and is
// announced again.
void CPositionInterface::Reset() {
    m_mode = kNotSet;
    m_galvo = nullptr;
    m_drive = nullptr;
}

bool CPositionInterface::IsYGalvoPositioner() const {
    return m_mode == kGalvo && m_galvo && m_galvo->GetActuatorAxis() == 2;
}

// Once this returns, m_drive is non-null whenever m_galvo is null, so callers may dereference it
// without a test of their own.
void CPositionInterface::CheckMode() const {
    if (m_mode == kNotSet)
        ThrowMode(L"Z-Use-Mode not initialized.", __LINE__);
    if (m_mode == kGalvo && !m_galvo)
        ThrowMode(L"No positioning galvo found.", __LINE__);
    if (m_mode == kZWide && !m_drive)
        ThrowMode(L"No z-wide found.", __LINE__);
}

// Every negative answer comes from a caught exception, so it also hands an error to the message
// manager.
bool CPositionInterface::IsValid() const {
    try {
        CheckMode();
    } catch (...) {
        return false;
    }
    return true;
}

LONG CPositionInterface::GetMinPosition() const {
    CheckMode();
    return m_galvo ? m_galvo->GetPositionDevMin() : m_drive->GetMinPosition();
}

LONG CPositionInterface::GetMaxPosition() const {
    CheckMode();
    return m_galvo ? m_galvo->GetPositionDevMax() : m_drive->GetMaxPosition();
}

LONG CPositionInterface::GetRange() const {
    CheckMode();
    // The drive's range may carry a sign, and its absolute value is taken: -5000 becomes 5000. The
    // galvo's range passes through unchanged.
    return m_galvo ? m_galvo->GetPositionDevRange() : std::labs(m_drive->GetRange());
}

LONG CPositionInterface::GetPosition() const {
    CheckMode();
    return m_galvo ? m_galvo->GetPosition() : m_drive->GetPosition();
}

double CPositionInterface::GetResolution() const {
    CheckMode();
    return m_galvo ? m_galvo->GetPositionResolution() : m_drive->GetStepMicrons();
}

CPanelBoxSelectivityArray* CPositionInterface::GetSelectivityArray() const {
    CheckMode();
    if (!m_galvo)
        return nullptr; // the z-wide drive offers its knob steps through the stand
    // A y galvo's steps depend on the total magnification, so they are rebuilt from its present
    // value on each call before the array is handed out.
    if (IsYGalvoPositioner())
        m_galvo->UpdatePanelBoxSelectivity(m_totalMagnification());
    return m_galvo->GetPanelBoxSelectivity();
}

void CPositionInterface::SetPosition(LONG position, bool publish, bool wait, bool flag) {
    CheckMode();
    if (m_galvo)
        m_galvo->SetPosition(position, publish);
    else
        m_drive->SetPosition(position, publish, wait, flag);
}

LONG CPositionInterface::MoveRelative(LONG amount, bool publish) {
    CheckMode();
    if (m_galvo)
        m_galvo->SetPosition(m_galvo->GetPosition() + amount, true);
    else
        m_drive->MoveRelative(amount, publish);
    return amount;
}

// False for a galvo, but with no device set this throws instead of answering false.
bool CPositionInterface::QueryZWideState() const {
    CheckMode();
    return m_drive && m_drive->IsZWideMode();
}

bool CPositionInterface::QueryZWideReady() const {
    CheckMode();
    return m_drive && m_drive->IsInitialized();
}

double CPositionInterface::GetMoveTime(double distance) const {
    CheckMode();
    return m_galvo ? kGalvoMoveSeconds : m_drive->GetSettleTime(distance);
}

double CPositionInterface::ToPhysical(LONG position, bool flag) const {
    CheckMode();
    return m_galvo ? m_galvo->DevToPhysicalPosition(position) : m_drive->ControlToMicrons(position, flag);
}

LONG CPositionInterface::ToDevice(double length) const {
    CheckMode();
    return m_galvo ? m_galvo->PhysicalToDevPosition(length) : m_drive->MicronsToControl(length);
}

CString CPositionInterface::GetUnitText() const {
    CheckMode();
    return m_galvo ? m_galvo->GetPositionUnit() : m_drive->GetUnitName();
}

void CPositionInterface::GetPositionerRecord(SZPositionerInfo& record) const {
    CheckMode();
    if (m_drive) {
        m_drive->GetZWideStatus(record);
        return;
    }
    // The position is read once, so that the device value and the converted length describe the
    // same moment. Both lists use the same slots: maximum, minimum, two at -1, current position,
    // 0.
    const LONG current = m_galvo->GetPosition();
    record.positions = {m_galvo->GetPositionDevMax(), m_galvo->GetPositionDevMin(), -1, -1, current, 0};
    record.flags = {1, 0, 0, 0};
    record.lengths = {m_galvo->DevToPhysicalPosition(m_galvo->GetPositionDevMax()),
                      m_galvo->DevToPhysicalPosition(m_galvo->GetPositionDevMin()),
                      -1.0,
                      -1.0,
                      m_galvo->DevToPhysicalPosition(current),
                      0.0};
    record.unit = m_galvo->GetPositionUnit();
    record.kind = kGalvoRecordKind;
}
