/*
 * Speaks the text protocol on top of the base's Exchange, which hands each raw reply to
 * SplitReply. Commands that expect their own name back go through Command, which turns any other
 * echo into an error with the box's text; the presence check, absolute moves and raw commands call
 * Exchange directly because they treat the echo differently. Positions are whole device units
 * inside the driver and micrometres on the wire. The inversion flag and the signs of the physical
 * travel belong together and are stored together.
 */
#include "drivers/peripherals/DrvZTurretActuator2.h"

#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

IMPLEMENT_SERIAL(CDrvZTurretActuator2, CDrvZTurretActuatorBase, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvZTurretActuator2";
constexpr DWORD kArchiveVersion = 4;
constexpr DWORD kSerialOnlyVersion = 2;
// Command names and error codes are both seven characters long, so one cut serves either.
constexpr int kCodeLength = 7;
constexpr double kMicronsPerUnit = 0.001;
constexpr double kUnitsPerMicron = 1000.0;
// Device and physical limits agree through the scale: 2000000 units * 1e-9 m = 0.002 m.
constexpr SZTurretActuatorTravel kTravel = {2000000, -2000000, -0.002, 0.002, 1e-9, 1e-9, 1e9};
const wchar_t* const kUnknownCommand = L"0000011";
const wchar_t* const kUpperEndSwitch = L"0000001";
const wchar_t* const kLowerEndSwitch = L"0000002";

constexpr std::array<std::pair<const wchar_t*, const wchar_t*>, 12> kErrorTexts = {{
    {L"0000001", L"Upper end switch reached!"},
    {L"0000002", L"Lower end switch reached!"},
    {L"0000003", L"Upper and lower end switch reached (electronic error)!"},
    {L"0000004", L"Communication error!"},
    {L"0000005", L"Can't open RS232 port!"},
    {L"0000006", L"Wrong RS232 parameter configuration!"},
    {L"0000007", L"Motor does not turn (electronic error)!"},
    {L"0000008", L"Motor does not turn (electronic error)!"},
    {L"0000009", L"Trigger Z scan time out, port C bit 8!"},
    {L"0000010", L"Trigger signal error!"},
    {L"0000011", L"Unknown command syntax!"},
    {L"0000012", L"Command parameter out of range!"},
}};

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

bool IsControlCharacter(wchar_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// The device units of a position in µm, rounded half up and truncated toward zero; values beyond the
// 32-bit range stay beyond every travel.
LONG UnitsOf(double microns) {
    // The clamp must come before the cast, since converting a double outside the range of LONG is
    // undefined. 12.345 µm gives 12345.5 and then 12345 units.
    const double units = std::trunc(microns * kUnitsPerMicron + 0.5);
    return LONG(std::clamp(units, double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

CDrvZTurretActuator2::CDrvZTurretActuator2() {
    SetUp(kUnit, kTravel);
}

CString CDrvZTurretActuator2::GetErrorText(const CString& code) {
    const CString trimmed = Trimmed(code);
    for (const auto& [listed, text] : kErrorTexts)
        if (trimmed.CompareNoCase(listed) == 0)
            return text;
    return L"Unknown error code!";
}

void CDrvZTurretActuator2::CheckReplyCode(const CString& command, const CString& echo) {
    if (command.Left(kCodeLength).CompareNoCase(echo) != 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_TOVARO_COMMANDERROR2, kUnit, __LINE__)
                             ->AddParam(command)
                             ->AddParam(echo)
                             ->AddParam(GetErrorText(echo)));
}

CDrvZTurretActuatorBase::SReply CDrvZTurretActuator2::SplitReply(const CString& reply) {
    // The length is tested first, so that a short reply is never indexed past its end.
    if (reply.GetLength() <= kCodeLength || reply[kCodeLength] != L' ')
        platform::ShowMessageBox(
            (L"Tovaro microscope command error: cmd=" + reply +
             L"whitespace not received, firmware of Z DRIVER BOX is not up-to-date. STOP!")
                .Str(),
            platform::ApplicationName(), MB_ICONEXCLAMATION);
    SReply split{reply.Left(kCodeLength), CString()};
    // Skips the blank and leaves out the last character: a 15-character reply that starts with
    // "getposz 12.345" gives "12.345". Replies of 9 characters or fewer give an empty value.
    if (reply.GetLength() > kCodeLength + 2)
        split.value = reply.Mid(kCodeLength + 1, reply.GetLength() - kCodeLength - 2);
    return split;
}

CDrvZTurretActuatorBase::SReply CDrvZTurretActuator2::Command(const CString& command) {
    SReply reply = Exchange(command);
    CheckReplyCode(command, reply.echo);
    return reply;
}

void CDrvZTurretActuator2::CheckAlive() {
    CheckInitialized(false);
    // Command would not do here: it would compare the blank with the echo and raise an error on
    // the very code that proves the box present.
    if (Exchange(L" ").echo.Left(kCodeLength).CompareNoCase(kUnknownCommand) != 0)
        throw CLErrorPtr(DeviceError(E_PHD_TOVARO_NOTALIVE, __LINE__));
}

void CDrvZTurretActuator2::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvV24Device::Initialize();
        CheckAlive();
        Command(L"setzero ");
        // The value is dropped; the read makes start-up fail when the answer is no number or lies
        // outside the travel.
        ReadPosition();
    });
}

LONG CDrvZTurretActuator2::SetPosition(LONG target, bool /*wait*/, bool /*check*/) {
    CheckInitialized(false);
    CheckPosition(target, __LINE__);
    CString command;
    // The width is a minimum filled with blanks: 12345 units go out as "12.345" behind three
    // blanks, while -2000000 units take nine characters, "-2000.000".
    command.Format(L"setapos %8.3f", target * kMicronsPerUnit);
    // Exchange instead of Command, as an end switch code needs its own handling before the general
    // echo check.
    const SReply reply = Exchange(command);
    if (reply.echo.CompareNoCase(L"setapos") == 0)
        return target;
    const CString code = Trimmed(reply.echo);
    if (code == kUpperEndSwitch || code == kLowerEndSwitch) {
        ReadPosition();
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(GetErrorText(code), kUnit, __LINE__));
    }
    CheckReplyCode(command, reply.echo);
    return target;
}

LONG CDrvZTurretActuator2::ReadPosition() {
    CheckInitialized(false);
    const SReply reply = Command(L"getposz ");
    double microns = 0.0;
    // Scanning may accept texts such as "nan", which the clamp in UnitsOf would let through to the
    // cast, so values that are not finite count as no number.
    if (platform::Scan(reply.value.Str(), L"%lf", &microns) != 1 || !std::isfinite(microns))
        ThrowNoNumber(__LINE__);
    const LONG position = UnitsOf(microns);
    CheckPosition(position, __LINE__);
    return position;
}

void CDrvZTurretActuator2::SetDirection(bool inverted) {
    // Setting the same direction again must change nothing, since another negation would undo the
    // first.
    if (inverted == m_bInverted)
        return;
    m_bInverted = inverted;
    // The limits keep their roles, so a travel of -0.002 to 0.002 becomes 0.002 to -0.002 with the
    // minimum above the maximum. The base's range check accepts bounds in either order.
    m_dPosMin = -m_dPosMin;
    m_dPosMax = -m_dPosMax;
}

CString CDrvZTurretActuator2::GetFirmwareVersion() {
    if (!IsInitialized())
        return L"not initialized";
    return Command(L"getvers ").value;
}

HRESULT CDrvZTurretActuator2::get_Version(BSTR* version) {
    return AutomationCall([&] { return AnswerText(version, GetFirmwareVersion()); });
}

CString CDrvZTurretActuator2::SendRawCommand(const CString& command) {
    const std::wstring& text = command.Str();
    // This test precedes the one for an initialized driver, so a refused command raises its error
    // even while the driver is down. Exactly 1000 characters still pass.
    if (text.size() > size_t(kMaxRawCommandLength) ||
        std::any_of(text.begin(), text.end(), IsControlCharacter))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            GetName() + L": the raw command is refused: it holds a control character or is longer than 1000 "
                        L"characters",
            kUnit, __LINE__));
    if (!IsInitialized())
        return L"not initialized";
    return Exchange(command + L" ").value;
}

void CDrvZTurretActuator2::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        SerializeTravel(archive, true);
        archive << LONG(m_bInverted ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    // Version numbers are not cumulative here: 2 has no travel at all, 0 has it without the holes,
    // and 1, 3 and 4 have both.
    if (version != kSerialOnlyVersion)
        SerializeTravel(archive, version >= 1);
    if (version == kArchiveVersion) {
        LONG inverted = 0;
        archive >> inverted;
        // Set directly and not through SetDirection: the travel was stored with its signs already
        // negated, and a second negation would turn it back.
        m_bInverted = inverted != 0;
    }
    RebuildKnobTable();
}
