/*
 * Builds the form's widgets in code, keeps their values in the form's own parameters and links
 * these to the application's parameters by name. The constructor creates parameters and widgets,
 * ConnectParameters makes the links, and UpdateControls binds the widgets to parameters and
 * element groups. Button presses leave the form as a number in "Command", while two flags from the
 * application come back through UpdateControlStates to switch Clear ROI and Deconvolution.
 */
#include "Applications/analysers/App_FormView_PSF_Analyser.h"

#include "Applications/core/ResourceManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace T = AppFormTemplates;

// The forward declaration is enough, as the table type serves only as a template argument here.
class CApp_QuantTable;

namespace {

// The parameters that the form shares with the application by name.
constexpr const wchar_t* kShared[] = {
    L"Command",       L"AnalyserDirectionOption", L"Threshold",        L"Width",
    L"ShowTableView", L"Show_Thresholds",         L"Show_HalfMaximas", L"Show_Weight",
    L"ImageMaxValue", L"ClearROIEnabled",         L"DeconvEnabled"};

} // namespace

// The names added here are the ones that kShared, the element list and GetValueByName look up as
// strings, so a renamed parameter must be changed in all of these places.
CApp_FormView_PSF_Analyser::CApp_FormView_PSF_Analyser(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"Command", int32_t(ePSFCommandNone));
    // Zero is neither direction, since horizontal is 1 and vertical is 2, so the form itself
    // prefers none before the application's value arrives.
    own.AddParamTyped(L"AnalyserDirectionOption", int32_t(0));
    own.AddParamTyped(L"Threshold", 0.0);
    own.AddParamTyped(L"Width", int32_t(1));
    own.AddParamTyped(L"ShowTableView", false);
    own.AddParamTyped(L"Show_Thresholds", false);
    own.AddParamTyped(L"Show_HalfMaximas", false);
    own.AddParamTyped(L"Show_Weight", false);
    own.AddParamTyped(L"Statistic", TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription{});
    own.AddParamTyped(L"IsEnabled", true);
    own.AddParamTyped(L"ImageMaxValue", 255.0);
    own.AddParamTyped(L"ClearROIEnabled", false);
    own.AddParamTyped(L"DeconvEnabled", false);
    own.SetLocked(true);

    // Group boxes get id 0 because no later code looks them up; every other widget has its own id,
    // by which UpdateControls can bind it.
    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, 0, 4, 4, 100, 40)->setTitle(QStringLiteral("Average Projection"));
    T::Add<QRadioButton>(items, kHorizontal, 10, 15, 80, 10, L"Horizontal");
    T::Add<QRadioButton>(items, kVertical, 10, 28, 80, 10, L"Vertical");
    T::Add<QGroupBox>(items, 0, 4, 48, 100, 48)->setTitle(QStringLiteral("Peak Finder"));
    T::Add<QLabel>(items, kThresholdLabel, 8, 60, 40, 10, L"Threshold:");
    T::Add<QLineEdit>(items, kThresholdEdit, 50, 58, 38, 13);
    T::Add<CLUpDownCtrl>(items, kThresholdSpin, 88, 59, 11, 11);
    T::Add<QLabel>(items, kWidthLabel, 8, 78, 40, 10, L"Width:");
    T::Add<QLineEdit>(items, kWidthEdit, 50, 76, 38, 13);
    T::Add<CLUpDownCtrl>(items, kWidthSpin, 88, 77, 11, 11);
    T::Add<QGroupBox>(items, 0, 4, 100, 100, 72)->setTitle(QStringLiteral("Graph Options"));
    T::Add<QCheckBox>(items, kShowThresholds, 10, 112, 90, 10, L"Show Thresholds");
    T::Add<QCheckBox>(items, kShowHalfMaxima, 10, 125, 90, 10, L"Show Half Maxima");
    T::Add<QCheckBox>(items, kShowWeight, 10, 138, 90, 10, L"Show Weight");
    // Checkable, so that the button stays pressed and can be bound like a check box to
    // "ShowTableView".
    auto* statistic = T::Add<QPushButton>(items, kStatistic, 10, 152, 88, 14, L"Statistic");
    statistic->setCheckable(true);
    T::Add<QPushButton>(items, kReport, 4, 178, 100, 14, L"Report");
    T::Add<QPushButton>(items, kClearROI, 4, 195, 100, 14, L"Clear ROI");
    T::Add<QPushButton>(items, kDeconvolution, 4, 212, 100, 14, L"Deconvolution");
    // The lowest button ends at 212 + 14 = 226 and the groups end at 4 + 100 = 104, so 108 by 230
    // leaves a margin of four units on the right and at the bottom.
    const RECT size = T::FromDialogUnits(0, 0, 108, 230);
    resize(size.right - size.left, size.bottom - size.top);
}

// A name that is absent on either side is skipped without a message, and that control then works
// on the form's parameter alone.
void CApp_FormView_PSF_Analyser::ConnectParameters(CLSubject& application) {
    for (const wchar_t* name : kShared) {
        const CLParam* theirs = application.FindParamByName(name);
        const CLParam* own = GetOwnSubject().FindParamByName(name);
        if (theirs && own)
            ConnectSubjectID(theirs->GetId(), own->GetId());
    }
}

// Creates three element groups, with B and C under A. Clear ROI and Deconvolution each need a
// group of their own because separate flags switch them; all other controls share A. The base
// class call comes first, and the states are refreshed last, when every button has its group.
void CApp_FormView_PSF_Analyser::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_groupA = Exchanger().CreateElementGroup(-1);
    m_groupB = Exchanger().CreateElementGroup(m_groupA);
    m_groupC = Exchanger().CreateElementGroup(m_groupA);
    CITDlgEx_AutoElement_List& elements = *GetAutoElementList();
    // The ids are listed in the order of the direction values, horizontal 1 and vertical 2;
    // swapping them would swap the stored directions.
    elements.AddRadioButtons(L"AnalyserDirectionOption", {kHorizontal, kVertical}, 1, m_groupA);
    CITDlgEx_AutoElement_List::SNumEditDesc threshold;
    threshold.name = L"Threshold";
    threshold.editId = kThresholdEdit;
    threshold.spinId = kThresholdSpin;
    threshold.max1 = 100;
    threshold.rangeCheck = true;
    threshold.decimals = 1;
    // The image maximum is passed by parameter name, so this string must match the parameter added
    // in the constructor.
    elements.AddControledEdit(threshold, 0, {L"", L"ImageMaxValue"}, m_groupA);
    elements.AddControledEditRange(L"Width", kWidthEdit, kWidthSpin, 0, true, 1, 1000, 1, 0, m_groupA);
    elements.AddCheckBox(L"Show_Thresholds", kShowThresholds, m_groupA);
    elements.AddCheckBox(L"Show_HalfMaximas", kShowHalfMaxima, m_groupA);
    elements.AddCheckBox(L"Show_Weight", kShowWeight, m_groupA);
    elements.AddCheckBox(L"ShowTableView", kStatistic, m_groupA);
    Exchanger().AddButton(kReport, m_groupA);
    Exchanger().AddButton(kClearROI, m_groupB);
    Exchanger().AddButton(kDeconvolution, m_groupC);
    UpdateControlStates();
}

// The group ids stay at -1 until UpdateControls has run, so an earlier call returns without
// touching the exchanger.
void CApp_FormView_PSF_Analyser::UpdateControlStates() {
    if (m_groupA < 0)
        return;
    bool clearEnabled = false;
    bool deconvEnabled = false;
    GetOwnSubject().GetValueByName(L"ClearROIEnabled", clearEnabled);
    GetOwnSubject().GetValueByName(L"DeconvEnabled", deconvEnabled);
    // Both groups are marked before the single EnableElementGroups call. With "ClearROIEnabled"
    // true and "DeconvEnabled" false, B is active and C is not.
    Exchanger().SetElementGroupActive(m_groupB, clearEnabled);
    Exchanger().SetElementGroupActive(m_groupC, deconvEnabled);
    Exchanger().EnableElementGroups();
}

// Translates the three push buttons into commands; Report, for example, stores 1. Any other id
// returns early, so editing a threshold or ticking a check box does not overwrite "Command".
void CApp_FormView_PSF_Analyser::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    EPSFAnalyserCommand command = ePSFCommandNone;
    if (id == int32_t(kReport))
        command = ePSFCommandReport;
    else if (id == int32_t(kClearROI))
        command = ePSFCommandClearROI;
    else if (id == int32_t(kDeconvolution))
        command = ePSFCommandDeconvolution;
    else
        return;
    // Observers are notified only when the subject accepts the value.
    if (GetOwnSubject().SetValueByName(L"Command", int32_t(command)))
        GetOwnChangeManager().Update();
}
