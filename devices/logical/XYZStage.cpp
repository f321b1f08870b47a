/*
 * Operates a motorised stage through up to three interfaces of one linked driver: whole-stage
 * positions, single axes and joystick. Initialize finds them by cast, and most operations go
 * through an accessor that checks the initialisation and throws when its interface is absent.
 * Whole-stage moves and polls read the position back and publish it in physical units. An origin
 * per axis, lowered on zeroing, is saved beside the position in filter settings, so that loading
 * can convert a recorded position to the present zero. Polling starts at the end of a successful
 * Initialize, and only with a positive period.
 */
#include "devices/logical/XYZStage.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/SettingRecords.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

IMPLEMENT_SERIAL(CXYZStage, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"XYZStage";
// With the device name appended this is the key by which position records are removed and found,
// so it must agree with the key the stored records carry.
constexpr const wchar_t* kClassName = L"CXYZStage";
constexpr DWORD kVersion = 1;
constexpr LONG kPollUnit = 100;
// One index from 0 to 2 selects the axis here, the names in kRecords and the member in Coordinate,
// so the three orders must stay alike.
constexpr LONG kAxes[3] = {kStageAxisX, kStageAxisY, kStageAxisZ};

// The records of one coordinate: its attribute names and the words of its descriptions.
struct SCoordinateRecords {
    const wchar_t* origin;
    const wchar_t* position;
    const wchar_t* letter;
};

constexpr SCoordinateRecords kRecords[3] = {
    {L"XPosOrigin", L"XPos", L"x"}, {L"YPosOrigin", L"YPos", L"y"}, {L"ZPosOrigin", L"ZPos", L"z"}};

[[noreturn]] void ThrowStageError(DWORD code, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line));
}

LONG& Coordinate(CXYZStage::SPosition& position, size_t index) {
    return index == 0 ? position.x : index == 1 ? position.y : position.z;
}

LONG Coordinate(const CXYZStage::SPosition& position, size_t index) {
    return index == 0 ? position.x : index == 1 ? position.y : position.z;
}

} // namespace

CXYZStage::~CXYZStage() {
    // The poller must never call a freed stage.
    Unregister();
}

// The initialisation is checked before the pointer, so a stage that was not started reports that
// and not a missing interface.
IDrvXYZStageDevice& CXYZStage::Stage() const {
    CheckInitialized(false);
    if (!m_pStage)
        ThrowStageError(E_PHD_STAGE_NOTSUPPORTED, __LINE__);
    return *m_pStage;
}

IDrvAxisDevice& CXYZStage::Axis() const {
    CheckInitialized(false);
    if (!m_pAxis)
        ThrowStageError(E_PHD_STAGE_NOTSUPPORTED, __LINE__);
    return *m_pAxis;
}

// The axis is selected before the caller's operation, although it is passed again with that
// operation; an axis call made directly on Axis() would miss the selection.
IDrvAxisDevice& CXYZStage::SelectedAxis(LONG axis) const {
    IDrvAxisDevice& driver = Axis();
    driver.SelectAxis(axis);
    return driver;
}

IDrvJoystickDevice& CXYZStage::Joystick() const {
    CheckInitialized(false);
    if (!m_pJoystick)
        ThrowStageError(E_PHD_STAGE_NOTSUPPORTED, __LINE__);
    // Asked on every call, so the check follows the joystick's present state and not the one at
    // the start.
    if (m_pJoystick->GetJoystickState() == -1)
        ThrowStageError(E_PHD_JOY_NOTAVAILABLE, __LINE__);
    return *m_pJoystick;
}

CXYZStage::SPosition CXYZStage::ReadPosition() const {
    SPosition position;
    Stage().GetPositionXYZ(position.x, position.y, position.z);
    return position;
}

LONG CXYZStage::ToDevice(double physical, LONG axis) const {
    return Stage().ToDevice(physical, axis);
}

double CXYZStage::ToPhysical(LONG device, LONG axis) const {
    return Stage().ToPhysical(device, axis);
}

void CXYZStage::GetPositionXY(LONG& x, LONG& y) const {
    Stage().GetPositionXY(x, y);
}

void CXYZStage::GetPositionXYZ(LONG& x, LONG& y, LONG& z) const {
    Stage().GetPositionXYZ(x, y, z);
}

void CXYZStage::GetMinPositionXY(LONG& x, LONG& y) const {
    Stage().GetMinPositionXY(x, y);
}

void CXYZStage::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) const {
    Stage().GetMinPositionXYZ(x, y, z);
}

void CXYZStage::GetMaxPositionXY(LONG& x, LONG& y) const {
    Stage().GetMaxPositionXY(x, y);
}

void CXYZStage::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) const {
    Stage().GetMaxPositionXYZ(x, y, z);
}

void CXYZStage::GetRangeXYZ(LONG& x, LONG& y, LONG& z) const {
    SPosition min;
    SPosition max;
    GetMinPositionXYZ(min.x, min.y, min.z);
    GetMaxPositionXYZ(max.x, max.y, max.z);
    // Both end positions count, hence the 1: limits of -10 and 10 give 21. The absolute value also
    // covers a minimum that lies above the maximum.
    x = std::abs(max.x - min.x) + 1;
    y = std::abs(max.y - min.y) + 1;
    z = std::abs(max.z - min.z) + 1;
}

void CXYZStage::SetAutoWait(bool wait) {
    Stage().SetAutoWait(wait);
}

bool CXYZStage::GetAutoWait() const {
    return Stage().GetAutoWait();
}

void CXYZStage::SetTimeout(LONG timeout) {
    Stage().SetTimeout(timeout);
}

LONG CXYZStage::GetTimeout() const {
    return Stage().GetTimeout();
}

double CXYZStage::GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) const {
    return Stage().GetTravelTime(from, to, axis);
}

void CXYZStage::SetPositionXY(LONG x, LONG y, LONG tag) {
    Stage().SetPositionXY(x, y);
    // All three axes are read back, so the message also carries Z after a move in X and Y, and it
    // shows what the driver reports, not what was asked for.
    PublishPosition(tag);
}

void CXYZStage::SetPositionXYZ(LONG x, LONG y, LONG z, LONG tag) {
    Stage().SetPositionXYZ(x, y, z);
    PublishPosition(tag);
}

void CXYZStage::PublishPosition(LONG tag) const {
    const SPosition position = ReadPosition();
    PublishNew(new TM_HW_StagePosition(ToPhysical(position.x, kStageAxisX),
                                       ToPhysical(position.y, kStageAxisY),
                                       ToPhysical(position.z, kStageAxisZ), tag));
}

void CXYZStage::GetOrigin(LONG& x, LONG& y, LONG& z) const {
    x = m_origin.x;
    y = m_origin.y;
    z = m_origin.z;
}

void CXYZStage::SetAxisPosition(LONG axis, LONG position) {
    SelectedAxis(axis).SetPosition(axis, position);
}

LONG CXYZStage::GetAxisPosition(LONG axis) const {
    return SelectedAxis(axis).GetPosition(axis);
}

LONG CXYZStage::GetAxisPositionMin(LONG axis) const {
    return SelectedAxis(axis).GetPositionMin(axis);
}

LONG CXYZStage::GetAxisPositionMax(LONG axis) const {
    return SelectedAxis(axis).GetPositionMax(axis);
}

void CXYZStage::SetAxisSpeed(LONG axis, double speed) {
    SelectedAxis(axis).SetSpeed(axis, speed);
}

double CXYZStage::GetAxisSpeed(LONG axis) const {
    return SelectedAxis(axis).GetSpeed(axis);
}

double CXYZStage::GetAxisSpeedMin(LONG axis) const {
    return SelectedAxis(axis).GetSpeedMin(axis);
}

double CXYZStage::GetAxisSpeedMax(LONG axis) const {
    return SelectedAxis(axis).GetSpeedMax(axis);
}

double CXYZStage::GetAxisStepSize(LONG axis) const {
    return SelectedAxis(axis).GetStepSize(axis);
}

void CXYZStage::SetAxisAccuracy(LONG axis, double accuracy) {
    SelectedAxis(axis).SetAccuracy(axis, accuracy);
}

double CXYZStage::GetAxisAccuracy(LONG axis) const {
    return SelectedAxis(axis).GetAccuracy(axis);
}

void CXYZStage::SetAxisProperties(LONG axis, SAxisSettings& settings) {
    SelectedAxis(axis).SetProperties(axis, &settings);
}

void CXYZStage::GetAxisProperties(LONG axis, SAxisSettings& settings) const {
    SelectedAxis(axis).GetProperties(axis, &settings);
}

void CXYZStage::SetAxisZero(LONG axis) {
    IDrvAxisDevice& driver = SelectedAxis(axis);
    // The position is read on both sides of the zeroing, because the comparison tells which
    // coordinates were reset. With X at 500 and an origin of 0, zeroing X makes the reading 0 and
    // the origin -500; Y and Z read the same as before and keep their origins.
    const SPosition before = ReadPosition();
    driver.SetZero(axis);
    const SPosition after = ReadPosition();
    for (size_t index = 0; index < 3; ++index)
        if (Coordinate(before, index) != Coordinate(after, index))
            Coordinate(m_origin, index) -= Coordinate(before, index);
}

void CXYZStage::SetZeroAllAxes() {
    IDrvAxisDevice& driver = Axis();
    // Must be read before the driver zeroes, as the old reading is lost afterwards. Zeroings add
    // up: at 500 and later at 200, the origin goes from 0 to -500 to -700.
    const SPosition position = ReadPosition();
    m_origin.x -= position.x;
    m_origin.y -= position.y;
    m_origin.z -= position.z;
    driver.SetZeroAll();
}

void CXYZStage::SetSpeedAllAxes(double speed) {
    Axis().SetSpeedAll(speed);
}

void CXYZStage::GetAxisStateAndType(LONG index, LONG& type, bool& active) const {
    BOOL isActive = FALSE;
    Axis().GetAxisStateAndType(index, &type, &isActive);
    active = isActive != FALSE;
}

LONG CXYZStage::GetMaxAxes() const {
    return Axis().GetMaxAxes();
}

// A controller without the axis interface counts as an XY stage, which also lets
// AddPositionRecords save its position.
bool CXYZStage::HasXYAxes() const {
    return !m_pAxis || m_pAxis->HasXYAxes();
}

bool CXYZStage::GetAxisFlag() const {
    return m_pAxis && m_pAxis->HasZAxis();
}

bool CXYZStage::HasJoystick() const {
    return m_pJoystick && m_pJoystick->GetJoystickState() != -1;
}

void CXYZStage::SetJoystickActive(bool on) {
    Joystick().EnableJoystick(on ? 1 : 0);
}

bool CXYZStage::IsJoystickActive() const {
    return Joystick().GetJoystickState() == 1;
}

void CXYZStage::SetJoystickSpeed(double speed) {
    Joystick().SetJoystickSpeed(speed);
}

double CXYZStage::GetJoystickSpeed() const {
    return Joystick().GetJoystickSpeed();
}

double CXYZStage::GetJoystickSpeedMin() const {
    return Joystick().GetJoystickSpeedMin();
}

double CXYZStage::GetJoystickSpeedMax() const {
    return Joystick().GetJoystickSpeedMax();
}

// The remembered position starts at zero on all axes, so the first poll in context 0 publishes
// unless the stage stands exactly there. Moves do not update it: after SetPositionXY has published
// with its caller's tag, the next such poll announces the new place once more with tag -1.
void CXYZStage::Poll(int32_t context) {
    CheckInitialized(false);
    const SPosition position = ReadPosition();
    if (context == 0 && position != m_lastPolled)
        PublishNew(new TM_HW_StagePosition(ToPhysical(position.x, kStageAxisX),
                                           ToPhysical(position.y, kStageAxisY),
                                           ToPhysical(position.z, kStageAxisZ), -1));
    m_lastPolled = position;
}

void CXYZStage::AddPositionRecords(CFilterSetting& setting, const SPosition* explicitPosition) const {
    if (!IsInitialized() || !(HasXYAxes() || GetAxisFlag()))
        return;
    SPosition position;
    if (explicitPosition) {
        // Without the removal the setting would hold two sets of records for this stage. The
        // branch for the current position removes nothing and only appends.
        setting.RemoveRecord(CString(kClassName) + GetName());
        position = *explicitPosition;
    } else {
        position = ReadPosition();
    }
    const CString name = GetName();
    // The origins go in ahead of the positions because LoadFilterSetting subtracts the origin it
    // has met so far; a position met before its origin would be converted with origin 0.
    for (size_t index = 0; index < 3; ++index)
        setting.AddRecord(
            NewSettingRecord(*this, kRecords[index].origin, name + L" " + kRecords[index].letter + L" Origin",
                             0, COleVariant(ToPhysical(Coordinate(m_origin, index), kAxes[index]))));
    for (size_t index = 0; index < 3; ++index)
        setting.AddRecord(
            NewSettingRecord(*this, kRecords[index].position, name + L" Pos " + kRecords[index].letter, 0,
                             COleVariant(ToPhysical(Coordinate(position, index), kAxes[index]))));
}

void CXYZStage::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    AddPositionRecords(setting);
}

// Shifts a recorded position by the zeroings made since. Recorded at 700 with origin 0, then
// zeroed at 500, the origin is -500 and the target 700 - 0 - 500 = 200, the same spot on the
// stage. The answer is true only when a move was issued.
bool CXYZStage::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupXYStage) || !IsInitialized())
        return false;
    SPosition recordedOrigin;
    // An empty target means that no usable record was met, which differs from a recorded 0; that
    // axis is later filled from the current position.
    std::optional<LONG> target[3];
    for (const CFilterSettingRecord& record : setting.FindRecords(CString(kClassName) + GetName())) {
        double value = 0.0;
        // Settings come from files: what is no finite number would turn into an arbitrary position.
        if (record.m_Variant.GetAsDouble(value) != VT_R8 || !std::isfinite(value))
            continue;
        for (size_t index = 0; index < 3; ++index) {
            const LONG axis = kAxes[index];
            if (record.m_csAttribute == kRecords[index].origin) {
                // Bounds how far below zero a recorded origin may lie: with an axis maximum of
                // 100000, -250000 is taken as -100000.
                Coordinate(recordedOrigin, index) =
                    std::max(ToDevice(value, axis), -GetAxisPositionMax(axis));
            } else if (record.m_csAttribute == kRecords[index].position) {
                LONG device = ToDevice(value, axis) - Coordinate(recordedOrigin, index);
                device = std::min(device, GetAxisPositionMax(axis));
                device = std::max(device, GetAxisPositionMin(axis));
                target[index] = device + Coordinate(m_origin, index);
            }
        }
    }
    if (!target[0] && !target[1] && !target[2])
        return false;
    const SPosition current = ReadPosition();
    const SPosition wanted{target[0].value_or(current.x), target[1].value_or(current.y),
                           target[2].value_or(current.z)};
    if (wanted == current)
        return false;
    SetPositionXYZ(wanted.x, wanted.y, wanted.z, -1);
    return true;
}

void CXYZStage::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvXYZStageDevice>(GetContainer(), choices);
}

bool CXYZStage::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CXYZStage::Unregister() {
    if (!m_bRegistered)
        return;
    UnregisterPollableDevice(this, 0);
    m_bRegistered = false;
}

void CXYZStage::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // The driver may lack some of these interfaces; a null pointer does not stop the start
        // here but makes the matching accessor throw later. They are set before the driver starts,
        // so a failed start can leave them filled until DeInitialize.
        m_pStage = dynamic_cast<IDrvXYZStageDevice*>(&driver);
        m_pAxis = dynamic_cast<IDrvAxisDevice*>(&driver);
        m_pJoystick = dynamic_cast<IDrvJoystickDevice*>(&driver);
        // Every start begins with origin 0, so earlier zeroings no longer count.
        m_origin = SPosition();
        driver.Initialize();
        OnLinkChanged();
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
        // Only a started stage is polled: an earlier poll would fail and drop it for good. A stage the
        // poller dropped is registered anew.
        Unregister();
        if (m_pollPeriod > 0) {
            RegisterPollableDevice(this, 0, m_pollPeriod);
            m_bRegistered = true;
        }
    });
}

void CXYZStage::DeInitialize() {
    Unregister();
    DeInitializeWithDriver();
    // Also after a failed start, which never marked the stage initialised.
    m_pStage = nullptr;
    m_pAxis = nullptr;
    m_pJoystick = nullptr;
}

void CXYZStage::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << m_pollPeriod;
        CLogicalDevice::Serialize(archive);
        return;
    }
    // Version 0 carries no period, so the member keeps its value. The base part follows the period
    // and must be read in the order it was written.
    if (ReadArchiveVersion(archive, kVersion, kUnit, GetName()) == 1)
        archive >> m_pollPeriod;
    CLogicalDevice::Serialize(archive);
}

HRESULT CXYZStage::get_PollPositionFreq(LONG* frequency) {
    // The division drops the remainder: a period of 250 set through SetPollPeriod is answered as
    // 2.
    return AutomationCall([&] { return AnswerValue(frequency, LONG(m_pollPeriod / kPollUnit)); });
}

HRESULT CXYZStage::put_PollPositionFreq(LONG frequency) {
    return AutomationCall([&] {
        // A period that does not fit the stored 32 bits would wrap to a wrong one.
        const int64_t period = int64_t(frequency) * kPollUnit;
        // The largest accepted frequency is 21474836, which gives 2147483600; 21474837 would give
        // 2147483700 and is refused, leaving the old period. Zero and negative values are accepted
        // and mean no polling, since Initialize registers only a positive period.
        if (period > std::numeric_limits<LONG>::max() || period < std::numeric_limits<LONG>::min())
            return E_INVALIDARG;
        m_pollPeriod = LONG(period);
        return S_OK;
    });
}

HRESULT CXYZStage::get_PollPositionFreq_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"100ms"); });
}
