/*
 * Builds a fixed-size options window in code and binds its controls to parameters of the window's
 * own subject. The constructor adds those parameters and lays out the items, ConnectParameters
 * pairs them with the wizard's, and UpdateControls binds sliders, edits and spins by parameter
 * name. The same line tables drive layout and binding, so both use the same control ids. The two
 * apply buttons and Close act by writing a parameter; the work itself is left to whoever is
 * connected to it.
 */
#include "Applications/bleachwizards/App_Dialog_FRET_SEM_ImagesProp.h"

#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace T = AppFormTemplates;

namespace {

constexpr const wchar_t* kThresholdNames[3] = {L"Threshold_A", L"Threshold_B", L"Threshold_C"};

// One numeric line: its label, slider, edit and spin.
struct SNumberLine {
    // The parameter's name, which has to match one added in the constructor letter for letter,
    // because the binding finds it by this text.
    const wchar_t* name;
    const wchar_t* label;
    UINT labelId, sliderId, editId, spinId;
};
// The ids follow no common order, so they cannot be counted up: the first threshold line has its
// label before its slider, 2166 and 2167, the second the other way round, 2170 and 2169.
constexpr SNumberLine kFactorLines[2] = {{L"FactorEmission", L"FRET:", 2179, 2178, 2180, 2181},
                                         {L"FactorEfficency", L"Efficiency:", 2183, 2182, 2184, 2185}};
constexpr SNumberLine kThresholdLines[3] = {{kThresholdNames[0], L"A:", 2166, 2167, 2168, 2175},
                                            {kThresholdNames[1], L"B:", 2170, 2169, 2171, 2176},
                                            {kThresholdNames[2], L"C:", 2173, 2172, 2174, 2177}};

// Positions are dialog units. The offsets centre the lower items on the 12-unit row: 2 + 8 + 2 for
// the label, 1 + 10 + 1 for the spin, which starts at 164 = 122 + 42, the edit's right edge.
void AddLine(QWidget& items, const SNumberLine& line, int32_t y) {
    T::Add<QLabel>(items, line.labelId, 10, y + 2, 40, 8, line.label);
    T::Add<QSlider>(items, line.sliderId, 52, y, 66, 12)->setOrientation(Qt::Horizontal);
    T::Add<QLineEdit>(items, line.editId, 122, y, 42, 12);
    T::Add<CLUpDownCtrl>(items, line.spinId, 164, y + 1, 10, 10);
}

} // namespace

CApp_Dialog_FRET_SEM_ImagesProp::CApp_Dialog_FRET_SEM_ImagesProp() : CApp_Dialog(kTemplateId) {
    setWindowTitle(QStringLiteral(" Image Options"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"FRETImageDialogOn", true);
    for (const wchar_t* name : kThresholdNames)
        own.AddParamTyped(name, 0.0);
    own.AddParamTyped(L"FactorEmission", 1.0);
    own.AddParamTyped(L"FactorEfficency", 1.0);
    own.AddParamTyped(L"FilterBeforCalc", true);
    own.AddParamTyped(L"DoCommand", eFRET_SEM_None);
    own.SetLocked(true);
    BuildItems();
}

void CApp_Dialog_FRET_SEM_ImagesProp::BuildItems() {
    QWidget& items = *ItemWindow();
    const RECT size = T::FromDialogUnits(0, 0, 187, 236);
    setFixedSize(size.right, size.bottom);
    T::Add<QGroupBox>(items, 0, 5, 5, 177, 52)->setTitle(QStringLiteral("Visualisation factors"));
    for (size_t i = 0; i < std::size(kFactorLines); ++i)
        AddLine(items, kFactorLines[i], 18 + int32_t(i) * 18);
    T::Add<QGroupBox>(items, 0, 5, 62, 177, 70)->setTitle(QStringLiteral("Thresholds"));
    // The rows start at 75, 93 and 111; the last ends at 123, inside the group box that ends at
    // 132.
    for (size_t i = 0; i < std::size(kThresholdLines); ++i)
        AddLine(items, kThresholdLines[i], 75 + int32_t(i) * 18);
    T::Add<QGroupBox>(items, 2186, 5, 137, 177, 30)->setTitle(QStringLiteral("Filter"));
    T::Add<QCheckBox>(items, kFilter, 12, 150, 120, 10, L"Filter source (Blur)");
    T::Add<QPushButton>(items, kApplyFret, 5, 176, 84, 16, L"Apply  FRET");
    T::Add<QPushButton>(items, kApplyEfficiency, 98, 176, 84, 16, L"Apply  Efficiency");
    auto* close = T::Add<QPushButton>(items, kClose, 68, 210, 50, 16, L"Close");
    // A push button in a dialog is auto-default unless told otherwise, and Enter would then click
    // Close while it has the focus.
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, this, [this] { CloseOptions(); });
}

uint32_t CApp_Dialog_FRET_SEM_ImagesProp::Own(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0u;
}

void CApp_Dialog_FRET_SEM_ImagesProp::ConnectParameters(uint32_t dialogOnId, const uint32_t (&thresholdIds)[3],
                                                        uint32_t factorEmissionId, uint32_t factorEfficiencyId,
                                                        uint32_t filterId, uint32_t doCommandId) {
    // The two lists are paired by position, so an id inserted or moved in one needs the same
    // change in the other; otherwise a control drives the wrong parameter.
    ConnectSubjectIDLists({dialogOnId, thresholdIds[0], thresholdIds[1], thresholdIds[2], factorEmissionId,
                           factorEfficiencyId, filterId, doCommandId},
                          {Own(L"FRETImageDialogOn"), Own(kThresholdNames[0]), Own(kThresholdNames[1]),
                           Own(kThresholdNames[2]), Own(L"FactorEmission"), Own(L"FactorEfficency"),
                           Own(L"FilterBeforCalc"), Own(L"DoCommand")});
}

bool CApp_Dialog_FRET_SEM_ImagesProp::Create() {
    // The result comes from IsWindowCreated and not from this condition, so a repeated call still
    // reports an existing window without initialising it again.
    if (CreateWindowOnce())
        OnInitDialog();
    return IsWindowCreated();
}

void CApp_Dialog_FRET_SEM_ImagesProp::UpdateControls() {
    CApp_Dialog::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    CITDlgEx_AutoElement_List& auto_ = *GetAutoElementList();
    const int group = exchanger.CreateElementGroup(-1);
    auto_.AddCheckBox(L"FilterBeforCalc", kFilter, group);
    for (const SNumberLine& line : kThresholdLines) {
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = line.name;
        desc.editId = line.editId;
        // The first range is the one shown, the second the parameter's own: a stored 0.5 stands at
        // 2047.5 on the scale up to 4095.
        desc.min1 = 0.0;
        desc.max1 = kThresholdScale;
        desc.min2 = 0.0;
        desc.max2 = 1.0;
        desc.rangeCheck = true;
        desc.decimals = 3;
        desc.sliderId = line.sliderId;
        desc.spinId = line.spinId;
        desc.step = 1.0;
        auto_.AddPlainControledEdit(desc, line.labelId, group);
    }
    for (const SNumberLine& line : kFactorLines) {
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = line.name;
        desc.editId = line.editId;
        // Both ranges are equal, so a factor is shown just as it is stored.
        desc.min1 = desc.min2 = 0.0;
        desc.max1 = desc.max2 = 10.0;
        desc.rangeCheck = true;
        desc.decimals = 3;
        desc.sliderId = line.sliderId;
        desc.spinId = line.spinId;
        desc.step = 0.1;
        auto_.AddPlainControledEdit(desc, line.labelId, group);
    }
    exchanger.AddButton(kApplyFret);
    exchanger.AddButton(kApplyEfficiency);
}

// Ids other than the two buttons write no command; the bound controls reach their parameters
// through the exchanger.
void CApp_Dialog_FRET_SEM_ImagesProp::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kApplyFret))
        Write(L"DoCommand", eFRET_SEM_ComputeFRETImage);
    else if (id == int32_t(kApplyEfficiency))
        Write(L"DoCommand", eFRET_SEM_ComputeEfficiencyImage);
}

// Clears the flag but does not hide the window itself; that is left to whoever follows the flag.
void CApp_Dialog_FRET_SEM_ImagesProp::CloseOptions() {
    Write(L"FRETImageDialogOn", false);
}
