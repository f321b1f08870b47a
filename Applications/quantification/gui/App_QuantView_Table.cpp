/*
 * Builds a statistics table for a quantification and shows it beside a tool panel. The inputs live
 * as parameters of the view's own subject, and the validator attached to its change manager is
 * given the ids of those inputs and of the table description it fills. The layouter in the view
 * area is given the same table id, so the table reaches the screen and the report through that one
 * parameter. The row list is edited in a modal dialog that a bool parameter starts.
 */
#include "Applications/quantification/gui/App_QuantView_Table.h"

#include "Applications/core/QuantificationManager.h"
#include "Applications/framework/App_ObserverWidgets.h"
#include "Applications/quantification/App_Validator_QuantView.h"
#include "Applications/quantification/gui/App_QuantTableSettingsDlg.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_Report.h"
#include "panels/core/StageButton.h"
#include "viewer/appviewer/App_ViewerLayouter_Table.h"
#include "workspace/core/ColorFactory.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

} // namespace

// The parameters come first because the validator and the layouter are handed their ids, which
// exist only after AddParamTyped has returned them. With the starting values a view has empty
// selections and no table, but is marked for the report.
CApp_QuantView_Table::CApp_QuantView_Table() {
    SetViewKind(eTable);
    CLSubject& own = GetOwnSubject();
    SApp_QuantParamIDs& ids = OwnIds();
    ids.QuantificationDescription =
        own.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    ids.TableChanSelection = own.AddParamTyped(L"ChannelSelection", std::vector<SQuantSelection>{});
    ids.TableRoiSelection = own.AddParamTyped(L"ROISelection", std::vector<SQuantSelection>{});
    ids.GraphsAndStatitic = own.AddParamTyped(L"Table", STableDescription{});
    ids.TableEntries = own.AddParamTyped(L"TableEntries", std::vector<SQuantSelection>{});
    ids.TableReportState = own.AddParamTyped(L"AddReportState", true);
    AddToggleStateParam();
    m_settingsId = own.AddParamTyped(L"Settings", false);

    m_validator = std::make_unique<CApp_Validator_QuantView_Table>();
    m_validator->SetParamIds(ids.QuantificationDescription, ids.TableRoiSelection, ids.TableChanSelection,
                             ids.GraphsAndStatitic, ids.TableEntries);
    // The manager is handed a bare pointer while m_validator keeps the ownership, so the
    // destructor has to detach it before freeing it.
    GetOwnChangeManager().SetValidator(m_validator.get());
}

// Detaches the validator before destroying it, so that the change manager is not left with a
// pointer to a freed object while the rest of the view is torn down.
CApp_QuantView_Table::~CApp_QuantView_Table() {
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator.reset();
}

void CApp_QuantView_Table::BindToApplication(const SApp_QuantParamIDs& application) {
    // Kept so that Clone can bind the copy to the same quantification.
    m_applicationQuantificationId = application.QuantificationDescription;
    const SApp_QuantParamIDs& own = GetOwnIds();
    ConnectSubjectID(application.QuantificationDescription, own.QuantificationDescription);
    const std::pair<uint32_t, uint32_t> optional[] = {
        {application.TableEntries, own.TableEntries},
        {application.TableChanSelection, own.TableChanSelection},
        {application.TableRoiSelection, own.TableRoiSelection},
        {application.TableReportState, own.TableReportState},
        {application.ToolBarToggleState, own.ToolBarToggleState},
    };
    // An id of 0 means the application has no such parameter. The view then goes on with its own
    // value, which is what Clone relies on.
    for (const auto& [applicationId, ownId] : optional)
        if (applicationId != 0)
            ConnectSubjectID(applicationId, ownId);
}

// The copy takes over the current values but is bound to the quantification alone, since the other
// ids in the record stay 0. Later changes of channels, ROIs or rows in the application therefore
// do not reach it through this binding, while a new quantification does. It is registered with the
// parent's change manager if there is one, to be told of such changes.
CApp_QuantView* CApp_QuantView_Table::Clone() const {
    auto* clone = new CApp_QuantView_Table;
    CopySubjectTo(*clone);
    SApp_QuantParamIDs remembered;
    remembered.QuantificationDescription = m_applicationQuantificationId;
    clone->BindToApplication(remembered);
    if (CLSubject* parent = GetParentSubject())
        if (CLChangeManager* manager = parent->GetChangeManager())
            manager->AddObserver(clone);
    return clone;
}

bool CApp_QuantView_Table::AddToReport(CApp_Report& /*report*/, KetraVessamo::CXML_DOMNode node) {
    CLSubject& own = GetOwnSubject();
    bool add = false;
    if (!own.GetValue(GetOwnIds().TableReportState, add) || !add)
        return false;
    STableDescription description;
    own.GetValue(GetOwnIds().GraphsAndStatitic, description);
    CApp_TableManager* tables = CApp_TableManager::GetInstance();
    // Id 0 stands for no table, and the manager is asked only for other ids.
    const CApp_QuantTable* table =
        tables && description.id != 0 ? tables->GetObject(description.id) : nullptr;
    if (!table)
        return true;
    return table->CopyTo(node);
}

void CApp_QuantView_Table::CreateControls() {
    const SApp_QuantParamIDs& ids = GetOwnIds();
    AddPanelCheckList(ids.TableChanSelection, L"Channel Selection", 11, 1);
    AddPanelCheckList(ids.TableRoiSelection, L"ROI Selection", 12, 2);
    AddHelp(AddPanelButton(m_settingsId, L"Table Settings", 0, 2, 3, 20, 40, SToolPanelLayout::kAnchorTop),
            L"_QuantTableSettings");
    AddReportCheckBox(ids.TableReportState, 13, 4);
    auto* layouter = new CApp_ViewerLayouter_Table;
    CColorFactory colours;
    colours.Initialize();
    layouter->SetBackgroundColor(colours.GetButtonFaceColor());
    layouter->SetTableId(ids.GraphsAndStatitic);
    GetOwnChangeManager().AddObserver(layouter);
    // Run once by hand with no changed ids, because the layouter is registered only now and may
    // have missed a table that was set before.
    layouter->OnUpdate({});
    m_tableWindow = CreateViewAreaWindow(layouter);
}

void CApp_QuantView_Table::LayoutControls() {
    ArrangeControls(m_tableWindow);
}

// The "Table Settings" button works by setting a bool parameter, which arrives here as an ordinary
// change.
void CApp_QuantView_Table::OnOwnSubjectChanged() {
    CApp_QuantView::OnOwnSubjectChanged();
    bool settings = false;
    if (GetOwnSubject().GetValue(m_settingsId, settings) && settings) {
        // Reset before the dialog opens: DoModal keeps handling events, and a change arriving
        // meanwhile would find the flag still set and open a second dialog.
        GetOwnSubject().SetValue(m_settingsId, false);
        EditTableSettings();
    }
}

// The dialog works on a copy of the rows, so leaving it with anything but OK changes nothing.
// After OK the new rows are stored, and Update passes the change on, for the validator to work
// from.
void CApp_QuantView_Table::EditTableSettings() {
    CApp_QuantTableSettingsDlg dialog(this);
    std::vector<SQuantSelection> entries;
    GetOwnSubject().GetValue(GetOwnIds().TableEntries, entries);
    dialog.SetEntries(entries);
    if (dialog.DoModal() != IDOK)
        return;
    GetOwnSubject().SetValue(GetOwnIds().TableEntries, dialog.GetEntries());
    GetOwnChangeManager().Update();
}
