#include "drivers/transport/DrvSMAotf.h"

#include "devices/logical/LaserNames.h"
#include "platform/classlib/Archive.h"

#include <atomic>

IMPLEMENT_SERIAL(CDrvSMAotf, CDrvSMSubDevice, 0)

namespace {

// Which of the two AOTF sizes has switched blanking line B on.
std::atomic<bool> s_smallSwitchedOn{false};
std::atomic<bool> s_largeSwitchedOn{false};

} // namespace

CDrvSMAotf::CDrvSMAotf() : CDrvSMSubDevice(L"DrvSMAotf") {}

void CDrvSMAotf::SetLine(LONG line, LONG wavelength, LONG physicalChannel) {
    m_lines.CheckIndex(GetName(), line);
    m_lines[line] = {wavelength, physicalChannel};
    OnLinkChanged();
}

void CDrvSMAotf::SetType(LONG type) {
    m_type = type;
    OnLinkChanged();
}

void CDrvSMAotf::SetIntensityRange(LONG min, LONG max) {
    m_lines.intensityMin = min;
    m_lines.intensityMax = max;
}

void CDrvSMAotf::SetIntensity(LONG line, LONG value, LONG) {
    CheckInitialized(false);
    m_lines.CheckIndex(GetName(), line);
    m_lines.CheckIntensity(GetName(), value);
    GetBoard()->SetAotfIntensity(m_lines[line].physicalChannel, value);
    m_lines.Intensity(line, 0) = value;
}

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

void CDrvSMAotf::SwitchOn() {
    CheckInitialized(false);
    (IsSmall() ? s_smallSwitchedOn : s_largeSwitchedOn) = true;
    GetBoard()->SetAotfBlankingB(true);
}

void CDrvSMAotf::SwitchOff() {
    CheckInitialized(false);
    (IsSmall() ? s_smallSwitchedOn : s_largeSwitchedOn) = false;
    if (!s_smallSwitchedOn && !s_largeSwitchedOn)
        GetBoard()->SetAotfBlankingB(false);
}

bool CDrvSMAotf::IsSwitchedOn() {
    CheckInitialized(false);
    return GetBoard()->GetAotfBlankingB();
}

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
    if (version == 0) {
        LONG dropped = 0;
        archive >> dropped;
    }
    m_lines.SerializeLines(archive);
    if (version >= 2)
        SerializeField(archive, m_type);
    else
        m_type = IsSmall() ? kUV : kVisible;
}
