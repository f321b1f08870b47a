/*
 * Provides forms for the FRET wizards, the widget that paints a formula picture, and the holder of
 * a result table. A form's constructor adds parameters and places items, ConnectParameters ties
 * the parameters to the wizard's, and UpdateControls registers the items in element groups, whose
 * indices are -1 before that. A button press arrives in OnControlChanged and leaves through Fire,
 * which writes a command value for the wizard to act on. The dye form is one template, shared by
 * both wizards and told apart by its layout and command type.
 */
#include "Applications/bleachwizards/App_FormViews_FRET.h"

#include "Applications/bleachwizards/FretFormulas.h"
#include "Applications/framework/App_FormTemplates.h"
#include "automation/reports/App_QuantTable.h"
#include "controls/PressBtnCtrl.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LChangeManager.h"
#include "foundation/LParam.h"
#include "foundation/gui/ControlId.h"
#include "viewer/appviewer/App_ViewerLayouter_Table.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace T = AppFormTemplates;

namespace {

using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

// These labels get id 0 and can't be fetched by id later, so their text has to be final here.
QLabel* AddLabel(QWidget& items, int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* text) {
    auto* label = T::Add<QLabel>(items, 0, x, y, width, height);
    label->setText(QString::fromWCharArray(text));
    return label;
}

QGroupBox* AddGroup(QWidget& items, UINT id, int32_t x, int32_t y, int32_t width, int32_t height,
                    const wchar_t* title) {
    auto* group = T::Add<QGroupBox>(items, id, x, y, width, height);
    group->setTitle(QString::fromWCharArray(title));
    return group;
}

// The layout is in dialog units while resize takes pixels, hence the conversion.
void ResizeToDialogUnits(QWidget& form, int32_t width, int32_t height) {
    const RECT size = T::FromDialogUnits(0, 0, width, height);
    form.resize(size.right - size.left, size.bottom - size.top);
}

} // namespace

CApp_Formula_Window::CApp_Formula_Window(UINT bitmapId, COLORREF background, QWidget* parent)
    : QWidget(parent), m_picture(Picture(bitmapId)), m_background(background) {
    // Closing deletes the object, so it has to be created with new, as Make does.
    setAttribute(Qt::WA_DeleteOnClose);
}

// A shipped bitmap wins; the formula is drawn only when the resource is missing. A null image is a
// valid result, for which paintEvent leaves the plain background.
QImage CApp_Formula_Window::Picture(UINT bitmapId) {
    QImage shipped = LoadBitmapResource(WORD(bitmapId));
    if (!shipped.isNull())
        return shipped;
    if (bitmapId == kFretEfficiencyFormula)
        return DrawFretEfficiencyFormula();
    return bitmapId == kFretSensitizedEmissionFormula ? DrawSensitizedEmissionFormula() : QImage();
}

void CApp_Formula_Window::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // COLORREF keeps red in its lowest byte, unlike Qt's QRgb, so the components are handed over
    // one by one.
    const QColor background(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background));
    painter.fillRect(rect(), background);
    if (m_picture.isNull())
        return;
    // White is transparent; a picture larger than the window starts at its top-left corner.
    QImage shown = m_picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        // The cast needs the 32-bit format chosen above. scanLine detaches a shared image, so
        // m_picture keeps its white pixels for the next paint.
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        // The mask ignores alpha: 0xFFFFFFFF becomes 0, fully transparent, while the nearly white
        // 0xFFFEFEFE stays as it is.
        for (int x = 0; x < shown.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    // A picture 120 wide in a window of 200 starts at 40; one of 260 would start at -30 and is
    // held at 0.
    const int left = std::max(0, (width() - shown.width()) / 2);
    const int top = std::max(0, (height() - shown.height()) / 2);
    painter.drawImage(left, top, shown);
}

// Both the window and the manager hold plain pointers to the table, so both have to let go before
// the members are destroyed. The manager isn't owned and must outlive this object.
CApp_FRET_ResultArea::~CApp_FRET_ResultArea() {
    if (m_window)
        m_window->SetViewer(nullptr);
    // Both are null if Create was never called.
    if (m_table && m_manager)
        m_manager->RemoveObserver(m_table.get());
}

void CApp_FRET_ResultArea::Create(QWidget& items, UINT formulaFrame, FormulaMaker makeFormula, UINT tableArea,
                                  uint32_t tableParamId, CLChangeManager& manager) {
    if (QWidget* frame = GetDlgItem(items, formulaFrame)) {
        // Taking the palette's button colour lets the formula blend in with the form around it.
        const QColor face = QApplication::palette().color(QPalette::Button);
        // The maker gets the frame as parent, so Qt deletes the formula together with the frame
        // and no pointer is kept here.
        QWidget* formula = makeFormula(RGB(face.red(), face.green(), face.blue()), frame);
        // contentsRect leaves the frame's border line uncovered.
        formula->setGeometry(frame->contentsRect());
        formula->show();
    }
    m_window = std::make_unique<CApp_ViewerWnd>(false, false, &items);
    m_window->show();
    if (QWidget* area = GetDlgItem(items, tableArea)) {
        const QRect place = area->geometry();
        // QRect's right and bottom are the last pixels inside, while RECT's lie one past them: an
        // area from 10 with width 100 has right() 109 and needs 110 here.
        m_window->MoveTo(RECT{place.left(), place.top(), place.right() + 1, place.bottom() + 1});
        m_window->StartPlayTimer();
    }
    m_manager = &manager;
    m_table = std::make_unique<CApp_ViewerLayouter_Table>();
    // The table id is set before the layouter becomes an observer, so that a notification already
    // finds the right parameter.
    m_table->SetTableId(tableParamId);
    manager.AddObserver(m_table.get());
    m_table->UpdateWithoutIds();
    // The window gets the table last, once it has been set up.
    m_window->SetViewer(m_table.get());
}

// The layout is copied into m_layout, so callers may pass a temporary; the strings are kept as
// pointers only and have to be literals or live as long as the form. The this-> prefixes are
// needed because the base class depends on Command.
template <class Command>
TCApp_FormView_FRET_DyeChoice<Command>::TCApp_FormView_FRET_DyeChoice(const SLayout& layout,
                                                                      CApp_HelpTipMap* helpTipMap)
    : TCApp_FormView_FRET_CommandForm<Command>(layout.templateId, helpTipMap), m_layout(layout),
      m_dyeId(this->GetOwnSubject().AddParamTyped(layout.dyeName, int32_t(0))),
      m_enableId(this->GetOwnSubject().AddParamTyped(L"Enable", true)) {
    this->GetOwnSubject().SetLocked(true);
    QWidget& items = *this->ItemWindow();
    AddGroup(items, 0, 3, 0, 180, 34, layout.buttonsTitle);
    T::Add<QPushButton>(items, layout.secondButton, 12, 9, 76, 20, layout.secondCaption);
    T::Add<QPushButton>(items, kLoadButton, 98, 9, 76, 20, layout.loadCaption);
    AddGroup(items, 0, 3, 38, 180, 40, L"Active Configuration");
    T::Add<QRadioButton>(items, kDonor, 22, 54, 70, 12, layout.donorCaption);
    T::Add<QRadioButton>(items, kAcceptor, 105, 54, 60, 12, L"Acceptor");
    ResizeToDialogUnits(*this, 187, layout.height);
}

template <class Command>
void TCApp_FormView_FRET_DyeChoice<Command>::ConnectParameters(uint32_t dyeId, uint32_t enableConfigDialogId,
                                                               uint32_t doCommandId) {
    // The two lists are matched by position: the wizard's ids on the left, the form's own on the
    // right.
    this->ConnectSubjectIDLists({dyeId, enableConfigDialogId}, {m_dyeId, m_enableId});
    this->ObserveCommand(doCommandId);
}

template <class Command> void TCApp_FormView_FRET_DyeChoice<Command>::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_group = this->Exchanger().CreateElementGroup(-1);
    // The position in the list is the parameter's value, so the donor is 0, which is also the
    // initial value, and the acceptor is 1.
    this->GetAutoElementList()->AddRadioButtons(m_layout.dyeName, {kDonor, kAcceptor}, 0, m_group);
    // Both buttons share the radio buttons' group, so a single switch covers the whole form.
    this->Exchanger().AddButton(m_layout.secondButton, m_group);
    this->Exchanger().AddButton(kLoadButton, m_group);
    this->SetControlValue(m_layout.secondButton, m_layout.secondHelp);
    this->SetControlValue(kLoadButton, L"__FRET_Button_LoadConfig");
    this->SetControlValue(kDonor, L"__FRET_Button_Donor");
    this->SetControlValue(kAcceptor, L"__FRET_Button_Acceptor");
    UpdateControlStates();
}

template <class Command> void TCApp_FormView_FRET_DyeChoice<Command>::UpdateControlStates() {
    if (m_group < 0)
        return;
    // If "Enable" can't be read, the form counts as enabled.
    this->Exchanger().SetElementGroupActive(m_group, this->ReadBool(L"Enable", true));
    this->Exchanger().EnableElementGroups();
}

// Only the two buttons send a command. The radio buttons match neither id, as their value travels
// through the parameter they are bound to.
template <class Command>
void TCApp_FormView_FRET_DyeChoice<Command>::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    // The template can't name an enumerator of either enum, so Load is the number 1, which is
    // eFRET_SEM_LoadConfiguration for the sensitized-emission wizard. Both enums have to keep
    // their load command at 1.
    if (id == int32_t(kLoadButton))
        this->Fire(Command(1));
    else if (id == int32_t(m_layout.secondButton))
        this->Fire(m_layout.secondCommand);
}

// The template's methods are defined in this file, so other files can link only the types
// instantiated here; a further command type needs its own line.
template class TCApp_FormView_FRET_DyeChoice<EFRET_AB_Command>;
template class TCApp_FormView_FRET_DyeChoice<EFRET_SEM_Command>;

// The braces fill SLayout by position, so a field inserted there has to be inserted here and in
// the constructor below as well.
CApp_FormView_FRET_Config::CApp_FormView_FRET_Config(CApp_HelpTipMap* helpTipMap)
    : TCApp_FormView_FRET_DyeChoice({kTemplateId, 81, L"CurDyeScanMode", L"", L"Donor", L"Load Configuration",
                                     kOfflineButton, L"Offline Quant.", L"__FRET_OfflineMode",
                                     eFRET_AB_OfflineQuantification},
                                    helpTipMap) {}

// Differs from the form above only in its layout and command type: the choice is kept in
// "CalibScanMode", and the second button saves instead of going offline.
CApp_FormView_FRET_SEM_Config::CApp_FormView_FRET_SEM_Config(CApp_HelpTipMap* helpTipMap)
    : TCApp_FormView_FRET_DyeChoice({kTemplateId, 85, L"CalibScanMode", L"Configuration", L"Donor-FRET",
                                     L"Load", kSaveButton, L"Save", L"__FRET_SaveConfig",
                                     eFRET_SEM_SaveConfiguration},
                                    helpTipMap) {}

CApp_FormView_FRET_Regulator::CApp_FormView_FRET_Regulator(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap),
      m_framesId(GetOwnSubject().AddParamTyped(L"BleachAverageNumber", int32_t(1))),
      m_intensityId(GetOwnSubject().AddParamTyped(L"IntensLevel", 0.5)),
      m_regulatorId(GetOwnSubject().AddParamTyped(L"Regulator", false)) {
    GetOwnSubject().SetLocked(true);
    QWidget& items = *ItemWindow();
    AddGroup(items, 0, 3, 0, 180, 68, L"Bleach Configuration");
    auto* intensity = T::Add<QLineEdit>(items, kIntensityEdit, 110, 46, 40, 13);
    // "Regulator" starts as false, so the intensity starts greyed, until UpdateControlStates takes
    // over.
    intensity->setEnabled(false);
    T::Add<CLUpDownCtrl>(items, kIntensitySpin, 150, 47, 11, 11);
    AddLabel(items, 12, 48, 95, 9, L"Bleach until Intensity X");
    T::Add<QCheckBox>(items, kRegulator, 12, 12, 80, 10, L"Regulator");
    T::Add<QLineEdit>(items, kFramesEdit, 110, 28, 40, 13);
    T::Add<CLUpDownCtrl>(items, kFramesSpin, 150, 29, 11, 11);
    AddLabel(items, 12, 30, 95, 9, L"Number of Frames");
    ResizeToDialogUnits(*this, 187, 72);
}

// Matched by position as well; the order is frames, intensity, regulator on both sides.
void CApp_FormView_FRET_Regulator::ConnectParameters(uint32_t bleachAverageNumberId,
                                                     uint32_t intensityLevelId, uint32_t regulatorId) {
    ConnectSubjectIDLists({bleachAverageNumberId, intensityLevelId, regulatorId},
                          {m_framesId, m_intensityId, m_regulatorId});
}

void CApp_FormView_FRET_Regulator::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    // The check box has a group of its own, so it stays usable whichever of the other two is
    // switched off.
    m_regulatorGroup = exchanger.CreateElementGroup(-1);
    m_framesGroup = exchanger.CreateElementGroup(-1);
    m_intensityGroup = exchanger.CreateElementGroup(-1);
    CITDlgEx_AutoElement_List& auto_ = *GetAutoElementList();
    auto_.AddCheckBox(L"Regulator", kRegulator, m_regulatorGroup);
    // A bleach of no frames would never end and average nothing: at least one.
    auto_.AddControledEditRange(L"BleachAverageNumber", kFramesEdit, kFramesSpin, 0, true, 1, 1000, 1, 0,
                                m_framesGroup);
    // The intensity is a fraction from 0 to 1, like its initial 0.5.
    auto_.AddControledEditRange(L"IntensLevel", kIntensityEdit, kIntensitySpin, 0, true, 0, 1, 0.01, 2,
                                m_intensityGroup);
    SetControlValue(kRegulator, L"__FRET_BleachRegulatorOptions");
    SetControlValue(kFramesEdit, L"__FRET_BleachAverage");
    SetControlValue(kIntensityEdit, L"__FRET_BleachIntensity");
    UpdateControlStates();
}

void CApp_FormView_FRET_Regulator::UpdateControlStates() {
    if (m_regulatorGroup < 0)
        return;
    bool regulated = false;
    GetOwnSubject().GetValueByName(L"Regulator", regulated);
    // One of the two edits is active at a time. If the read leaves the value untouched, it is
    // false and the number of frames applies.
    Exchanger().SetElementGroupActive(m_intensityGroup, regulated);
    Exchanger().SetElementGroupActive(m_framesGroup, !regulated);
    Exchanger().EnableElementGroups();
}

CApp_FormView_FRET_Result::CApp_FormView_FRET_Result(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_FRET_CommandForm(kTemplateId, helpTipMap),
      m_tableId(GetOwnSubject().AddParamTyped(L"GraphsAndStatitic", TableDescription{})),
      m_offlineId(GetOwnSubject().AddParamTyped(L"IsOfflineMode", false)) {
    GetOwnSubject().SetLocked(true);
    QWidget& items = *ItemWindow();
    AddGroup(items, kResultsGroup, 3, 0, 180, 162, L"Results");
    auto* formula = T::Add<QFrame>(items, kFormulaFrame, 9, 10, 168, 34);
    formula->setFrameShape(QFrame::Box);
    // Hidden, as it only marks the place: the result area reads its geometry and puts the viewer
    // window there.
    T::Add<QLabel>(items, kTableArea, 9, 48, 168, 108)->hide();
    AddGroup(items, kSaveGroup, 3, 166, 180, 34, L"Save Result");
    T::Add<QPushButton>(items, kReportButton, 12, 176, 76, 20, L"Report");
    T::Add<QPushButton>(items, kSaveButton, 98, 176, 76, 20, L"Save Configuration");
    ResizeToDialogUnits(*this, 187, 204);
}

void CApp_FormView_FRET_Result::ConnectParameters(uint32_t graphsAndStatisticId, uint32_t isOfflineModeId,
                                                  uint32_t doCommandId) {
    ConnectSubjectIDLists({graphsAndStatisticId, isOfflineModeId}, {m_tableId, m_offlineId});
    ObserveCommand(doCommandId);
}

void CApp_FormView_FRET_Result::UpdateControls() {
    CApp_FormView::UpdateControls();
    // Two groups, because saving is switched off in offline mode while the report stays available.
    m_reportGroup = Exchanger().CreateElementGroup(-1);
    m_saveGroup = Exchanger().CreateElementGroup(-1);
    // Needs the items and the table parameter from the constructor, and places the formula and the
    // table over them.
    m_results.Create(*ItemWindow(), kFormulaFrame, &CApp_Formula_Window::Make, kTableArea, m_tableId,
                     GetOwnChangeManager());
    SetControlValue(kFormulaFrame, L"__FRET_Eff_Formula");
    Exchanger().AddButton(kReportButton, m_reportGroup);
    Exchanger().AddButton(kSaveButton, m_saveGroup);
    SetControlValue(kSaveButton, L"__FRET_SaveConfig");
    SetControlValue(kReportButton, L"__FRET_Report");
    UpdateControlStates();
}

void CApp_FormView_FRET_Result::UpdateControlStates() {
    if (m_saveGroup < 0)
        return;
    // An unreadable flag counts as not offline, which leaves saving enabled.
    Exchanger().SetElementGroupActive(m_saveGroup, !ReadBool(L"IsOfflineMode", false));
    Exchanger().EnableElementGroups();
}

// The form does none of the work itself; each button only passes on its command.
void CApp_FormView_FRET_Result::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kReportButton))
        Fire(eFRET_AB_Report);
    else if (id == int32_t(kSaveButton))
        Fire(eFRET_AB_SaveConfiguration);
}
