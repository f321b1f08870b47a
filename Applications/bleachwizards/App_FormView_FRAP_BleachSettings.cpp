/*
 * Shows two check boxes whose ticks are kept in the form's own parameters and shared with the
 * wizard through ConnectParameters. Three further flags have no control here; UpdateControlStates
 * reads them to decide which box is enabled. Each box has its own child group under m_main, so one
 * can be disabled without the other.
 */
#include "Applications/bleachwizards/App_FormView_FRAP_BleachSettings.h"

#include "Applications/framework/App_FormTemplates.h"

#include <QCheckBox>
#include <QGroupBox>

namespace T = AppFormTemplates;

CApp_FormView_FRAP_BleachSettings::CApp_FormView_FRAP_BleachSettings(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap), m_doZoomIn(GetOwnSubject().AddParamTyped(L"DoZoomInID", false)),
      m_doFormatChange(GetOwnSubject().AddParamTyped(L"DoFormatChangeID", false)),
      m_isDoZoomIn(GetOwnSubject().AddParamTyped(L"IsDoZoomInID", true)),
      m_isDoFormatChange(GetOwnSubject().AddParamTyped(L"IsDoFormatChangeID", true)),
      m_canDoZoomIn(GetOwnSubject().AddParamTyped(L"CanDoZoomInID", true)) {
    GetOwnSubject().SetLocked(true);
    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, kFrame, 0, 0, 186, 31);
    T::Add<QCheckBox>(items, kFormatChange, 15, 12, 85, 10, L"Change Bleach Format");
    T::Add<QCheckBox>(items, kZoomIn, 108, 12, 64, 10, L"Zoom In");
    const RECT size = T::FromDialogUnits(0, 0, 187, 33);
    resize(size.right - size.left, size.bottom - size.top);
}

void CApp_FormView_FRAP_BleachSettings::ConnectParameters(const SWizardIds& ids) {
    // The two lists pair up by position, so a new id needs its partner at the same place in the
    // other list.
    ConnectSubjectIDLists({ids.doZoomIn, ids.isEnabledZoom, ids.doFormatChange, ids.isEnabledFormat,
                           ids.canDoZoomIn},
                          {m_doZoomIn, m_isDoZoomIn, m_doFormatChange, m_isDoFormatChange, m_canDoZoomIn});
}

void CApp_FormView_FRAP_BleachSettings::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_main = Exchanger().CreateElementGroup(-1);
    m_format = Exchanger().CreateElementGroup(m_main);
    m_zoom = Exchanger().CreateElementGroup(m_main);
    GetAutoElementList()->AddCheckBox(L"DoZoomInID", kZoomIn, m_zoom);
    GetAutoElementList()->AddCheckBox(L"DoFormatChangeID", kFormatChange, m_format);
    SetControlValue(kZoomIn, L"__FRAP_ZoomIn");
    SetControlValue(kFormatChange, L"__FRAP_FormatChange");
    UpdateControlStates();
}

// Gives false when the read fails as well as when the flag is false, so an unreadable flag
// disables its box.
bool CApp_FormView_FRAP_BleachSettings::ReadBool(const wchar_t* name) const {
    bool value = false;
    return const_cast<CApp_FormView_FRAP_BleachSettings*>(this)->GetOwnSubject().GetValueByName(name, value) &&
           value;
}

void CApp_FormView_FRAP_BleachSettings::UpdateControlStates() {
    if (m_main < 0)
        return;
    // Zoom needs both flags: with CanDoZoomInID true but IsDoZoomInID false the box is still
    // disabled. The format box depends on its one flag.
    const bool canZoom = ReadBool(L"CanDoZoomInID");
    Exchanger().SetElementGroupActive(m_zoom, canZoom && ReadBool(L"IsDoZoomInID"));
    Exchanger().SetElementGroupActive(m_format, ReadBool(L"IsDoFormatChangeID"));
    Exchanger().EnableElementGroups();
}
