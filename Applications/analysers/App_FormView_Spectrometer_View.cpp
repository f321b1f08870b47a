/*
 * Offers two scan buttons and a separation check box, and carries their state to the application
 * through linked parameters. The constructor creates parameters and widgets, ConnectParameters
 * links them by a table of name pairs, and UpdateControls puts the three controls into one element
 * group. A scan button writes its request into the form's subject, and the scanning state that
 * comes back disables the whole group.
 */
#include "Applications/analysers/App_FormView_Spectrometer_View.h"

#include "Applications/analysers/App_Validator_Spectrometer_View.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "foundation/LParam.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <utility>

namespace T = AppFormTemplates;

// Only needed as a template argument for the "Statistic" resource description, so no definition is
// included.
class CApp_QuantTable;

namespace {

// The form's parameter and the application's it follows.
constexpr std::pair<const wchar_t*, const wchar_t*> kConnections[] = {
    {L"Command", L"Command"},
    {L"ShowTableView", L"ShowTableView"},
    {L"Show_Thresholds", L"Show_Thresholds"},
    {L"Show_HalfMaximas", L"Show_HalfMaximas"},
    {L"Show_Weight", L"Show_Weight"},
    {L"Statistic", L"Statistic"},
    {L"IsEnabled", L"ApplicationDataIsValidAndEditAllowedID"},
    {L"SeperateFromNoise", L"SeperateFromNoise"},
    {L"IsScanning", L"IsSystemScanning"},
    {L"IsNoiseSpectrum", L"IsNoiseSpectrum"},
};

} // namespace

CApp_FormView_Spectrometer_View::CApp_FormView_Spectrometer_View(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"Command", int32_t(eSpectrometerNone));
    own.AddParamTyped(L"ShowTableView", false);
    own.AddParamTyped(L"Show_Thresholds", false);
    own.AddParamTyped(L"Show_HalfMaximas", false);
    own.AddParamTyped(L"Show_Weight", false);
    own.AddParamTyped(L"Statistic", TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription{});
    own.AddParamTyped(L"IsEnabled", true);
    // This exact spelling is also used in kConnections and in UpdateControls; the three must stay
    // identical or the check box loses its parameter.
    own.AddParamTyped(L"SeperateFromNoise", false);
    own.AddParamTyped(L"IsScanning", false);
    own.AddParamTyped(L"IsNoiseSpectrum", false);
    own.SetLocked(true);

    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, 0, 4, 4, 100, 70)->setTitle(QStringLiteral("Graph Options"));
    T::Add<QPushButton>(items, kScanSpectrum, 10, 16, 88, 14, L"Scan Spectrum");
    T::Add<QPushButton>(items, kScanNoise, 10, 34, 88, 14, L"ScanNoiseSpectrum");
    T::Add<QCheckBox>(items, kSeparate, 10, 54, 88, 10, L"Separate Spectrum");
    // The group box ends at 4 + 70 = 74, so a height of 80 leaves six units below it.
    const RECT size = T::FromDialogUnits(0, 0, 108, 80);
    resize(size.right - size.left, size.bottom - size.top);
}

// The names differ for two pairs: "IsEnabled" follows "ApplicationDataIsValidAndEditAllowedID" and
// "IsScanning" follows "IsSystemScanning". A pair with either parameter absent is passed over
// silently.
void CApp_FormView_Spectrometer_View::ConnectParameters(CLSubject& application) {
    for (const auto& [ownName, theirName] : kConnections) {
        const CLParam* theirs = application.FindParamByName(theirName);
        const CLParam* own = GetOwnSubject().FindParamByName(ownName);
        if (theirs && own)
            ConnectSubjectID(theirs->GetId(), own->GetId());
    }
}

// One group is enough because the same condition governs all three controls. It must exist before
// the final state refresh, which does nothing while m_group is -1.
void CApp_FormView_Spectrometer_View::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_group = Exchanger().CreateElementGroup(-1);
    Exchanger().AddButton(kScanSpectrum, m_group);
    Exchanger().AddButton(kScanNoise, m_group);
    GetAutoElementList()->AddCheckBox(L"SeperateFromNoise", kSeparate, m_group);
    UpdateControlStates();
}

void CApp_FormView_Spectrometer_View::UpdateControlStates() {
    if (m_group < 0)
        return;
    bool scanning = false;
    GetOwnSubject().GetValueByName(L"IsScanning", scanning);
    // The flag is inverted: a running scan makes the group inactive, and its end makes it active
    // again.
    Exchanger().SetElementGroupActive(m_group, !scanning);
    Exchanger().EnableElementGroups();
}

// Only the two scan buttons issue a command; the check box is bound to its parameter in
// UpdateControls and returns early here.
void CApp_FormView_Spectrometer_View::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    ESpectrometerCommand command = eSpectrometerNone;
    if (id == int32_t(kScanSpectrum))
        command = eSpectrometerScanSpectrum;
    else if (id == int32_t(kScanNoise))
        command = eSpectrometerScanNoise;
    else
        return;
    CLSubject& own = GetOwnSubject();
    // Written before "Command" so that the kind of spectrum is already in place when the single
    // Update announces the request. Scan Spectrum stores false, the noise scan true.
    own.SetValueByName(L"IsNoiseSpectrum", command == eSpectrometerScanNoise);
    if (own.SetValueByName(L"Command", int32_t(command)))
        GetOwnChangeManager().Update();
}
