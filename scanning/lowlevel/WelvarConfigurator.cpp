/*
 * Keeps the crystal lines in m_lines, found by wavelength, in step with the laser lines of the
 * visible AOTF. OnMessage receives the AOTF changes and switches the line of the same wavelength
 * on or off; the end of sequential scanning then removes lines that the first value set does not
 * use. Intensity limits and conversions come from the Welvar, with fixed fallbacks when there is
 * none. Settings and line switching records are handled only once the configurator is initialised.
 */
#include "scanning/lowlevel/WelvarConfigurator.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/SequenceDeviceOperations.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/com/OleVariant.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/ScanSettingsFace.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>

namespace values = scanner_setting_values;

namespace {

constexpr LONG kBetweenLines = 0;
constexpr LONG kDefaultDevMax = 4095;
constexpr double kDefaultIntensityShare = 0.41514447027565593;
constexpr DWORD kNoReflectionSuppression = 0x20005221;
const wchar_t* const kSecondCrystal = L"bSecondCrystal";

} // namespace

CWelvarConfigurator* CWelvarConfigurator::GetInstance() {
    // Kept for the life of the program: the crystal lines subscribe while the bus exists.
    static CWelvarConfigurator* instance = [] {
        auto* configurator = new CWelvarConfigurator;
        // Registered inside the static's initialiser, so it happens exactly once, at the first
        // call.
        CWelvarFace::Register(configurator);
        return configurator;
    }();
    return instance;
}

CWelvarInterface* CWelvarInterface::GetInstance() {
    static CWelvarInterface* instance = new CWelvarInterface;
    return instance;
}

void CWelvarConfigurator::Initialize() {
    // A second start-up begins afresh rather than adding a second set of configurations.
    if (IsReady())
        DeInitialize();
    AttachWelvarDevices(*this);
}

// Null when there are no scan settings or they are of another type; GetEffectiveIntensity then
// treats the scan as not sequential.
const CSequentialInterface* CWelvarConfigurator::Sequential() {
    // Asked at each use: the scan settings may come and go while the configurator lives on.
    const auto* responder = dynamic_cast<CScanSettingsResponder*>(CScanSettingsFace::GetInstance());
    return responder ? &responder->GetSequentialInterface() : nullptr;
}

void CWelvarConfigurator::DeInitialize() {
    // This test has to come before SetWelvar(nullptr), otherwise the two subscriptions would stay
    // in place.
    if (GetWelvar()) {
        Unsubscribe(typeid(TM_HW_Aotf));
        Unsubscribe(typeid(TM_SCN_SequentialModeOff));
    }
    SetWelvar(nullptr);
    SetCrystals({});
    m_lines.Clear();
    m_pool.Clear();
    SetReady(false);
}

bool CWelvarConfigurator::GetActiveLines(std::vector<LONG>& lines) const {
    m_lines.GetActiveLines(lines);
    return true;
}

// Without a Welvar the caller's string stays as it was.
void CWelvarConfigurator::GetIntensityUnit(CString& unit) const {
    if (const CAotf* welvar = GetWelvar())
        unit = welvar->GetIntensityPhysicalUnit();
}

LONG CWelvarConfigurator::GetIntensityDevMin() const {
    const CAotf* welvar = GetWelvar();
    return welvar ? welvar->GetIntensityDevMin() : 0;
}

LONG CWelvarConfigurator::GetIntensityDevMax() const {
    const CAotf* welvar = GetWelvar();
    return welvar ? welvar->GetIntensityDevMax() : kDefaultDevMax;
}

// With the fallback range of 0 to 4095 this gives 1700, the fraction being cut off. A range of 95
// to 4095 gives 1660, not 1755.
LONG CWelvarConfigurator::GetDefaultIntensity() const {
    // The share of the range, not added to the minimum.
    return LONG(double(GetIntensityDevMax() - GetIntensityDevMin()) * kDefaultIntensityShare);
}

bool CWelvarConfigurator::SetDefaultIntensity(LONG line) {
    SetIntensity(line, GetDefaultIntensity());
    SetDoubleMode(line, false);
    return true;
}

double CWelvarConfigurator::DevToPhysicalIntensity(LONG dev) const {
    const CAotf* welvar = GetWelvar();
    return welvar ? welvar->DevToPhysicalIntensity(dev) : 0.0;
}

LONG CWelvarConfigurator::PhysicalToDevIntensity(double physical) const {
    const CAotf* welvar = GetWelvar();
    return welvar ? welvar->PhysicalToDevIntensity(physical) : 0;
}

// The blanking mode takes the opposite of the second-crystal flag. It is set before the member, so
// an exception leaves the flag and the listeners unchanged.
void CWelvarConfigurator::SetSecondCrystal(bool second, bool flag) {
    CAotf* welvar = GetWelvar();
    if (!welvar)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(kNoReflectionSuppression,
                                                                          L"WelvarConfigurator", __LINE__));
    welvar->SetBlankingMode(!second, flag);
    m_secondCrystal = second;
    PublishNew(new TM_SCN_WELVARSecondCrystal(m_secondCrystal));
}

bool CWelvarConfigurator::WriteSetting(CScannerSetting& setting) const {
    if (!IsInitialized())
        return false;
    values::Add(setting, kSecondCrystal, L"", COleVariant(BYTE(m_secondCrystal)));
    return m_lines.WriteSetting(setting);
}

// False means that nothing was read, either because the configurator is not initialised or because
// the mask leaves the Welvar group out.
bool CWelvarConfigurator::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!IsInitialized() || !mask.IsGroupSet(CInstrumentSettingsMask::kGroupWelvar))
        return false;
    // The device is addressed only when the stored flag differs from the current one; a setting
    // without the flag changes nothing.
    if (bool second = false;
        values::ReadByteFlag(setting, kSecondCrystal, second) && second != m_secondCrystal) {
        m_secondCrystal = second;
        SetSecondCrystal(second, false);
    }
    m_lines.ReadSetting(setting, mask);
    // The pool is rebuilt from the lines, so this has to follow their reading.
    m_pool.Rebuild(m_lines);
    return true;
}

// Adds one record with the Welvar and its lines; when not initialised the array stays as it is,
// without an empty record.
void CWelvarConfigurator::AppendLineMuxRecord(CLineMuxAotfArray& records) const {
    if (!IsInitialized())
        return;
    CLineMuxAotf record;
    record.SetAotf(GetWelvar());
    m_lines.CollectLineMux(record);
    records.push_back(record);
}

void CWelvarConfigurator::OnMessage(CLSubscriptive* message) {
    if (const auto* off = dynamic_cast<TM_SCN_SequentialModeOff*>(message))
        OnSequentialModeOff(*off);
    else if (const auto* aotf = dynamic_cast<TM_HW_Aotf*>(message))
        OnAotfChanged(*aotf);
}

void CWelvarConfigurator::OnSequentialModeOff(const TM_SCN_SequentialModeOff& message) {
    const CAotf* visible = GetAotf(CAotf::kKindVisible);
    if (message.GetMode() != kBetweenLines || !visible)
        return;
    // Lines kept on for another sequence give their channels back once that scanning ends.
    for (LONG i = 0; i < visible->GetLaserLineCount(); ++i)
        if (visible->GetLaserLineIntensity(i, 0) == visible->GetIntensityDevMin())
            m_lines.DeactivateLine(visible->GetLaserLineWavelength(i));
}

// While sequences alternate between lines, a laser line counts with its largest intensity over all
// sequences, whichever value set was asked for. Intensities of 0 and 30 give 30, so the crystal
// line is not dropped because one sequence does without it.
LONG CWelvarConfigurator::GetEffectiveIntensity(const CAotf& visible, LONG laserLine, LONG valueSet) const {
    const CSequentialInterface* sequential = Sequential();
    if (!sequential || !sequential->IsSequential() || sequential->GetSequentialMode() != kBetweenLines)
        return visible.GetLaserLineIntensity(laserLine, valueSet);
    LONG largest = 0;
    for (LONG set = 0; set < sequential->GetSequenceCount(); ++set)
        largest = std::max(largest, visible.GetLaserLineIntensity(laserLine, set));
    return largest;
}

void CWelvarConfigurator::OnAotfChanged(const TM_HW_Aotf& message) {
    const CAotf* visible = GetAotf(CAotf::kKindVisible);
    if (message.GetKind() != CAotf::kKindVisible || !visible)
        return;
    const LONG laserLine = message.GetLaserLine();
    const LONG intensity = GetEffectiveIntensity(*visible, laserLine, message.GetValueSet());
    const LONG low = visible->GetLaserLineLowValue(laserLine);
    const LONG wavelength = visible->GetLaserLineWavelength(laserLine);
    // Has to be read before UpdateLine, which may add the line; afterwards a new line could not be
    // told from an old one.
    const bool had = m_lines.Contains(wavelength);
    // A low intensity keeps a line on only when the message is about the low value. With intensity
    // 0 and low value 5, such a message activates the line, while an ordinary intensity message
    // deactivates it.
    if (intensity > 0 || (message.IsLowValue() && low > 0)) {
        const bool ok = m_lines.UpdateLine(wavelength, CCrystalLineConfig::kActivate);
        // A line switched on through its low intensity starts with its beam-splitter intensity.
        if (message.IsLowValue() && !had && ok)
            SetLowIntensity(wavelength, GetIntensity(wavelength));
    } else if (intensity == 0) {
        m_lines.UpdateLine(wavelength, CCrystalLineConfig::kDeactivate);
    }
}
