/*
 * Drives changers that stop at numbered slots by formatting text commands that carry the device
 * number and scanning numbers out of the replies. Choosing a device type looks up a table row and
 * loads the slot range, raw calibration range and motor number, which moves, checks and the
 * archive then use. Initialisation brings up the base, then starts and references the motor. The
 * position reported is the last slot commanded, not one read back from the motor.
 */
#include "drivers/scanhead/DrvScanHeadSlotMotor.h"

#include "Applications/core/IsBetween.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/LaserNames.h"
#include "drivers/scanhead/MotorStartUp.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>

// The result refers into the table or to `unknown`, so both must outlive it; do not pass a
// temporary.
const SMotorType& FindMotorType(std::span<const SMotorType> types, LONG number, const SMotorType& unknown) {
    const auto found = std::find_if(types.begin(), types.end(),
                                    [number](const SMotorType& type) { return type.number == number; });
    return found == types.end() ? unknown : *found;
}

std::vector<SMotorType> SelectMotorTypes(std::span<const LONG> numbers, std::span<const SMotorType> extra) {
    static constexpr SMotorType kNone{-1, L"", 0, 0, 0, 0, 0, nullptr};
    std::vector<SMotorType> rows;
    // A number without a row in kChangerTypes still adds a kNone row instead of being skipped, so
    // the result has as many rows as numbers and extras together.
    for (const LONG number : numbers)
        rows.push_back(FindMotorType(kChangerTypes, number, kNone));
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

// Types can share a channel: 2 and 5 both give 1, 4 and 9 both give 2, while a type such as 22
// gives -1.
LONG DetectionChannelOf(LONG type) {
    switch (type) {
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

template <class D> void TScanHeadSlotMotor<D>::SetDeviceType(LONG type) {
    // The number is kept even when the table has no row for it; the ranges then come from the
    // class's unknown row. Type 22, for instance, loads slots 0 to 2, raw positions 0 to 15999 and
    // motor 13, replacing values set through automation before.
    m_deviceNumber = type;
    const SMotorType& defaults = FindMotorType(m_class.types, type, m_class.unknown);
    m_positionMin = 0;
    m_positionMax = defaults.positionMax;
    m_calPosDevMin = defaults.calPosDevMin;
    m_calPosDevMax = defaults.calPosDevMax;
    m_motorNumber = defaults.motorNumber;
    LoadTypeDefaults(defaults);
    // Must come last, because the name is taken from GetDescription, which looks up the number
    // stored above.
    this->OnLinkChanged();
}

template <class D> CString TScanHeadSlotMotor<D>::GetDescription() const {
    return FindMotorType(m_class.types, m_deviceNumber, m_class.unknown).description;
}

template <class D> LONG TScanHeadSlotMotor<D>::GetDeviceKind() {
    return FindMotorType(m_class.types, m_deviceNumber, m_class.unknown).wheelKind;
}

// The command is filled in even when the result is false, and then contains a -1, so callers must
// test the result before sending it. Type 22 with its default motor gives "MINIT 22,1,13".
template <class D> bool TScanHeadSlotMotor<D>::GetMotorInitCommand(CString& command) const {
    command.Format(L"MINIT %d,1,%d", m_deviceNumber, m_motorNumber);
    return m_deviceNumber != -1 && m_motorNumber != -1;
}

// The first placeholder of the format takes the device number, the others the values in order:
// slot 3 on device 11 turns "MSetSlot %d,%d" into "MSetSlot 11,3".
template <class D>
template <typename... Values>
void TScanHeadSlotMotor<D>::SendDeviceCommand(const wchar_t* format, Values... values) const {
    CString command;
    command.Format(format, m_deviceNumber, values...);
    this->SendCommand(command);
}

template <class D>
template <typename... Values>
void TScanHeadSlotMotor<D>::QueryDevice(const CString& command, const wchar_t* format,
                                        Values*... values) const {
    platform::Scan(this->SendCommand(command).Str(), format, values...);
}

// ---- slots -----------------------------------------------------------------------------------------

template <class D> void TScanHeadSlotMotor<D>::MoveTo(LONG slot) {
    CheckInitialized(false);
    if (!IsBetween(slot, m_positionMin, m_positionMax)) {
        // A refused slot also forgets the last one, so GetPosition answers -1 until a later move
        // succeeds, although the motor was not sent anywhere.
        m_currentSlot = -1;
        ThrowDeviceRangeError(this->GetName(), m_class.unit, __LINE__, L"Position", slot, m_positionMin,
                              m_positionMax);
    }
    SendDeviceCommand(L"MSetSlot %d,%d", slot);
    // Recorded only after the command went out, so an exception while sending leaves the earlier
    // slot in place.
    m_currentSlot = slot;
}

template <class D> LONG TScanHeadSlotMotor<D>::GetPosition() {
    if (m_currentSlot == -1)
        CheckInitialized(false);
    return m_currentSlot;
}

template <class D> CString TScanHeadSlotMotor<D>::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

template <class D> bool TScanHeadSlotMotor<D>::IsReady(LONG timeout) {
    return scanhead::IsMotorReady(*this, timeout);
}

// ---- calibration -----------------------------------------------------------------------------------

template <class D> void TScanHeadSlotMotor<D>::SetMotorPosition(LONG raw) {
    CheckInitialized(false);
    SendDeviceCommand(L"MSETPOS %d,%d", raw);
}

template <class D> LONG TScanHeadSlotMotor<D>::GetMotorPosition() {
    CheckInitialized(false);
    CString command;
    command.Format(L"MGETPOS %d", m_deviceNumber);
    // Preset because the scan leaves it untouched when the reply holds no number.
    LONG position = -1;
    QueryDevice(command, L"%d", &position);
    return position;
}

template <class D> void TScanHeadSlotMotor<D>::SetCalibrationPoint(LONG slot, LONG raw, double /*value*/) {
    CheckInitialized(false);
    SendDeviceCommand(L"MSCPSLOT %d,%d,%d", slot, raw);
}

template <class D> void TScanHeadSlotMotor<D>::GetCalibrationPoint(LONG slot, LONG& raw, double& value) {
    CheckInitialized(false);
    CString command;
    command.Format(L"MGCPSLOT %d,%d", m_deviceNumber, slot);
    QueryDevice(command, L"%d", &raw);
    // Set whether or not the reply held a number, so it does not tell the caller that raw was
    // read.
    value = slot;
}

template <class D> bool TScanHeadSlotMotor<D>::SaveCalibration() {
    return scanhead::SaveDriverCalibration(*this);
}

template <class D> bool TScanHeadSlotMotor<D>::RunHome() {
    SendDeviceCommand(L"mhome %d");
    // The state is read once, straight after the command; nothing here waits for the motor to
    // finish.
    return GetMotorState() == 0;
}

// ---- life cycle ------------------------------------------------------------------------------------

template <class D> void TScanHeadSlotMotor<D>::CheckInitialized(bool noThrow) const {
    D::CheckInitialized(noThrow);
    // Since -1 marks an unset field, a slot bound of -1 put through automation makes the device
    // count as unset too.
    if (m_deviceNumber == -1 || m_positionMin == -1 || m_positionMax == -1)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, m_class.unit, __LINE__)
                             ->AddParam(this->GetName()));
}

template <class D> void TScanHeadSlotMotor<D>::Initialize() {
    if (IsInitialized())
        return;
    this->InitializeOrFail([this] {
        // The base comes first because the state query and the home command below both go out
        // through it. A true result from StartMotor sets the error flag without throwing, so
        // initialisation still completes.
        D::Initialize();
        if (scanhead::StartMotor(
                scanhead::EMotorStart::Critical, [this] { return GetMotorState(); },
                [this] { SendDeviceCommand(L"mhome %d"); }, *m_pClock, this->GetName(), m_class.unit))
            this->SetError(true);
    });
}

template <class D> DWORD TScanHeadSlotMotor<D>::SerializeMotor(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_class.archiveVersion;
        D::Serialize(archive);
        // The highest raw position is written before the lowest, and the reading half depends on
        // that order. The current slot is not stored.
        archive << m_deviceNumber << m_positionMin << m_positionMax << m_motorNumber << m_calPosDevMax
                << m_calPosDevMin;
        return m_class.archiveVersion;
    }
    const DWORD version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    D::Serialize(archive);
    archive >> m_deviceNumber >> m_positionMin >> m_positionMax;
    // Fields are read in the order they were written, each only from the version that introduced
    // it; an older archive leaves the field at its present value. A new field belongs at the end
    // with its own threshold.
    if (version >= m_class.motorNumberFrom)
        archive >> m_motorNumber;
    if (version >= m_class.calPosDevMaxFrom)
        archive >> m_calPosDevMax;
    if (version >= m_class.calPosDevMinFrom)
        archive >> m_calPosDevMin;
    return version;
}

// ---- automation ------------------------------------------------------------------------------------

template <class D> HRESULT TScanHeadSlotMotor<D>::put_DeviceType(LONG value) {
    return this->AutomationCall([&] {
        SetDeviceType(value);
        return S_OK;
    });
}

template <class D> HRESULT TScanHeadSlotMotor<D>::get_DeviceType_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // Offers the class's own rows only, yet put_DeviceType accepts other numbers as well.
        for (const SMotorType& type : m_class.types)
            list.AddChoice(type.description, type.number);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

// The member templates are defined in this source file, so a further dispatch base needs its own
// instantiation here or its users will not link.
template class TScanHeadSlotMotor<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2MotorV2>>;
template class TScanHeadSlotMotor<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathMotorV1>>;
