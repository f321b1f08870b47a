/*
 * Shows the charts of a quantification and lets the user add ratio curves to it or remove elements
 * from it. The view works on parameters of its own subject, which BindToApplication links to the
 * application's; a change of them arrives in OnOwnSubjectChanged, where the marker lock and the
 * Calculate button take effect. Changes to the quantification itself go to the application's
 * object, found through the parent subject, and must be followed by publishing its new stamp. The
 * chart list of the own subject feeds both the chart panes and the pictures for the report.
 */
#include "Applications/quantification/gui/App_QuantView_Graph.h"

#include "Applications/core/App_SplitterVectorBuilder.h"
#include "Applications/core/ReportPicture.h"
#include "Applications/framework/App_ObserverWidgets.h"
#include "Applications/quantification/App_DrawGraph.h"
#include "Applications/quantification/App_QuantiMathTool_RatioFormula.h"
#include "Applications/quantification/App_Validator_QuantView.h"
#include "Applications/quantification/gui/App_Dialog_RatioFormula.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/StageButton.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_Observer_Charts.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include <cstdio>
#include <string>

namespace {

using App_Quantification::ELUT;
using App_Quantification::EMarkerOption;

constexpr int kTop = SToolPanelLayout::kAnchorTop;
constexpr UINT kMessageStyle = 0x800;
constexpr const wchar_t* kNoData = L"No valid data";

using SRatioFormulaDescription =
    TCApp_QuantiMathToolWithParamDescription<CApp_QuantiMathTool_RatioFormula,
                                             CApp_QuantiMathTool_RatioFormula::SParam>;

// The buffer holds any int: 7 characters before the number, at most 11 for it, 4 after it and the
// terminator make 23 of 32.
CString PictureName(int index) {
    wchar_t name[32];
    std::swprintf(name, 32, L"Graphs_%d.jpg", index);
    return CString(name);
}

} // namespace

CApp_QuantView_Graph::CApp_QuantView_Graph(bool showChannels, bool showROIs)
    : m_showChannels(showChannels), m_showROIs(showROIs) {
    SetViewKind(eGraph);
    CLSubject& own = GetOwnSubject();
    SApp_QuantParamIDs& ids = OwnIds();
    ids.QuantificationDescription =
        own.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    ids.ExperimentActionDescription =
        own.AddParamTyped(L"ExperimentActionDescription", SExperimentActionDescription{});
    ids.ChartChanSelection = own.AddParamTyped(L"ChannelSelection", std::vector<SQuantSelection>{});
    ids.ChartRoiSelection = own.AddParamTyped(L"ROISelection", std::vector<SQuantSelection>{});
    ids.ScaleParam = own.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
    ids.RangeParam = own.AddParamTyped(L"RangeParam", SApp_RangeParams{});
    ids.MarkerOptions = own.AddParamTyped(L"MarkerOption", App_Quantification::eMarkerNone);
    ids.LUTOptions = own.AddParamTyped(L"LUTOption", App_Quantification::eLUTChannel);
    ids.GraphReportState = own.AddParamTyped(L"AddReportState", true);
    ids.GraphChannelSortState = own.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
    AddToggleStateParam();
    ids.LockMarker = own.AddParamTyped(L"LockMarker", false);
    // These two ids are kept in members and BindToApplication does not connect them, so a press of
    // Calculate and the chart list belong to this view and not to the application.
    m_calculateId = own.AddParamTyped(L"Calculate", false);
    m_chartsId = own.AddParamTyped(L"Charts", CLSubject(true));

    m_validator = std::make_unique<CApp_Validator_QuantView_Graph>();
    // Must follow the AddParamTyped calls above, because the ids passed here are their results.
    m_validator->SetParamIds(ids.QuantificationDescription, ids.ChartRoiSelection, ids.ChartChanSelection,
                             m_chartsId, ids.GraphChannelSortState);
    GetOwnChangeManager().SetValidator(m_validator.get());
}

// Members would otherwise go in reverse order of declaration, the validator first. The resets let
// the charts observer go first and the validator after it, both while the base class part still
// exists.
CApp_QuantView_Graph::~CApp_QuantView_Graph() {
    m_charts.reset();
    m_validator.reset();
}

void CApp_QuantView_Graph::BindToApplication(const SApp_QuantParamIDs& application) {
    // Filled by position, so the order must be that of the fields in SApplicationIds. All four are
    // uint32_t, and a swapped pair would compile without notice. The ids are needed later to reach
    // the parent's values directly and to bind a clone.
    m_applicationIds = {application.QuantificationDescription, application.ExperimentActionDescription,
                        application.RangeParam, application.LockMarker};
    const SApp_QuantParamIDs& own = GetOwnIds();
    ConnectSubjectID(application.QuantificationDescription, own.QuantificationDescription);
    const std::pair<uint32_t, uint32_t> optional[] = {
        {application.ExperimentActionDescription, own.ExperimentActionDescription},
        {application.ScaleParam, own.ScaleParam},
        {application.RangeParam, own.RangeParam},
        {application.MarkerOptions, own.MarkerOptions},
        {application.LUTOptions, own.LUTOptions},
        {application.ChartChanSelection, own.ChartChanSelection},
        {application.ChartRoiSelection, own.ChartRoiSelection},
        {application.GraphReportState, own.GraphReportState},
        {application.GraphChannelSortState, own.GraphChannelSortState},
        {application.ToolBarToggleState, own.ToolBarToggleState},
        {application.LockMarker, own.LockMarker},
    };
    // An id of 0 stands for a parameter the application does not have. The own parameter is then
    // left unconnected and keeps its own value, so the view still works with it.
    for (const auto& [applicationId, ownId] : optional)
        if (applicationId != 0)
            ConnectSubjectID(applicationId, ownId);
}

CApp_QuantView* CApp_QuantView_Graph::Clone() const {
    auto* clone = new CApp_QuantView_Graph(true, true);
    // The values are copied before the clone is bound and before it becomes an observer, so it
    // already holds this view's state when the application's changes start to reach it.
    CopySubjectTo(*clone);
    // Four application ids are remembered, and the clone is bound by these. BindToApplication
    // skips optional ids that are 0, and the clone's parameters for them hold the copied values.
    SApp_QuantParamIDs remembered;
    remembered.QuantificationDescription = m_applicationIds.quantification;
    remembered.ExperimentActionDescription = m_applicationIds.experimentAction;
    remembered.RangeParam = m_applicationIds.range;
    remembered.LockMarker = m_applicationIds.lockMarker;
    clone->BindToApplication(remembered);
    if (CLSubject* parent = GetParentSubject())
        if (CLChangeManager* manager = parent->GetChangeManager())
            manager->AddObserver(clone);
    return clone;
}

void CApp_QuantView_Graph::CreateControls() {
    const SApp_QuantParamIDs& ids = GetOwnIds();
    if (m_showChannels)
        AddPanelCheckList(ids.ChartChanSelection, L"Channel Selection", 11, 1);
    if (m_showROIs)
        AddPanelCheckList(ids.ChartRoiSelection, L"ROI Selection", 12, 2);
    // Read once, while the controls are created: the lock check box exists only if a marker option
    // is set at this moment. If the value can't be read, the option stays at eMarkerNone and there
    // is no check box.
    EMarkerOption marker = App_Quantification::eMarkerNone;
    GetOwnSubject().GetValue(ids.MarkerOptions, marker);
    if (marker != App_Quantification::eMarkerNone)
        AddHelp(AddPanelButton(ids.LockMarker, L"Lock Range Marker", CApp_Observer_Button::kCheckBoxKind, 15,
                               3, SToolPanelLayout::kCheckBoxInset, 25, kTop),
                L"_QuantLockRangeMarker");
    auto* sorting = new CApp_Observer_RadioButtons;
    sorting->Connect(ids.GraphChannelSortState, 0);
    GetOwnChangeManager().AddObserver(sorting);
    // The buttons join the panel and get their help only after they were created successfully.
    if (sorting->Create({L"Channel Sort", L"ROI Sort"}, RECT{}, this, 13)) {
        AddPanelControl(sorting, 4, 20, 40, kTop);
        AddHelp(sorting, L"_QuantChannelSort");
    }
    AddHelp(AddPanelButton(m_calculateId, L"Calculate", 0, 2, 5, 20, 40, kTop), L"_QuantCalculate");
    AddReportCheckBox(ids.GraphReportState, 13, 6);
    CreateCharts();
}

void CApp_QuantView_Graph::CreateCharts() {
    const SApp_QuantParamIDs& ids = GetOwnIds();
    auto* builder = new CApp_SplitterVectorBuilder(1, true);
    // The same builder goes to the charts observer here and to the view area window below; it is
    // the link between the two, so both must get this one object.
    m_charts = std::make_unique<CApp_Observer_Charts>(builder, this, nullptr);
    CApp_Observer_Charts::SParentIds chartIds;
    chartIds.quantificationDescription = ids.QuantificationDescription;
    chartIds.charts = m_chartsId;
    chartIds.scaleParam = ids.ScaleParam;
    chartIds.rangeParam = ids.RangeParam;
    chartIds.markerOption = ids.MarkerOptions;
    chartIds.lutOption = ids.LUTOptions;
    chartIds.experimentActionDescription = ids.ExperimentActionDescription;
    chartIds.graphChannelSortState = ids.GraphChannelSortState;
    m_charts->SetParameterIds(chartIds);
    GetOwnChangeManager().AddObserver(m_charts.get());
    // Called by hand so that the observer works from the values already in the subject, without
    // waiting for a first change. The ids must be set before.
    m_charts->OnUpdate({});
    m_chartWindow = CreateViewAreaWindow(builder);
    // Without a window there is no label either: m_noDataLabel stays null, which LayoutControls
    // and ShowWhetherDataIsLeft test for.
    if (!m_chartWindow)
        return;
    m_chartWindow->setObjectName(QStringLiteral("QuantificationGraphs"));
    m_noDataLabel = new QLabel(QString::fromWCharArray(kNoData), m_chartWindow);
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_noDataLabel->setGeometry(m_chartWindow->rect());
    ShowWhetherDataIsLeft();
}

void CApp_QuantView_Graph::LayoutControls() {
    ArrangeControls(m_chartWindow);
    // The label is in no layout and must be sized by hand, after ArrangeControls has placed the
    // window whose rectangle it covers. It is created only after the window, so a label that
    // exists implies a window and one test is enough.
    if (m_noDataLabel)
        m_noDataLabel->setGeometry(m_chartWindow->rect());
}

void CApp_QuantView_Graph::ShowWhetherDataIsLeft() {
    if (!m_noDataLabel)
        return;
    const CApp_Quantification* quantification = FindApplicationQuantification();
    // The label needs a quantification that has no measured elements. With no quantification at
    // all it is hidden, just as when there is something to show.
    m_noDataLabel->setVisible(quantification && !quantification->HasMeasuredElements());
}

// The lock parameter is the source and m_second of the range its copy: a differing m_second is
// overwritten at the next change of the own subject. With the lock true and m_second false, the
// first call writes true and the next finds both equal and stops. If either value can't be read,
// nothing is written.
void CApp_QuantView_Graph::ApplyLockToRange() {
    CLSubject& own = GetOwnSubject();
    bool lock = false;
    SApp_RangeParams range;
    if (!own.GetValue(GetOwnIds().LockMarker, lock) || !own.GetValue(GetOwnIds().RangeParam, range))
        return;
    // Written only on a difference, so that the write does not come back as a change.
    if (range.m_second != lock) {
        range.m_second = lock;
        own.SetValue(GetOwnIds().RangeParam, range);
    }
}

void CApp_QuantView_Graph::OnOwnSubjectChanged() {
    ApplyLockToRange();
    bool calculate = false;
    // The flag works as a button press and is reset before the dialog opens. Changes that arrive
    // while the modal dialog runs then find it false and open no second dialog, and the next press
    // is a change again.
    if (GetOwnSubject().GetValue(m_calculateId, calculate) && calculate) {
        GetOwnSubject().SetValue(m_calculateId, false);
        AddRatioFormula();
    }
    ShowWhetherDataIsLeft();
    // The base class comes last, when the range already agrees with the lock and the press has
    // been handled.
    CApp_QuantView::OnOwnSubjectChanged();
}

void CApp_QuantView_Graph::AddRatioFormula() {
    // Terms are offered only of what is measured: without, only constants would be left to choose.
    if (const CApp_Quantification* measured = FindApplicationQuantification();
        !measured || !measured->HasMeasuredElements()) {
        platform::ShowMessageBox(std::wstring(kNoData) + L" for a calculation", L"", kMessageStyle);
        return;
    }
    CApp_Dialog_RatioFormula dialog;
    // Connected and registered before DoModal, so that the dialog has its link to the own
    // quantification description while it is shown.
    dialog.Connect(GetOwnIds().QuantificationDescription);
    GetOwnChangeManager().AddObserver(&dialog);
    if (dialog.DoModal() != IDOK)
        return;
    CApp_QuantiMathTool_RatioFormula::SParam parameter;
    std::wstring unread;
    // Stores one term of the formula. An element of 0 means that the term is a constant: the key
    // becomes 0 and the constant is stored. With any other element the key names it and the
    // constant in the parameter keeps its default. Terms that could not be read are collected by
    // name, separated by commas, so that one message lists them all.
    const auto take = [&unread](size_t term, bool read, uint32_t element, double constant, uint32_t& key,
                                double& value) {
        key = element;
        if (element == 0)
            value = constant;
        if (!read)
            unread +=
                (unread.empty() ? L"" : L", ") + std::wstring(CApp_Dialog_RatioFormula::kTermNames[term]);
    };
    uint32_t element = 0;
    double constant = 0;
    take(0, dialog.GetNumerator1(element, constant), element, constant, parameter.numerator1Key,
         parameter.numerator1Constant);
    take(1, dialog.GetNumerator2(element, constant), element, constant, parameter.numerator2Key,
         parameter.numerator2Constant);
    take(2, dialog.GetDenominator1(element, constant), element, constant, parameter.denominator1Key,
         parameter.denominator1Constant);
    take(3, dialog.GetDenominator2(element, constant), element, constant, parameter.denominator2Key,
         parameter.denominator2Constant);
    parameter.globalFactor = dialog.GetGlobalFactor();
    // Tested before the quantification is touched: one unreadable term is enough for no curve to
    // be added.
    if (!unread.empty()) {
        platform::ShowMessageBox(L"Can't read all values. Choose an entry or type a number for: " + unread,
                                 L"", kMessageStyle);
        return;
    }
    // Looked up again instead of keeping the pointer from the test at the start, because events
    // are handled while the modal dialog is open and the quantification may have changed or gone
    // by then.
    CApp_Quantification* quantification = FindApplicationQuantification();
    if (!quantification)
        return;
    m_lastMathToolId = quantification->AddMathTool(SRatioFormulaDescription(parameter));
    // Must come after AddMathTool, since it publishes the stamp the quantification has at the time
    // of the call.
    PublishQuantificationChange(*quantification);
}

// Goes by the description in the parent's subject, not by the own copy, so that the application's
// current quantification is meant. The description holds just an id, which the manager turns into
// the object. The result is null without a parent, a manager or a readable description, so callers
// test it each time.
CApp_Quantification* CApp_QuantView_Graph::FindApplicationQuantification() const {
    const CLSubject* parent = GetParentSubject();
    SQuantificationDescription description;
    if (!parent || !GetQuantificationManager() ||
        !parent->GetValue(m_applicationIds.quantification, description))
        return nullptr;
    return GetQuantificationManager()->GetObject(description.id);
}

void CApp_QuantView_Graph::PublishQuantificationChange(CApp_Quantification& quantification) {
    CLSubjectFullAccess access = CLObserverWithSubject::GetFullAccess();
    SQuantificationDescription description;
    if (access.GetSubject() && access->GetValue(m_applicationIds.quantification, description)) {
        // Adding or removing an element leaves the description's id as it is. The new stamp is
        // what makes the written value differ from the old one and so count as a change.
        description.stamp = quantification.GetStamp();
        access->SetValue(m_applicationIds.quantification, description);
        // The own copy agrees at once, so that no transfer takes the old stamp back to the application.
        GetOwnSubject().SetValue(GetOwnIds().QuantificationDescription, description);
    }
}

void CApp_QuantView_Graph::RemoveChartElement(uint32_t elementId) {
    CApp_Quantification* quantification = FindApplicationQuantification();
    // An id of 0 names no element, as in the terms of the ratio formula, where 0 marks a constant.
    if (elementId == 0 || !quantification)
        return;
    quantification->RemoveElement(elementId);
    PublishQuantificationChange(*quantification);
}

bool CApp_QuantView_Graph::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // For messages other than WM_NOTIFY this value need not point to a header. It is only
        // dereferenced after the message number and null have been tested, so the order of the
        // conditions below matters.
        const NMHDR* header = ParamPointer<const NMHDR>(message->LParam());
        if (message->Message() == WM_NOTIFY && header &&
            header->idFrom == CApp_ViewerInteractor_Graph::kCloseNotice) {
            // The close notice uses the header in its own way: idFrom tells the kind of notice and
            // code carries the id of the element to remove.
            RemoveChartElement(header->code);
            // A result of 1 and the return without the base class mark the notice as handled here.
            message->SetResult(1);
            return true;
        }
    }
    return CApp_QuantView::event(event);
}

bool CApp_QuantView_Graph::AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) {
    CLSubject& own = GetOwnSubject();
    const SApp_QuantParamIDs& ids = GetOwnIds();
    bool add = false;
    // A missing parameter counts like one that is false. Past this point the method returns true,
    // even if the chart list is empty and no picture is made.
    if (!own.GetValue(ids.GraphReportState, add) || !add)
        return false;
    // The chart list is itself a subject: each of its parameters holds the subject of one chart,
    // and the parameter's name serves as the caption. If the list can't be read, this one stays
    // empty and the loop does not run.
    CLSubject charts(true);
    SQuantificationDescription quantification;
    int32_t sorting = 0;
    SApp_RangeParams range;
    own.GetValue(m_chartsId, charts);
    own.GetValue(ids.QuantificationDescription, quantification);
    own.GetValue(ids.RangeParam, range);
    own.GetValue(ids.GraphChannelSortState, sorting);
    // The pictures show the range marker where the graph shows one: at the elements' stored cursors.
    const bool marker = range.m_index >= 0;
    CApp_DrawGraph drawing;
    // The same object under its base type, so the sorting, title and data set through painter are
    // what drawing paints below.
    CApp_GraphChart& painter = drawing;
    painter.SetChannelSorting(sorting != 0);
    for (int i = 0; i < charts.GetParamCount(); ++i) {
        CLSubject chart(true);
        // A skipped entry still uses up its number, because the picture name comes from the
        // position in the list: if the second of three charts can't be read, the pictures are
        // Graphs_1.jpg and Graphs_3.jpg.
        if (!charts.GetValue(charts.GetIdAt(i), chart))
            continue;
        const CString caption = charts.GetNameAt(i);
        painter.SetTitle(caption);
        painter.SetData(quantification, chart, App_Quantification::eGraphCurves);
        CApp_BitmapDraw surface;
        QImage* picture = surface.Create(kPictureWidth, kPictureHeight, RGB(255, 255, 255));
        CString temporary;
        if (!picture || !report.GetTempFileName(temporary))
            continue;
        {
            // The inner block ends the life of the drawing context before the picture is saved, so
            // that nothing still paints on the image then.
            CDC dc(*picture);
            drawing.Draw(dc, RECT{0, 0, kPictureWidth, kPictureHeight}, marker);
        }
        // The writer links the picture under a name of its own, so no file in the report's folder is
        // replaced: one there may be the operator's.
        if (surface.SaveAsJPEG(temporary))
            report.AddImageLink(node, CApp_Report::kImages, CString(), temporary, PictureName(i + 1),
                                caption);
        surface.Release();
    }
    return true;
}
