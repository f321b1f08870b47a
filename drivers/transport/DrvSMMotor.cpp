/*
 * Drives a wheel motor through the board and describes the wheel behind it. The configuration is
 * checked for completeness, then timing and calibration are handed over in one step; later moves
 * pass only the motor id and a wheel position. Description, kind and index all come from one table
 * looked up by motor id, so they cannot disagree.
 */
#include "drivers/transport/DrvSMMotor.h"

#include "devices/logical/LaserNames.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <array>

IMPLEMENT_SERIAL(CDrvSMMotor, CDrvSMSubDevice, 0)

namespace {

// What a motor id stands for; an index of -1 means that the wheel has none.
struct SWheel {
    const wchar_t* description;
    LONG kind;
    LONG index;
};

constexpr const wchar_t* kUnknown = L"unknown motor id";
// The motor id is the row number, so the unknown rows are placeholders that keep later wheels in
// place: id 4 finds "Barrier FW #2", kind 90, index 2.
constexpr std::array<SWheel, 14> kWheels = {{{L"Excitation Splitter", 40, -1},
                                             {L"Lens Wheel UV", 30, -1},
                                             {L"Barrier FW #1", 80, 1},
                                             {kUnknown, 0, -1},
                                             {L"Barrier FW #2", 90, 2},
                                             {L"Detection Beamsplitter #1", 50, 1},
                                             {kUnknown, 0, -1},
                                             {L"Excitation FW Visible", 20, -1},
                                             {L"Barrier FW #3", 100, 3},
                                             {L"Detection Beamsplitter #2", 60, 2},
                                             {kUnknown, 0, -1},
                                             {L"Excitation FW UV", 10, -1},
                                             {L"Detection Beamsplitter #3", 70, -1},
                                             {kUnknown, 110, -1}}};

SWheel WheelOf(LONG motorId) {
    // An id outside the table, an unset one included, gets the unknown entry instead of an error,
    // so a description can be asked for before configuration.
    if (motorId < 0 || size_t(motorId) >= kWheels.size())
        return {kUnknown, 0, -1};
    return kWheels[size_t(motorId)];
}

} // namespace

CDrvSMMotor::CDrvSMMotor() {
    OnLinkChanged();
}

void CDrvSMMotor::Initialize() {
    if (IsInitialized())
        return;
    // The sentinel is an ordinary LONG, so a setting that happens to equal kUnset is refused as
    // well.
    for (const LONG field : {m_config.motorId, m_config.stepsFromHome, m_config.lowStepTime,
                             m_config.fastStepTime, m_config.homeSteps, m_config.positionCount})
        if (field == kUnset)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, Unit(), __LINE__)
                                 ->AddParam(GetName()));
    CDrvSMSubDevice::Initialize();
}

void CDrvSMMotor::InitializeOnBoard(CDrvStateMachineBase& board) {
    // The fast step time goes before the low one here, the reverse of the member order; both are
    // LONG, so the compiler would not notice a swap.
    board.SetupMotor(m_config.motorId, m_config.fastStepTime, m_config.lowStepTime, m_config.homeSteps);
    board.SetMotorCalibration(m_config.motorId, m_config.stepsFromHome, m_config.positionCount);
}

void CDrvSMMotor::MoveTo(LONG position) {
    CheckInitialized(false);
    CheckRange(position, GetDevMin(), GetDevMax(), L"Position", __LINE__);
    GetBoard()->MoveMotorToValue(m_config.motorId, position);
    // Stored only after the board call has returned; if that throws, the previous position stays.
    // With a PositionCount of 8 the accepted positions are 0 to 7.
    m_position = position;
}

LONG CDrvSMMotor::GetPosition() {
    CheckInitialized(false);
    return m_position;
}

CString CDrvSMMotor::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

LONG CDrvSMMotor::GetDeviceKind() {
    return WheelOf(m_config.motorId).kind;
}

LONG CDrvSMMotor::GetDeviceIndex() {
    return WheelOf(m_config.motorId).index;
}

CString CDrvSMMotor::GetDescription() const {
    return WheelOf(m_config.motorId).description;
}

void CDrvSMMotor::Serialize(CArchive& archive) {
    const DWORD version = SerializeHead(archive, 1);
    SerializeField(archive, m_config.motorId);
    SerializeField(archive, m_config.stepsFromHome);
    if (version >= 1) {
        SerializeField(archive, m_config.lowStepTime);
        SerializeField(archive, m_config.fastStepTime);
    } else {
        // Only the order differs from the branch above. Both fields have the same type, so reading
        // them the other way round would exchange the times without an error.
        SerializeField(archive, m_config.fastStepTime);
        SerializeField(archive, m_config.lowStepTime);
    }
    SerializeField(archive, m_config.homeSteps);
    SerializeField(archive, m_config.positionCount);
}
