/*
 * Drives one filter wheel or slider whose kind is chosen by a type number. The type fills in the
 * slot and calibration ranges, and the flash calibration points, loaded during initialization,
 * form the table that turns a slot into a raw position. A slot move therefore needs an initialized
 * motor and a filled table, while calibration code can send raw positions directly. The function
 * code and flash id that address the motor are looked up in the two tables handed to the base.
 */
#include "drivers/scanhead/DrvGorvan4MotorV1.h"

#include "Applications/core/IsBetween.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/LaserNames.h"
#include "drivers/scanhead/DrvScanHeadSlotMotor.h"
#include "drivers/scanhead/MotorStartUp.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvGorvan4MotorV1, CDrvGorvan4ControllerV1Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvGorvan4MotorV1";
constexpr DWORD kArchiveVersion = 1;

// The sliders and the external wheel of this generation; the motor number is not a type's default here.
constexpr SMotorType kOwnTypes[] = {
    {30, L"External Detection FW", 140, 2, 0, 15999, 0, nullptr},
    {31, L"Galvo Slider", 160, 1, 0, 15999, 0, nullptr},
    {32, L"Target Slider", 170, 2, 0, 15999, 0, nullptr},
};
// Stands in for a type number that is in no table. Its ranges are all 0, so after SetDeviceType
// slot 0 is the only one in range.
constexpr SMotorType kUnknownType{-1, L"unknown motor number", 0, 0, 0, 0, 0, nullptr};

const std::vector<SMotorType>& Types() {
    // Built on the first call and never changed afterwards, so references to its entries stay
    // valid.
    static const std::vector<SMotorType> types = SelectMotorTypes(kLineHeadChangerTypes, kOwnTypes);
    return types;
}

constexpr SNamedValue kFunctionCodes[] = {
    {L"Excitation Beam Splitter FW", 50},
    {L"UV Lens FW", 51},
    {L"Excitation FW UV", 52},
    {L"Excitation FW MP", 53},
    {L"Beam Expander", 54},
    {L"External Detection FW", 42},
    {L"Target Slider", 41},
    {L"Galvo Slider", 40},
};
// Lists the same names as the function codes, and a motor needs its entry from both: the beam
// expander has code 54 and flash id 17.
constexpr SNamedValue kFlashIds[] = {
    {L"Excitation Beam Splitter FW", 13},
    {L"UV Lens FW", 14},
    {L"Excitation FW UV", 15},
    {L"Excitation FW MP", 16},
    {L"Beam Expander", 17},
    {L"External Detection FW", 18},
    {L"Target Slider", 7},
    {L"Galvo Slider", 6},
};
constexpr SGorvan4Addressing kAddressing = {kFunctionCodes, kFlashIds};

} // namespace

CDrvGorvan4MotorV1::CDrvGorvan4MotorV1() : TGorvan4Stepping(kAddressing) {}

void CDrvGorvan4MotorV1::SetDeviceType(LONG type) {
    m_deviceType = type;
    // Overwrites ranges that were set before, so special ranges have to be set after the type.
    // Loading from an archive fills the members directly and keeps the stored ranges.
    const SMotorType& defaults = FindMotorType(Types(), type, kUnknownType);
    m_positionMin = 0;
    m_calPosDevMin = 0;
    m_positionMax = defaults.positionMax;
    m_calPosDevMax = defaults.calPosDevMax;
    OnLinkChanged();
}

CString CDrvGorvan4MotorV1::GetDescription() const {
    return FindMotorType(Types(), m_deviceType, kUnknownType).description;
}

LONG CDrvGorvan4MotorV1::GetDeviceKind() {
    return FindMotorType(Types(), m_deviceType, kUnknownType).wheelKind;
}

LONG CDrvGorvan4MotorV1::GetDetectionChannel() const {
    return DetectionChannelOf(m_deviceType);
}

// ---- slots -----------------------------------------------------------------------------------------

void CDrvGorvan4MotorV1::MoveTo(LONG slot) {
    CheckInitialized(false);
    if (!IsBetween(slot, m_positionMin, m_positionMax)) {
        // After a refused slot GetPosition answers -1 instead of the slot reached earlier.
        m_currentSlot = -1;
        ThrowDeviceRangeError(GetName(), kUnit, __LINE__, L"Position", slot, m_positionMin, m_positionMax);
    }
    // A table that the flash could not fill has no raw position for the slot.
    if (slot < 0 || slot >= m_slots.GetSize())
        ThrowDeviceRangeError(GetName(), kUnit, __LINE__, L"Position", slot, LONG(0), m_slots.GetSize() - 1);
    // Two checks were needed to get here, as the type's range and the table can differ: with slots
    // 0 to 5 allowed but only 2 points read, slot 3 passes the first and fails the second. The
    // current slot is set after the send, so a send that throws does not claim the new one.
    SendRawMove(m_slots[slot].m_lPosition);
    m_currentSlot = slot;
}

LONG CDrvGorvan4MotorV1::GetPosition() {
    // With no slot known, an uninitialized motor throws here instead of answering -1; a known slot
    // is answered without the check.
    if (m_currentSlot == -1)
        CheckInitialized(false);
    return m_currentSlot;
}

CString CDrvGorvan4MotorV1::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

bool CDrvGorvan4MotorV1::IsReady(LONG timeout) {
    return scanhead::IsMotorReady(*this, timeout);
}

// ---- calibration -----------------------------------------------------------------------------------

void CDrvGorvan4MotorV1::SetMotorPosition(LONG raw) {
    CheckInitialized(false);
    // The raw value goes out without the slot table or a range check at this point, and the
    // current slot is left as it is.
    SendRawMove(raw);
    m_currentRaw = raw;
}

void CDrvGorvan4MotorV1::LoadCalibrationPoints(CCalibrationPointArray& points) {
    // Emptied before anything can fail, so a caller never keeps points from an earlier read.
    points.SetSize(0);
    if (!IsInitialized())
        return;
    const auto read = ReadFlashPoints();
    if (!read) {
        // An unreadable flash block is only a warning: initialization goes on with an empty table,
        // and MoveTo then refuses every slot.
        CLMessageManager::GetInstance()->AddWarning(E_HW_WARNING, kUnit, __LINE__)->AddParam(GetName());
        return;
    }
    for (const CCalibrationPoint& point : *read)
        points.Add(point);
}

// ---- life cycle ------------------------------------------------------------------------------------

void CDrvGorvan4MotorV1::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // The base has to be initialized first, because LoadCalibrationPoints returns an empty
        // table otherwise.
        TGorvan4Stepping::Initialize();
        LoadCalibrationPoints(m_slots);
        // A true result means the motor did not start; the device is then marked as in error.
        if (scanhead::StartDriverMotor(*this, scanhead::EMotorStart::Critical, *m_pClock, kUnit))
            SetError(true);
    });
}

void CDrvGorvan4MotorV1::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        TGorvan4Stepping::Serialize(archive);
        // The maximum of the calibration range is stored before its minimum, unlike the slot
        // range; loading must follow the same order.
        archive << m_functionCode << m_flashId << m_deviceType << m_positionMin << m_positionMax
                << m_calPosDevMax << m_calPosDevMin;
        return;
    }
    if (ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName()) == kArchiveVersion) {
        TGorvan4Stepping::Serialize(archive);
        archive >> m_functionCode >> m_flashId >> m_deviceType >> m_positionMin >> m_positionMax >>
            m_calPosDevMax >> m_calPosDevMin;
        return;
    }
    TGorvan4Stepping::Serialize(archive);
    // The older record has a device and a motor number but no function code, flash id or device
    // type, so those three keep their values.
    archive >> m_deviceNumber >> m_positionMin >> m_positionMax >> m_motorNumber >> m_calPosDevMax >>
        m_calPosDevMin;
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDrvGorvan4MotorV1::put_DeviceType(LONG value) {
    return AutomationCall([&] {
        // Setting the type also resets the slot and calibration ranges to that type's defaults.
        SetDeviceType(value);
        return S_OK;
    });
}

HRESULT CDrvGorvan4MotorV1::get_DeviceType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // Taken from the table that SetDeviceType searches, so each number offered here has an
        // entry there.
        for (const SMotorType& type : Types())
            list.AddChoice(type.description, type.number);
        list.GetAsVariant(choices);
        return S_OK;
    });
}
