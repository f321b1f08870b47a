/*
 * Drives an AOTF through the board returned by GetBoard: intensities go to its DACs, and blanking
 * and switching to its two blanking lines. The line table m_lines links a logical line to a
 * wavelength, a DAC channel and the last intensity set. Two process-wide flags decide when the
 * shared blanking line B may drop. The automation members edit the table without touching the
 * board, so a changed channel takes effect at the next SetIntensity.
 */
#include "drivers/transport/DrvSMAotf.h"

#include "devices/framework/AutomationValues.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/LaserNames.h"
#include "platform/classlib/Archive.h"

#include <atomic>

IMPLEMENT_SERIAL(CDrvSMAotf, CDrvSMSubDevice, 0)

namespace {

// Which of the two AOTF sizes has switched blanking line B on.
std::atomic<bool> s_smallSwitchedOn{false};
// Shared by all objects of that size, not kept per device.
std::atomic<bool> s_largeSwitchedOn{false};

} // namespace

CDrvSMAotf::CDrvSMAotf() = default;

void CDrvSMAotf::SetIntensity(LONG line, LONG value, LONG) {
    CheckInitialized(false);
    m_lines.CheckIndex(GetName(), line);
    m_lines.CheckIntensity(GetName(), value);
    // An unconfigured line would otherwise reach another of the board's DACs.
    CheckRange(m_lines[line].physicalChannel, 0, CAotfLaserLines::kLineCount - 1, L"PhysicalChannel",
               __LINE__);
    GetBoard()->SetAotfIntensity(m_lines[line].physicalChannel, value);
    m_lines.Intensity(line, 0) = value;
}

// Answers from the table, without asking the board.
LONG CDrvSMAotf::GetIntensity(LONG line, LONG) {
    CheckInitialized(false);
    m_lines.CheckIndex(GetName(), line);
    return m_lines.Intensity(line, 0);
}

LONG CDrvSMAotf::GetLaserLine(LONG line) {
    m_lines.CheckIndex(GetName(), line);
    return m_lines[line].wavelength;
}

CString CDrvSMAotf::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

void CDrvSMAotf::EnableBlanking() {
    CheckInitialized(false);
    GetBoard()->SetAotfBlankingA(true);
}

void CDrvSMAotf::DisableBlanking() {
    CheckInitialized(false);
    GetBoard()->SetAotfBlankingA(false);
}

bool CDrvSMAotf::IsBlankingEnabled() {
    CheckInitialized(false);
    return GetBoard()->GetAotfBlankingA();
}

// The flag is picked by the line count at the time of the call. The count must not cross four
// between SwitchOn and SwitchOff, or the flag set first stays set and holds line B on.
void CDrvSMAotf::SwitchOn() {
    CheckInitialized(false);
    (IsSmall() ? s_smallSwitchedOn : s_largeSwitchedOn) = true;
    GetBoard()->SetAotfBlankingB(true);
}

void CDrvSMAotf::SwitchOff() {
    CheckInitialized(false);
    (IsSmall() ? s_smallSwitchedOn : s_largeSwitchedOn) = false;
    // With both sizes on, switching the small one off leaves line B on; switching the large one
    // off then drops it.
    if (!s_smallSwitchedOn && !s_largeSwitchedOn)
        GetBoard()->SetAotfBlankingB(false);
}

// Reads the shared line itself, so a device that was switched off still reports true while the
// other size holds the line on.
bool CDrvSMAotf::IsSwitchedOn() {
    CheckInitialized(false);
    return GetBoard()->GetAotfBlankingB();
}

// put_Type stores any number, so an unknown one such as 15 is reported as 0 here.
LONG CDrvSMAotf::GetKind() {
    return m_type == kVisible || m_type == kUV || m_type == kMP ? m_type : 0;
}

CString CDrvSMAotf::GetDescription() const {
    CString description;
    description.Format(L"AOTF-%ld", long(m_lines.Count(false)));
    return description;
}

void CDrvSMAotf::Serialize(CArchive& archive) {
    const DWORD version = SerializeHead(archive, 2);
    SerializeField(archive, m_lines.intensityMin);
    SerializeField(archive, m_lines.intensityMax);
    // The word has to be read, though unused, or the line table would start at the wrong place.
    if (version == 0) {
        LONG dropped = 0;
        archive >> dropped;
    }
    m_lines.SerializeLines(archive);
    // Must follow the line table, because IsSmall counts the lines just loaded: an older archive
    // with three lines becomes kUV, one with four kVisible.
    if (version >= 2)
        SerializeField(archive, m_type);
    else
        m_type = IsSmall() ? kUV : kVisible;
}

HRESULT CDrvSMAotf::GetDefaultChoices(VARIANT*) {
    return S_FALSE;
}

void CDrvSMAotf::GetPhysicalChannelChoices(VARIANT* choices) const {
    CPropertyChoices list;
    for (LONG channel = 0; channel < CAotfLaserLines::kLineCount; ++channel) {
        CString text;
        text.Format(L"%d", int(channel));
        list.AddChoice(text, channel);
    }
    list.GetAsVariant(choices);
}

void CDrvSMAotf::GetLaserLineChoices(VARIANT* choices) const {
    CPropertyChoices list;
    // Suggestions only: 364 is shown as "364 (UV)" and 458 as "458 (visible)", but put_LaserLineOf
    // takes other values too.
    for (const LONG wavelength : {351, 364, 458, 476, 488, 501, 514, 520, 568, 633, 647}) {
        CString text;
        text.Format(wavelength < 400 ? L"%d (UV)" : L"%d (visible)", int(wavelength));
        list.AddChoice(text, wavelength);
    }
    list.GetAsVariant(choices);
}

HRESULT CDrvSMAotf::get_LaserLineOf(LONG line, LONG* value) {
    return LineMember(line, [&](SLaserLine& laser) { return ReturnValue(value, laser.wavelength); });
}

HRESULT CDrvSMAotf::put_LaserLineOf(LONG line, LONG value) {
    return LineMember(line, [&](SLaserLine& laser) {
        laser.wavelength = value;
        OnLinkChanged();
        return S_OK;
    });
}

// The unit is the same for all lines; going through LineMember still refuses a bad index.
HRESULT CDrvSMAotf::get_LaserLineUnitOf(LONG line, BSTR* unit) {
    return LineMember(line, [&](SLaserLine&) { return ReturnText(unit, GetLaserLineUnit()); });
}

HRESULT CDrvSMAotf::get_PhysicalChannelOf(LONG line, LONG* value) {
    return LineMember(line, [&](SLaserLine& laser) { return ReturnValue(value, laser.physicalChannel); });
}

// A channel such as 9 is accepted here and fails only later, in SetIntensity's range check.
HRESULT CDrvSMAotf::put_PhysicalChannelOf(LONG line, LONG value) {
    return LineMember(line, [&](SLaserLine& laser) {
        laser.physicalChannel = value;
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvSMAotf::get_Type_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices, {{L"Visible", kVisible}, {L"UV", kUV}, {L"MP", kMP}});
    });
}
