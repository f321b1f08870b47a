/*
 * Runs a multi-axis stage over a serial device with short text commands of the form
 * "#<channel>...". The axis table m_axes holds the settings of the child axes, and nearly every
 * command looks up its channel there first. Initialize brings up the base device, collects and
 * checks the axes, then gives each active one a start speed. SetSpeed also decides whether later
 * moves of that axis are sent as fast or slow. With m_autoWait on, a move polls the position until
 * it is close enough to the target, and the axes of one call share a single poll budget in
 * m_pollCount.
 */
#include "drivers/peripherals/DrvLNStageController.h"

#include "drivers/peripherals/LStepDriverSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrvLNStageController, CDrvV24Device, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvLNStageController";
// The version word that Serialize writes and tests itself; raise it when fields are added there.
constexpr DWORD kArchiveVersion = 1;
constexpr size_t kMaxActiveAxes = 9;
// Both timeouts are split into this many pauses by integer division, so 2000 ms gives 20 pauses of
// 100 ms, and anything below 20 ms gives pauses of 0.
constexpr int kPolls = 20;
// Device steps for one thread pitch. The factor 0.0002 in Initialize and ToPhysical is its
// reciprocal, so they have to change together.
constexpr double kStepsPerPitch = 5000.0;
constexpr double kInitialSpeed = 0.005;
constexpr auto kCommandSettle = std::chrono::milliseconds(10);
// The Joystick property's value for "not available", kept as -1.
constexpr LONG kJoystickNotAvailable = 2;

} // namespace

CDrvLNStageController::CDrvLNStageController() {
    // Until SetSpeed has run for an axis, its moves go out as fast.
    m_fast.fill(true);
    OnLinkChanged();
}

void CDrvLNStageController::OnLinkChanged() {
    SetName(L"L&N Stage(" + m_axesText + L")");
}

// The table hands out plain pointers to its child axes, which EnableJoystick walks, so a removed
// axis has to leave it.
void CDrvLNStageController::OnDeviceRemoved(CDevice* device) {
    m_axes.Forget(device);
    CDrvV24Device::OnDeviceRemoved(device);
}

// Errors.

void CDrvLNStageController::ThrowConfigurationError(int line) const {
    m_axes.ThrowConfigurationError(*this, line);
}

void CDrvLNStageController::ThrowAxisNotValid(LONG axis, int line) const {
    m_axes.ThrowAxisNotValid(axis, line);
}

void CDrvLNStageController::ThrowTimeout(const CString& parameter, int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorCritical(E_PHD_STAGE_TIMEOUT, kUnit, line)
                         ->AddParam(parameter));
}

// The axis table.

SAxisSettings& CDrvLNStageController::TableRecord(LONG axis) {
    // Accepts a valid type even when no such child axis exists, which lets the limit queries
    // answer for absent axes; Record is the stricter lookup.
    if (!CDrvAxis::IsAxisType(axis))
        ThrowAxisNotValid(axis, __LINE__);
    return m_axes.Record(*this, axis);
}

bool CDrvLNStageController::HasAxis(LONG axis) const {
    return m_axes.Find(axis) != nullptr;
}

// A type without a child axis has no channel: its zeroed record would address channel 0.
SAxisSettings& CDrvLNStageController::Record(LONG axis) {
    SAxisSettings& record = TableRecord(axis);
    if (!HasAxis(axis))
        ThrowAxisNotValid(axis, __LINE__);
    return record;
}

void CDrvLNStageController::CollectAxes() {
    m_axes.Collect(*this, kMaxActiveAxes);
    // Lengths and speeds are divided by the pitch.
    for (const SAxisSettings& settings : m_axes.Active())
        if (settings.ThreadPitch == 0.0 || !std::isfinite(settings.ThreadPitch))
            ThrowConfigurationError(__LINE__);
    // Reached only when the pitches pass, so a rejected configuration keeps the former text and
    // device name.
    m_axesText = m_axes.AxesText();
    OnLinkChanged();
}

// Initialisation.

void CDrvLNStageController::Initialize() {
    InitializeOrFail([this] {
        // A repeated call changes nothing; in particular it does not put the speeds back to the
        // start value.
        if (IsInitialized())
            return;
        CDrvV24Device::Initialize();
        CollectAxes();
        for (const SAxisSettings& active : m_axes.Active()) {
            if (!CheckAxisStatus(active.Type))
                ThrowConfigurationError(__LINE__);
            // Works on a copy that SetProperties writes back. That must happen before SetSpeed,
            // which reads the record afresh and would otherwise store it without the new step
            // size.
            SAxisSettings settings = Record(active.Type);
            settings.Speed = kInitialSpeed;
            // One device step: a pitch of 2.0 gives 0.0004.
            settings.StepSize = settings.ThreadPitch * 0.0002;
            SetProperties(active.Type, &settings);
            SetSpeed(active.Type, kInitialSpeed);
        }
    });
}

// False means the answer does not contain the channel's own address, which Initialize turns into a
// configuration error. An H in the answer triggers one further command, and the method returns
// only when that has finished.
bool CDrvLNStageController::CheckAxisStatus(LONG axis) {
    const LONG channel = ChannelOf(axis);
    const CString answer = SendFormatted(L"#%d?Z", channel);
    CString address;
    address.Format(L"#%d", channel);
    if (answer.Find(address) < 0)
        return false;
    if (answer.Find(L'H') >= 0)
        WaitWhileMoving(channel, SendFormatted(L"#%d!HRF", channel));
    return true;
}

// Starts with the answer the caller already has, so no pause occurs if it holds no M. Otherwise it
// asks again up to kPolls times; the last answer is still examined before the timeout is thrown.
void CDrvLNStageController::WaitWhileMoving(LONG channel, CString answer) {
    for (int query = 0; answer.Find(L'M') >= 0; ++query) {
        if (query == kPolls)
            ThrowTimeout(GetName(), __LINE__);
        Pause(std::chrono::milliseconds(m_readyTimeout / kPolls));
        answer = SendFormatted(L"#%d?Z", channel);
    }
}

// Conversions.

LONG CDrvLNStageController::ToDevice(double physical, LONG axis) {
    // With a pitch of 2.0, a length of 1.0 becomes 1.0 / 2.0 * 5000 = 2500 steps. A pitch of -1
    // yields 0 instead of a conversion.
    const double pitch = TableRecord(axis).ThreadPitch;
    return pitch == -1.0 ? 0 : lstep::TruncateToLong(physical / pitch * kStepsPerPitch);
}

double CDrvLNStageController::ToPhysical(LONG device, LONG axis) {
    const double pitch = TableRecord(axis).ThreadPitch;
    return pitch == -1.0 ? 0.0 : device * pitch * 0.0002;
}

// Moves.

void CDrvLNStageController::MoveAxisTo(LONG axis, LONG target) {
    // The axis has to report ready after the first command before the target is sent. The same
    // command goes out again if the move times out.
    const LONG channel = ChannelOf(axis);
    SendFormatted(L"#%d!A", channel);
    Pause(kCommandSettle);
    WaitAxisReady(channel);
    const size_t index = size_t(CDrvAxis::GetAxisIndex(*this, axis));
    SendFormatted(L"#%d!G%s%s", channel, m_fast[index] ? L"F" : L"S", framedstage::PositionText(target));
    Pause(kCommandSettle);
    // Without auto wait the call ends here, and nothing checks that the target is reached.
    if (!m_autoWait)
        return;
    // The accuracy in device steps: 0.01 at a pitch of 2.0 is 25, so the loop below accepts a
    // position up to 50 steps off.
    const LONG tolerance = ToDevice(Record(axis).PositionAccuracy, axis);
    // m_pollCount is deliberately not reset here; the public move methods do that. If X needs 15
    // polls, Y has 5 left before the timeout.
    for (LONG position = GetPosition(axis); std::labs(position - target) > 2 * tolerance; ++m_pollCount) {
        if (m_pollCount == kPolls) {
            SendFormatted(L"#%d!A", channel);
            ThrowTimeout(CDrvAxis::GetAxisName(axis), __LINE__);
        }
        Pause(std::chrono::milliseconds(m_posTimeout / kPolls));
        position = GetPosition(axis);
    }
}

// Lets the combined moves skip axes the stage lacks, where MoveAxisTo needs a channel.
void CDrvLNStageController::MoveIfPresent(LONG axis, LONG target) {
    if (HasAxis(axis))
        MoveAxisTo(axis, target);
}

LONG CDrvLNStageController::ReadIfPresent(LONG axis) {
    return HasAxis(axis) ? GetPosition(axis) : 0;
}

void CDrvLNStageController::SetPositionXYZ(LONG x, LONG y, LONG z) {
    // Reset once for all three axes, which move one after the other; with auto wait, Y starts only
    // when X has arrived.
    m_pollCount = 0;
    MoveIfPresent(kStageAxisX, x);
    MoveIfPresent(kStageAxisY, y);
    MoveIfPresent(kStageAxisZ, z);
}

void CDrvLNStageController::SetPositionXY(LONG x, LONG y) {
    m_pollCount = 0;
    MoveIfPresent(kStageAxisX, x);
    MoveIfPresent(kStageAxisY, y);
}

void CDrvLNStageController::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return ReadIfPresent(axis); }, x, y, z);
}

void CDrvLNStageController::GetPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return ReadIfPresent(axis); }, x, y);
}

void CDrvLNStageController::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    // Limits come from the table, without asking the controller.
    ValuesXYZ([this](LONG axis) { return TableRecord(axis).PosDevMin; }, x, y, z);
}

void CDrvLNStageController::GetMinPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return TableRecord(axis).PosDevMin; }, x, y);
}

void CDrvLNStageController::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return TableRecord(axis).PosDevMax; }, x, y, z);
}

void CDrvLNStageController::GetMaxPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return TableRecord(axis).PosDevMax; }, x, y);
}

// Single axes.

void CDrvLNStageController::SetProperties(LONG axis, SAxisSettings* settings) {
    m_axes.StoreSettings(*this, axis, settings);
}

void CDrvLNStageController::GetProperties(LONG axis, SAxisSettings* settings) {
    m_axes.LoadSettings(axis, settings);
}

void CDrvLNStageController::GetAxisStateAndType(LONG index, LONG* type, BOOL* active) {
    m_axes.Describe(*this, index, type, active);
}

void CDrvLNStageController::SelectAxis(LONG axis) {
    m_axes.CheckActive(axis);
}

void CDrvLNStageController::SetPosition(LONG axis, LONG position) {
    m_pollCount = 0;
    MoveAxisTo(axis, position);
}

LONG CDrvLNStageController::GetPosition(LONG axis) {
    // A reply without a readable position counts as 0, which looks the same as an axis standing at
    // 0.
    return framedstage::ParsePosition(SendFormatted(L"#%d?P", ChannelOf(axis))).value_or(0);
}

void CDrvLNStageController::SetZero(LONG axis) {
    SendFormatted(L"#%d!@S", ChannelOf(axis));
}

void CDrvLNStageController::SetZeroAll() {
    for (const SAxisSettings& active : m_axes.Active())
        SetZero(active.Type);
}

// Stores the speed as given, but sends it as whole pitches, rounded by adding 0.5. At a pitch of
// 1.0, 1.4 gives 1 and the slow command, while 1.5 gives 2 and the fast one. The flag kept in
// m_fast makes MoveAxisTo choose the matching move command.
void CDrvLNStageController::SetSpeed(LONG axis, double speed) {
    SAxisSettings settings = Record(axis);
    settings.Speed = speed;
    SetProperties(axis, &settings);
    const LONG turns = lstep::TruncateToLong(speed / settings.ThreadPitch + 0.5);
    const bool fast = turns >= 2;
    m_fast[size_t(CDrvAxis::GetAxisIndex(*this, axis))] = fast;
    SendFormatted(fast ? L"#%d!O%d" : L"#%d!U%d", settings.Channel, turns);
}

void CDrvLNStageController::SetSpeedAll(double speed) {
    for (const SAxisSettings& active : m_axes.Active())
        SetSpeed(active.Type, speed);
}

void CDrvLNStageController::SetAccuracy(LONG axis, double accuracy) {
    SAxisSettings settings = Record(axis);
    // Sends nothing; the next move with auto wait uses the new value.
    settings.PositionAccuracy = accuracy;
    SetProperties(axis, &settings);
}

// The joystick.

void CDrvLNStageController::EnableJoystick(LONG state) {
    // Kept for any value, but only 0 and 1 send commands.
    m_joystick = state;
    if (state != 0 && state != 1)
        return;
    // Walks all child axes rather than the active ones, and takes the channel from the child
    // itself. Note the signs: L+ switches the joystick off, L- on.
    for (const CDrvAxis* child : m_axes.Axes()) {
        SAxisSettings settings;
        child->GetAxisSettings(settings);
        // Switching off reaches every axis, so that none is left to the joystick.
        if (state == 0)
            SendFormatted(L"#%d!L+", settings.Channel);
        else if (settings.Active)
            SendFormatted(L"#%d!L-", settings.Channel);
    }
}

// Type 0 from the table means that no axis is active; the answer is then -1.
template <class Value>
Value CDrvLNStageController::OfFirstActive(Value (CDrvLNStageController::*query)(LONG)) {
    const LONG axis = m_axes.FirstActiveType();
    return axis ? (this->*query)(axis) : Value(-1.0);
}

double CDrvLNStageController::GetJoystickSpeed() {
    return OfFirstActive<double>(&CDrvLNStageController::GetSpeed);
}

double CDrvLNStageController::GetJoystickSpeedMin() {
    return OfFirstActive<double>(&CDrvLNStageController::GetSpeedMin);
}

double CDrvLNStageController::GetJoystickSpeedMax() {
    return OfFirstActive<double>(&CDrvLNStageController::GetSpeedMax);
}

void CDrvLNStageController::SetJoystickSpeed(double speed) {
    // The limits are those of the first active axis, yet the speed goes to every active one. The
    // inner max keeps the upper bound from falling below the lower, which std::clamp requires:
    // limits of 0.1 and 0 give 0.1.
    SetSpeedAll(
        std::clamp(speed, GetJoystickSpeedMin(), std::max(GetJoystickSpeedMin(), GetJoystickSpeedMax())));
}

// The focus drive.

LONG CDrvLNStageController::SetPosition(LONG target, bool, bool) {
    // Both flags are ignored, and the returned value is the requested target, not a position read
    // back.
    SetPosition(kStageAxisZ, target);
    return target;
}

LONG CDrvLNStageController::MoveRelative(LONG step) {
    // Adds the step to the current position and returns the resulting absolute target: 1000 with a
    // step of -200 gives 800.
    return SetPosition(GetPosition() + step, false, true);
}

// The archive.

void CDrvLNStageController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        archive << m_posTimeout << LONG(m_autoWait ? 1 : 0) << m_axesText << m_joystick;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    // A version 0 record ends after the base, so the members keep their present values.
    if (version == 0)
        return;
    LONG autoWait = 0;
    // Must follow the order of the storing branch. The joystick state is only restored, not sent
    // to the controller.
    archive >> m_posTimeout >> autoWait >> m_axesText >> m_joystick;
    m_autoWait = autoWait != 0;
    OnLinkChanged();
}

// IDrvLNStageController.

HRESULT CDrvLNStageController::get_ActiveAxes(LONG* value) {
    return GetAutomationValue(value, m_axes.ActiveCount());
}
HRESULT CDrvLNStageController::get_AutoWait(LONG* value) {
    return GetAutomationValue(value, LONG(m_autoWait));
}
HRESULT CDrvLNStageController::put_AutoWait(LONG value) {
    // Any value but 0 switches it on, -1 included.
    return PutAutomationValue(m_autoWait, value != 0);
}
HRESULT CDrvLNStageController::get_AutoWait_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"True", 1}, {L"False", 0}}); });
}
HRESULT CDrvLNStageController::get_PosTimeout(LONG* value) {
    return GetAutomationValue(value, m_posTimeout);
}
HRESULT CDrvLNStageController::put_PosTimeout(LONG value) {
    return PutAutomationValue(m_posTimeout, value);
}
HRESULT CDrvLNStageController::get_PosTimeout_Unit(BSTR* value) {
    return GetAutomationText(value, L"ms");
}
HRESULT CDrvLNStageController::get_Joystick(LONG* value) {
    return GetAutomationValue(value, m_joystick == -1 ? kJoystickNotAvailable : m_joystick);
}
// Changes the stored state only; EnableJoystick is what sends it. Values other than 0, 1 and 2 are
// ignored and still answer S_OK.
HRESULT CDrvLNStageController::put_Joystick(LONG value) {
    if (value == 0 || value == 1)
        m_joystick = value;
    else if (value == kJoystickNotAvailable)
        m_joystick = -1;
    return S_OK;
}
HRESULT CDrvLNStageController::get_Joystick_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(value,
                             {{L"Inactive", 0}, {L"Active", 1}, {L"Not available", kJoystickNotAvailable}});
    });
}
