/*
 * Turns requests to change the light path into commands that hold their arguments until they are
 * executed. Each constructor formats a description and a macro line, and each Execute forwards to
 * the settings, hardware, pinhole or Welvar model, looked up at that moment. Many commands carry a
 * value twice: the device value goes to the model, and the physical one is only formatted into the
 * macro line. The two are not checked against each other here, so the caller must pass a matching
 * pair.
 */
#include "commands/cmd/OpticsCommands.h"

#include "Applications/core/EnumToString.h"
#include "Applications/core/GloWait.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelPinhole.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelWelvar.h"
#include "commands/cmd/ModelAccess.h"
#include "foundation/LErrorPtr.h"

using namespace command_models;

namespace {

CString AotfDescription(LONG qualifier, LONG line, LONG deviceIntensity) {
    CString description;
    description.Format(L"CCmdSetAOTFValue:eQualifier->%ilLaserLine->%ilDevIntensity->%i", qualifier, line,
                       deviceIntensity);
    return description;
}

CString AotfMacro(const wchar_t* member, LONG qualifier, LONG line, double intensity) {
    CString macro;
    macro.Format(L"Hardware.%s %s, %i, %.0f", member,
                 CEnumToString().AotfQualifierName(qualifier).GetString(), line + 1, intensity);
    return macro;
}

void PublishWait(bool wait) {
    CLPublisher::PublishNew(new TM_GLO_Wait(wait));
}

} // namespace

// Description and macro differ on purpose in content: the first shows the zero-based line and the
// device intensity, the second the line counted from 1 and the physical intensity.
CCmdSetAOTFValue::CCmdSetAOTFValue(LONG qualifier, LONG line, LONG deviceIntensity, double intensity,
                                   LONG valueSet)
    : m_nQualifier(qualifier), m_nLine(line), m_nDeviceIntensity(deviceIntensity), m_dIntensity(intensity),
      m_nValueSet(valueSet) {
    m_sDescription = AotfDescription(qualifier, line, deviceIntensity);
    m_sMacro = AotfMacro(L"SetLaserLineIntensity", qualifier, line, intensity);
}

// The physical intensity is not sent; it is kept so that Clone can rebuild the same macro line.
void CCmdSetAOTFValue::Execute(bool) {
    SettingsModel().SetLaserLineIntensity(m_nQualifier, m_nLine, m_nDeviceIntensity, m_nValueSet);
}

CCmdSetLowAOTFValue::CCmdSetLowAOTFValue(LONG qualifier, LONG line, LONG deviceIntensity, double intensity)
    : m_nQualifier(qualifier), m_nLine(line), m_nDeviceIntensity(deviceIntensity), m_dIntensity(intensity) {
    m_sDescription = AotfDescription(qualifier, line, deviceIntensity);
    m_sMacro = AotfMacro(L"SetLowLaserLineIntensity", qualifier, line, intensity);
}

// Unlike the normal intensity, the low one is set without a value set.
void CCmdSetLowAOTFValue::Execute(bool) {
    SettingsModel().SetLowLaserLineIntensity(m_nQualifier, m_nLine, m_nDeviceIntensity);
}

// The derived classes differ only in the names and the setter they pass in. The setter is a
// pointer to a member of CModelSettings, so one Execute serves all the shutters. The macro line is
// a property assignment, such as "Hardware.UVShutter = True".
CCmdShutter::CCmdShutter(const wchar_t* name, const wchar_t* property, Setter set, bool open)
    : m_bOpen(open), m_set(set) {
    m_sDescription.Format(L"%s:Open->%i", name, int(open));
    m_sMacro.Format(L"Hardware.%s = %s", property, open ? L"True" : L"False");
}

// The settings model is looked up first, so without one the internal error comes before the setter
// is called through the pointer.
void CCmdShutter::Execute(bool) {
    (SettingsModel().*m_set)(m_bOpen);
}

CCmdVisShutter::CCmdVisShutter(bool open)
    : CCmdShutter(L"CCmdVisShutter", L"VisibleShutter", &CModelSettings::SetVisibleShutter, open) {}

CCmdUVShutter::CCmdUVShutter(bool open)
    : CCmdShutter(L"CCmdUVShutter", L"UVShutter", &CModelSettings::SetUVShutter, open) {}

CCmdMPShutter::CCmdMPShutter(bool open)
    : CCmdShutter(L"CCmdMPShutter", L"MPShutter", &CModelSettings::SetMPShutter, open) {}

CCmdChaserVisShutter::CCmdChaserVisShutter(bool open)
    : CCmdShutter(L"CCmdChaserVisShutter", L"ChaserVisibleShutter", &CModelSettings::SetChaserVisibleShutter,
                  open) {}

CCmdChaserUVShutter::CCmdChaserUVShutter(bool open)
    : CCmdShutter(L"CCmdChaserUVShutter", L"ChaserUVShutter", &CModelSettings::SetChaserUVShutter, open) {}

// Position 0 is recorded as 1 in the macro line and stays 0 in the description.
CCmdSetFilter::CCmdSetFilter(LONG filterType, LONG position) : m_nType(filterType), m_nPosition(position) {
    m_sDescription.Format(L"CCmdSetFilter:EType->%i m_nValue->%i", filterType, position);
    m_sMacro.Format(L"Hardware.SetFilter %s, %i", CEnumToString().FilterWheelName(filterType).GetString(),
                    position + 1);
}

// For a wheel other than the beam expander the command returns right after SetFilter, without
// waiting.
void CCmdSetFilter::Execute(bool) {
    CModelSettings& settings = SettingsModel();
    settings.SetFilter(m_nType, m_nPosition);
    if (m_nType != kBeamExpander)
        return;
    // Announced only after SetFilter has returned: if that call throws, no wait has been published
    // and none has to be withdrawn.
    PublishWait(true);
    try {
        settings.WaitForFilterWheel(m_nType);
    } catch (...) {
        // The end of the wait must be published before the exception goes on, or listeners would
        // be left with a wait that never ends. The exception itself is passed on unchanged.
        PublishWait(false);
        throw;
    }
    PublishWait(false);
}

CCmdSetPhase::CCmdSetPhase(LONG phaseSteps, double phase) : m_nPhaseSteps(phaseSteps), m_dPhase(phase) {
    m_sDescription.Format(L"CCmdSetPhase:%i", phaseSteps);
    m_sMacro.Format(L"Hardware.SetPhase %.2f", phase);
}

// Only the device steps are sent; the phase in units serves the macro line and Clone.
void CCmdSetPhase::Execute(bool) {
    HardwareModel().SetPhaseDev(m_nPhaseSteps, true);
}

CCmdSetPinhole::CCmdSetPinhole(LONG position, double physical)
    : m_nPosition(position), m_dPhysical(physical) {
    m_sDescription.Format(L"CCmdSetPinhole:%i", position);
    // Metres become micrometres: 0.00005 is recorded as 50.000000.
    m_sMacro.Format(L"Hardware.SetPinholeMicrons %f", physical * 1e6);
}

void CCmdSetPinhole::Execute(bool) {
    PinholeModel().SetPinholePosition(m_nPosition, true);
}

// Keeps the pointer, not a copy of the objective, and Clone hands on the same pointer. The command
// neither owns nor deletes it.
CCmdSetAiryDisc::CCmdSetAiryDisc(double airyUnits, const CObjective* objective)
    : m_dAiryUnits(airyUnits), m_pObjective(objective) {
    m_sDescription.Format(L"CCmdSetAiryDisc:%f", airyUnits);
    m_sMacro.Format(L"Hardware.SetPinholeAiryDisc %f", airyUnits);
}

// The Airy units are converted into a device position when the command runs, not when it is made,
// so the result follows the pinhole model's state at that time. From there it takes the same path
// as CCmdSetPinhole.
void CCmdSetAiryDisc::Execute(bool) {
    CModelPinhole& pinhole = PinholeModel();
    pinhole.SetPinholePosition(pinhole.FromAiryUnits(m_dAiryUnits, m_pObjective), true);
}

CCmdSetScanRotationAngle::CCmdSetScanRotationAngle(LONG rotationSteps, double angle)
    : m_nRotationSteps(rotationSteps), m_dAngle(angle) {
    m_sDescription.Format(L"CCmdSetScanRotationAngle:%i", rotationSteps);
    m_sMacro.Format(L"Hardware.SetScanFieldRotation %f", angle);
}

// The angle in the macro line is not used here; the rotation steps alone decide the movement.
void CCmdSetScanRotationAngle::Execute(bool) {
    HardwareModel().SetRotationAngleDev(m_nRotationSteps);
}

namespace {

const wchar_t* TrueOrFalse(bool value) {
    return value ? L"True" : L"False";
}

} // namespace

// The macro line rounds to two decimals, while Execute passes the full value: 45.678 is recorded
// as 45.68.
CCmdSetFilterSpectrum::CCmdSetFilterSpectrum(LONG filterType, double value)
    : m_nType(filterType), m_dValue(value) {
    m_sDescription.Format(L"CCmdSetFilterSpectrum:EType->%i m_nValue->%.2f", filterType, value);
    m_sMacro.Format(L"Hardware.SetFilterSpectrum %s, %.2f",
                    CEnumToString().FilterWheelName(filterType).GetString(), value);
}

void CCmdSetFilterSpectrum::Execute(bool) {
    SettingsModel().SetFilterSpectrum(m_nType, m_dValue);
}

// The line is a wavelength, not an index, so it is written unchanged: 488 stays 488, with no 1
// added as for the AOTF lines.
CCmdSetWelvarValue::CCmdSetWelvarValue(LONG line, LONG deviceIntensity, double intensity)
    : m_nLine(line), m_nDeviceIntensity(deviceIntensity), m_dIntensity(intensity) {
    m_sDescription.Format(L"CCmdSetWelvarValue:%i:%i", line, deviceIntensity);
    m_sMacro.Format(L"Hardware.Welvar.SetLaserLineIntensity  %i, %.0f", line, intensity);
}

void CCmdSetWelvarValue::Execute(bool) {
    WelvarModel().SetValue(m_nLine, m_nDeviceIntensity);
}

CCmdSetWelvarReflection::CCmdSetWelvarReflection(LONG line) : m_nLine(line) {
    m_sDescription.Format(L"CCmdSetWelvarReflection:%i", line);
    m_sMacro.Format(L"Hardware.Welvar.SetReflectionMode %i", line);
}

void CCmdSetWelvarReflection::Execute(bool) {
    WelvarModel().SetReflection(m_nLine);
}

// The description names only the line; whether the mode is switched on or off shows in the macro
// line alone.
CCmdEnableWelvarDoubleMode::CCmdEnableWelvarDoubleMode(LONG line, bool enable)
    : m_nLine(line), m_bEnable(enable) {
    m_sDescription.Format(L"CCmdEnableWelvarDoubleMode:%i", line);
    m_sMacro.Format(L"Hardware.Welvar.EnableDoubleSuppression  %i, %s", line, TrueOrFalse(enable));
}

void CCmdEnableWelvarDoubleMode::Execute(bool) {
    WelvarModel().EnableDoubleMode(m_nLine, m_bEnable);
}

CCmdWelvarSuppressReflection::CCmdWelvarSuppressReflection(bool suppress) : m_bSuppress(suppress) {
    m_sDescription.Format(L"CCmdWelvarSuppressReflection:%s", TrueOrFalse(suppress));
    m_sMacro.Format(L"Hardware.Welvar.SuppressReflection = %s", TrueOrFalse(suppress));
}

// What the macro line calls SuppressReflection is carried out as a setting of the second crystal.
void CCmdWelvarSuppressReflection::Execute(bool) {
    WelvarModel().SetSecondCrystal(m_bSuppress, false);
}
