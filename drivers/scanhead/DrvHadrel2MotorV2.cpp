/*
 * Drives one motorised wheel or plate by text commands whose first parameter is the device number.
 * SetDeviceType copies a row of the type table into the members, which automation can then change
 * one by one and Serialize keeps. Slot moves are checked against the position limits. Angle moves
 * are checked against a raw range worked out from the calibration points of the last two slots,
 * which are asked from the controller each time. Initialize waits for the motor to settle and
 * homes it if its state is -1; moves and calibration calls first pass CheckInitialized.
 */
#include "drivers/scanhead/DrvHadrel2MotorV2.h"

#include "devices/logical/LaserNames.h"
#include "drivers/scanhead/MotorStartUp.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrvHadrel2MotorV2, CDrvHadrel2ControllerV2Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2MotorV2";
// Raise this with each field added to Serialize, and read the new field only from that version on,
// so that older archives still load.
constexpr DWORD kArchiveVersion = 4;

// The usable angles in degrees and the angle that the whole raw travel between the last two slots
// stands for. When physicalRange is larger than the usable span, SpectrumMargin cuts the surplus
// off both ends.
struct SSpectrumTravel {
    double min;
    double max;
    double physicalRange;
};

// One row of defaults. SetDeviceType copies the limits, motor number and travel into the members,
// while the description and wheelKind are looked up again by device number at each call.
struct SMotorType {
    LONG number;
    const wchar_t* description;
    LONG wheelKind;
    LONG positionMax;
    LONG calPosDevMin;
    LONG calPosDevMax;
    LONG motorNumber;
    const SSpectrumTravel* spectrum; // null: the travel stays as it is
};

constexpr SSpectrumTravel kHalfWavePlate{0.0, 360.0, 360.0};
constexpr SSpectrumTravel kPolarization{-90.0, 90.0, 215.3};

// In the order of the automation choices.
constexpr SMotorType kTypes[] = {
    {0, L"Excitation Beam Splitter FW", 40, 7, 0, 3199, 0, nullptr},
    {1, L"UV Lens FW", 30, 4, 0, 7678, 14, nullptr},
    {2, L"External Detection FW", 140, 2, -130, 720, 2, nullptr},
    {3, L"Half Wave Plate FW", 150, 1, -10000, 10000, 3, &kHalfWavePlate},
    {11, L"Excitation FW UV", 10, 7, 0, 15999, 2, nullptr},
    {12, L"Excitation FW MP", 25, 7, 0, 15999, 3, nullptr},
    {22, L"Beam Expander", 120, 2, 0, 15999, 13, nullptr},
    {23, L"Polarization FW", 130, 5, 0, 7999, 15, &kPolarization},
};
// Answered for a number without a row. Its highest slot is 0, so such a device accepts slot 0 only
// until PositionMax is set.
constexpr SMotorType kUnknownType{-1, L"Unknown device number", 0, 0, 0, 0, 0, nullptr};

// Searches by number because numbers and row indexes differ: number 11 stands at index 4. The
// reference stays valid, as both the rows and the fallback are static constants.
const SMotorType& TypeOf(LONG number) {
    const auto* found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                     [number](const SMotorType& type) { return type.number == number; });
    return found == std::end(kTypes) ? kUnknownType : *found;
}

} // namespace

void CDrvHadrel2MotorV2::SetDeviceType(LONG type) {
    // The number is kept even when the table has no row for it; only the defaults then come from
    // kUnknownType.
    m_deviceNumber = type;
    const SMotorType& defaults = TypeOf(type);
    m_positionMin = 0;
    m_positionMax = defaults.positionMax;
    m_calPosDevMin = defaults.calPosDevMin;
    m_calPosDevMax = defaults.calPosDevMax;
    m_motorNumber = defaults.motorNumber;
    // A type without a travel keeps the angles set before, so changing from 23 to 22 leaves -90,
    // 90 and 215.3 in place.
    if (defaults.spectrum) {
        m_spectrumPosMin = defaults.spectrum->min;
        m_spectrumPosMax = defaults.spectrum->max;
        m_spectrumPhysicalRange = defaults.spectrum->physicalRange;
    }
    // Called last, when the number and all the defaults are already the new ones.
    OnLinkChanged();
}

CString CDrvHadrel2MotorV2::GetDescription() const {
    return TypeOf(m_deviceNumber).description;
}

LONG CDrvHadrel2MotorV2::GetDeviceKind() {
    return TypeOf(m_deviceNumber).wheelKind;
}

// Goes by the device number alone, including numbers that have no row in kTypes. -1 means no
// detection channel.
LONG CDrvHadrel2MotorV2::GetDetectionChannel() const {
    switch (m_deviceNumber) {
    case 2:
    case 5:
        return 1;
    case 4:
    case 9:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

// The text is filled in either case, so the result decides whether it may be used: false while the
// device or motor number is -1. Type 23 with its default motor gives "MINIT 23,1,15".
bool CDrvHadrel2MotorV2::GetMotorInitCommand(CString& command) const {
    command.Format(L"MINIT %d,1,%d", m_deviceNumber, m_motorNumber);
    return m_deviceNumber != -1 && m_motorNumber != -1;
}

// The device number is put in front of the values, so the format needs one %d more than the values
// passed. For device 22, MoveTo(1) sends "MSetSlot 22,1".
template <typename... Values>
void CDrvHadrel2MotorV2::SendDeviceCommand(const wchar_t* format, Values... values) const {
    CString command;
    command.Format(format, m_deviceNumber, values...);
    SendCommand(command);
}

// ---- slots -----------------------------------------------------------------------------------------

void CDrvHadrel2MotorV2::MoveTo(LONG slot) {
    CheckInitialized(false);
    // Taking the smaller and the larger limit lets PositionMin and PositionMax be given in either
    // order. A refused slot also makes the remembered one unknown (-1).
    if (slot < std::min(m_positionMin, m_positionMax) || slot > std::max(m_positionMin, m_positionMax)) {
        m_currentSlot = -1;
        ThrowOutOfRange(kUnit, __LINE__, L"Position", slot, m_positionMin, m_positionMax);
    }
    SendDeviceCommand(L"MSetSlot %d,%d", slot);
    m_currentSlot = slot;
}

// Answers the remembered slot without asking the motor. Only an unknown slot leads to the check,
// which throws if the device is not set up.
LONG CDrvHadrel2MotorV2::GetPosition() {
    if (m_currentSlot == -1)
        CheckInitialized(false);
    return m_currentSlot;
}

CString CDrvHadrel2MotorV2::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

bool CDrvHadrel2MotorV2::IsReady(LONG timeout) {
    // Zero asks for the state once without waiting, and -1, the state that makes Initialize home
    // the motor, counts as ready too. Any other timeout blocks until the controller's wait
    // returns; its length is not passed on.
    if (timeout == 0)
        return GetMotorState() <= 0;
    CheckInitialized(false);
    m_pCtrl->WaitMotorsIdle();
    return true;
}

// ---- the angle travel ------------------------------------------------------------------------------

void CDrvHadrel2MotorV2::SpectrumTravel(LONG& lower, LONG& upper) {
    double value = 0.0;
    lower = 0;
    upper = 0;
    GetCalibrationPoint(m_positionMax - 1, lower, value);
    GetCalibrationPoint(m_positionMax, upper, value);
}

LONG CDrvHadrel2MotorV2::SpectrumMargin(LONG lower, LONG upper) const {
    // Written as a negation so that NaN is caught along with zero and negative ranges; the whole
    // travel is then usable and nothing is divided by zero.
    if (!(m_spectrumPhysicalRange > 0.0))
        return 0;
    const double travel = std::abs(double(upper) - double(lower));
    // The sum of the absolute values is the width of a range that starts at zero or spans it, as
    // both table entries do: 360 and 180 degrees.
    const double share = (std::abs(m_spectrumPosMax) + std::abs(m_spectrumPosMin)) / m_spectrumPhysicalRange;
    // For type 23 the share is 180 / 215.3, about 0.836. A travel of 8000 keeps 6688, and the
    // remaining 1312 gives a margin of 656 at each end. Points at 1000 and 9000 thus allow 1656 to
    // 8344. Type 3 has a share of 1 and no margin.
    return LONG(travel - std::trunc(travel * share)) / 2;
}

LONG CDrvHadrel2MotorV2::GetAngleDevMin() {
    LONG lower = 0, upper = 0;
    SpectrumTravel(lower, upper);
    return lower + SpectrumMargin(lower, upper);
}

LONG CDrvHadrel2MotorV2::GetAngleDevMax() {
    LONG lower = 0, upper = 0;
    SpectrumTravel(lower, upper);
    return upper - SpectrumMargin(lower, upper);
}

void CDrvHadrel2MotorV2::SetAngle(LONG raw) {
    CheckInitialized(false);
    // Both limits read the two calibration points afresh, so one call costs four queries but
    // follows a changed calibration at once.
    const LONG min = GetAngleDevMin();
    const LONG max = GetAngleDevMax();
    if (raw < min || raw > max)
        ThrowOutOfRange(kUnit, __LINE__, L"Position", raw, min, max);
    SendDeviceCommand(L"MSETPOS %d,%d", raw);
}

// ---- calibration -----------------------------------------------------------------------------------

void CDrvHadrel2MotorV2::SetMotorPosition(LONG raw) {
    CheckInitialized(false);
    SendDeviceCommand(L"MSETPOS %d,%d", raw);
}

LONG CDrvHadrel2MotorV2::GetMotorPosition() {
    CheckInitialized(false);
    CString command;
    command.Format(L"MGETPOS %d", m_deviceNumber);
    LONG position = -1;
    Query(command, L"%d", &position);
    return position;
}

// Changes the point on the controller; SaveCalibration is the separate step that has it written to
// the flash. For the wave plates, new points on the last two slots also move the angle limits.
void CDrvHadrel2MotorV2::SetCalibrationPoint(LONG slot, LONG raw, double /*value*/) {
    CheckInitialized(false);
    SendDeviceCommand(L"MSCPSLOT %d,%d,%d", slot, raw);
}

void CDrvHadrel2MotorV2::GetCalibrationPoint(LONG slot, LONG& raw, double& value) {
    CheckInitialized(false);
    CString command;
    command.Format(L"MGCPSLOT %d,%d", m_deviceNumber, slot);
    Query(command, L"%d", &raw);
    // The controller gives only a raw position for a slot, so the slot number itself serves as the
    // value.
    value = slot;
}

bool CDrvHadrel2MotorV2::SaveCalibration() {
    CheckInitialized(false);
    return m_pCtrl->SaveToFlash();
}

// True only if the state read right after the command is 0; a positive or negative state gives
// false.
bool CDrvHadrel2MotorV2::RunHome() {
    SendDeviceCommand(L"mhome %d");
    return GetMotorState() == 0;
}

// ---- life cycle ------------------------------------------------------------------------------------

void CDrvHadrel2MotorV2::CheckInitialized(bool noThrow) const {
    CDrvHadrel2ControllerV2Device::CheckInitialized(noThrow);
    // -1 marks a number or limit that was never set. Without this check, commands would go out
    // with device number -1.
    if (m_deviceNumber == -1 || m_positionMin == -1 || m_positionMax == -1)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, __LINE__)
                             ->AddParam(GetName()));
}

void CDrvHadrel2MotorV2::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvHadrel2ControllerV2Device::Initialize();
        // The state is asked only after the base class has initialised. The first settled state is
        // kept apart from the later one, because the error test below needs both.
        const LONG settled = scanhead::WaitWhileMotorMoves([this] { return GetMotorState(); }, *m_pClock);
        LONG state = settled;
        if (state == -1) {
            SendDeviceCommand(L"mhome %d");
            state = GetMotorState();
        }
        // An error is a motor still moving when the wait ended, or a state still negative after
        // homing. So -1 followed by 0 passes, while -1 followed by -1 fails. This path sets the
        // error flag and shows the message, but does not throw by itself.
        if (settled > 0 || state < 0) {
            SetError(true);
            CLMessageManager::GetInstance()
                ->AddErrorCritical(E_PHD_MC_MOTORINITERROR, kUnit, __LINE__)
                ->AddParam(GetName())
                ->Show(L"Critical Quorvel Error");
        }
    });
}

void CDrvHadrel2MotorV2::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvHadrel2ControllerV2Device::Serialize(archive);
        // The reading side depends on this order: CalPosDevMax comes before CalPosDevMin because
        // it joined in version 2 and the minimum in version 3.
        archive << m_deviceNumber << m_positionMin << m_positionMax << m_motorNumber << m_calPosDevMax
                << m_calPosDevMin << m_spectrumPosMin << m_spectrumPosMax << m_spectrumPhysicalRange;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvHadrel2ControllerV2Device::Serialize(archive);
    archive >> m_deviceNumber >> m_positionMin >> m_positionMax;
    // Fields that an older archive lacks keep the values they had before loading. Version 2, for
    // example, brings the motor number and CalPosDevMax but leaves CalPosDevMin and the angles
    // alone.
    if (version >= 1)
        archive >> m_motorNumber;
    if (version >= 2)
        archive >> m_calPosDevMax;
    if (version >= 3)
        archive >> m_calPosDevMin;
    if (version >= 4)
        archive >> m_spectrumPosMin >> m_spectrumPosMax >> m_spectrumPhysicalRange;
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDrvHadrel2MotorV2::get_DeviceType(LONG* value) {
    return GetAutomationValue(value, m_deviceNumber);
}
// Overwrites the limits, motor number and calibration range with the type's defaults, so a script
// must set its own values after the type, not before.
HRESULT CDrvHadrel2MotorV2::put_DeviceType(LONG value) {
    return AutomationCall([&] {
        SetDeviceType(value);
        return S_OK;
    });
}
HRESULT CDrvHadrel2MotorV2::get_DeviceType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        // Rows are picked by index, so a type added to kTypes appears among the choices only when
        // it gets a line here as well.
        return AnswerChoices(choices, {{kTypes[0].description, kTypes[0].number},
                                       {kTypes[1].description, kTypes[1].number},
                                       {kTypes[2].description, kTypes[2].number},
                                       {kTypes[3].description, kTypes[3].number},
                                       {kTypes[4].description, kTypes[4].number},
                                       {kTypes[5].description, kTypes[5].number},
                                       {kTypes[6].description, kTypes[6].number},
                                       {kTypes[7].description, kTypes[7].number}});
    });
}
HRESULT CDrvHadrel2MotorV2::get_DeviceNumber(LONG* value) {
    return GetAutomationValue(value, m_deviceNumber);
}
HRESULT CDrvHadrel2MotorV2::get_PositionMin(LONG* value) {
    return GetAutomationValue(value, m_positionMin);
}
HRESULT CDrvHadrel2MotorV2::put_PositionMin(LONG value) {
    return PutAutomationValue(m_positionMin, value);
}
HRESULT CDrvHadrel2MotorV2::get_PositionMax(LONG* value) {
    return GetAutomationValue(value, m_positionMax);
}
// Also selects the slots that carry the angle travel: the new maximum and the one below it.
HRESULT CDrvHadrel2MotorV2::put_PositionMax(LONG value) {
    return PutAutomationValue(m_positionMax, value);
}
HRESULT CDrvHadrel2MotorV2::get_MotorState(BSTR*) {
    return S_OK;
}
HRESULT CDrvHadrel2MotorV2::get_MotorNumber(LONG* value) {
    return GetAutomationValue(value, m_motorNumber);
}
HRESULT CDrvHadrel2MotorV2::put_MotorNumber(LONG value) {
    return PutAutomationValue(m_motorNumber, value);
}
HRESULT CDrvHadrel2MotorV2::get_CalPosDevMin(LONG* value) {
    return GetAutomationValue(value, m_calPosDevMin);
}
HRESULT CDrvHadrel2MotorV2::put_CalPosDevMin(LONG value) {
    return PutAutomationValue(m_calPosDevMin, value);
}
HRESULT CDrvHadrel2MotorV2::get_CalPosDevMax(LONG* value) {
    return GetAutomationValue(value, m_calPosDevMax);
}
HRESULT CDrvHadrel2MotorV2::put_CalPosDevMax(LONG value) {
    return PutAutomationValue(m_calPosDevMax, value);
}
HRESULT CDrvHadrel2MotorV2::get_SpectrumPosMin(double* value) {
    return GetAutomationValue(value, m_spectrumPosMin);
}
HRESULT CDrvHadrel2MotorV2::put_SpectrumPosMin(double value) {
    return PutAutomationValue(m_spectrumPosMin, value);
}
HRESULT CDrvHadrel2MotorV2::get_SpectrumPosMin_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetAngleUnit());
}
HRESULT CDrvHadrel2MotorV2::get_SpectrumPosMax(double* value) {
    return GetAutomationValue(value, m_spectrumPosMax);
}
HRESULT CDrvHadrel2MotorV2::put_SpectrumPosMax(double value) {
    return PutAutomationValue(m_spectrumPosMax, value);
}
HRESULT CDrvHadrel2MotorV2::get_SpectrumPosMax_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetAngleUnit());
}
HRESULT CDrvHadrel2MotorV2::get_SpectrumPhysicalRange(double* value) {
    return GetAutomationValue(value, m_spectrumPhysicalRange);
}
// A value of zero or less switches the margin off, which opens the full travel between the last
// two slots to SetAngle.
HRESULT CDrvHadrel2MotorV2::put_SpectrumPhysicalRange(double value) {
    return PutAutomationValue(m_spectrumPhysicalRange, value);
}
HRESULT CDrvHadrel2MotorV2::get_SpectrumPhysicalRange_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetAngleUnit());
}
