/*
 * Lays out a point-profile form, shows the statistics table in it and turns button clicks into a
 * command value for the application. The constructor creates the form's own parameters and
 * controls, ConnectParameters ties those parameters to the application's, and UpdateControls
 * builds the table viewer and the button group that "IsEnabled" switches. A click is written to
 * "Command" and the form's own change manager is then updated. Parameters have to exist before
 * ConnectParameters runs, because it walks those present at that moment.
 */
#include "Applications/analysers/App_FormView_ZResolution.h"

#include "Applications/analysers/App_Application_SimpleGraphAnalyser.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LParam.h"
#include "viewer/appviewer/App_ViewerLayouter_Table.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QFrame>
#include <QPushButton>

namespace T = AppFormTemplates;

class CApp_QuantTable;

namespace {

// In dialog units: the table ends at 28 + 200 = 228, so buttons starting at 234 leave a gap of 6.
constexpr int32_t kWidth = 151, kTableHeight = 200, kZResolutionButtonsTop = 234;

} // namespace

CApp_FormView_PointProfile::CApp_FormView_PointProfile(UINT templateId, int32_t buttonsTop,
                                                       CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(templateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"Command", int32_t(eSimpleCommandNone));
    own.AddParamTyped(L"Statistic", TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription{});
    own.AddParamTyped(L"IsEnabled", true);
    QWidget& items = *ItemWindow();
    T::Add<QPushButton>(items, kSuggest, 7, 7, 137, 16, L"Suggest");
    T::Add<QFrame>(items, kTableArea, 7, 28, 137, kTableHeight);
    T::Add<QPushButton>(items, kGraph, 7, buttonsTop, 137, 16, L"Graph");
    T::Add<QPushButton>(items, kReport, 7, buttonsTop + 22, 137, 16, L"Report");
    T::Add<QPushButton>(items, kClose, 7, buttonsTop + 44, 137, 16, L"Close");
    // Close ends at buttonsTop + 44 + 16, so + 67 leaves a margin of 7; with buttonsTop 234 the
    // form is 301 units high.
    const RECT size = T::FromDialogUnits(0, 0, kWidth, buttonsTop + 67);
    resize(size.right - size.left, size.bottom - size.top);
}

CApp_FormView_PointProfile::~CApp_FormView_PointProfile() {
    // The viewer still points to the layouter, so it is detached before either of them goes away.
    if (m_viewer)
        m_viewer->SetViewer(nullptr);
    delete m_viewer;
    // m_table is freed after this body, so the change manager has to drop its pointer here.
    if (m_table)
        GetOwnChangeManager().RemoveObserver(m_table.get());
}

void CApp_FormView_PointProfile::ConnectParameters(CLSubject& application) {
    for (int32_t i = 0; i < GetOwnSubject().GetParamCount(); ++i) {
        const CString name = GetOwnSubject().GetNameAt(i);
        const CLParam* theirs = application.FindParamByName(
            name == L"IsEnabled" ? CString(L"ApplicationDataIsValidAndEditAllowedID") : name);
        const CLParam* own = GetOwnSubject().FindParamByName(name);
        // A name that one side lacks is skipped, so a form may have parameters the application
        // does not know.
        if (theirs && own)
            ConnectSubjectID(theirs->GetId(), own->GetId());
    }
}

void CApp_FormView_PointProfile::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_group = Exchanger().CreateElementGroup(-1);
    // The viewer and layouter are built on the first call; later calls just register the buttons
    // again with a new group.
    if (!m_viewer) {
        QWidget& items = *ItemWindow();
        m_viewer = new CApp_ViewerWnd(false, false, &items);
        if (QWidget* area = GetDlgItem(items, kTableArea)) {
            const QRect place = area->geometry();
            // QRect::right() and bottom() name the last pixel inside, while a RECT ends one past
            // it: left 10 and width 100 give right() 109 and a RECT edge of 110.
            m_viewer->MoveTo(RECT{place.left(), place.top(), place.right() + 1, place.bottom() + 1});
            area->hide();
        }
        m_viewer->StartPlayTimer();
        m_viewer->show();
        m_table = std::make_unique<CApp_ViewerLayouter_Table>();
        m_table->SetTableId(GetOwnSubject().FindParamByName(L"Statistic")->GetId());
        GetOwnChangeManager().AddObserver(m_table.get());
        m_table->UpdateWithoutIds();
        m_viewer->SetViewer(m_table.get());
    }
    Exchanger().AddButton(kGraph, m_group);
    Exchanger().AddButton(kSuggest, m_group);
    Exchanger().AddButton(kReport, m_group);
    // Close is registered outside m_group, so clearing "IsEnabled" does not disable it.
    Exchanger().AddButton(kClose, -1);
    UpdateControlStates();
}

void CApp_FormView_PointProfile::UpdateControlStates() {
    // Until UpdateControls has created the group there is nothing to switch.
    if (m_group < 0)
        return;
    bool enabled = true;
    GetOwnSubject().GetValueByName(L"IsEnabled", enabled);
    Exchanger().SetElementGroupActive(m_group, enabled);
    Exchanger().EnableElementGroups();
}

void CApp_FormView_PointProfile::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    ESimpleAnalyserCommand command = eSimpleCommandNone;
    if (id == int32_t(kSuggest))
        command = eSimpleCommandSuggest;
    else if (id == int32_t(kGraph))
        command = eSimpleCommandGraph;
    else if (id == int32_t(kClose))
        command = eSimpleCommandClose;
    else if (id == int32_t(kReport))
        command = eSimpleCommandReport;
    else
        return;
    if (GetOwnSubject().SetValueByName(L"Command", int32_t(command)))
        GetOwnChangeManager().Update();
}

CApp_FormView_ZResolution::CApp_FormView_ZResolution(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_PointProfile(kTemplateId, kZResolutionButtonsTop, helpTipMap) {
    // Added before the subject is locked; the base constructor leaves it unlocked so that a
    // derived form can still extend it.
    GetOwnSubject().AddParamTyped(L"MaxWidth", 0.0);
    GetOwnSubject().AddParamTyped(L"Relation", 0.0);
    GetOwnSubject().SetLocked(true);
}
