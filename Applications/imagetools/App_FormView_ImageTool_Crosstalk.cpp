/*
 * Builds two dialog forms for separating overlapping dyes: one picks the tracing method and the
 * number of dyes, the other edits the crosstalk matrix by hand. The constructors lay out the
 * controls and add the parameters, and UpdateControls later binds the two together and creates the
 * matrix table. From then on the matrix travels both ways: a changed parameter reaches the table
 * through UpdateControlStates and FillTable, and an edited cell goes back through OnCellEdited.
 * Two members keep this loop from feeding itself: m_filling mutes the cell signal while the code
 * writes cells, and m_filledCount tells a matrix already shown from a new one.
 */
#include "Applications/imagetools/App_FormView_ImageTool_Crosstalk.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "controls/exchange/UpDownCtrl.h"
#include "controls/lists/GXGridTable.h"
#include "foundation/gui/ControlId.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cwchar>

namespace T = CrosstalkFormTemplates;

namespace {

// In dialog units, like the coordinates below; Resize converts it to pixels.
constexpr int32_t kFormWidth = 188;

using AppFormTemplates::Add;

// The format must hold exactly one integer placeholder, as in "Ch%d", which gives "Ch3" for 3.
CString Numbered(const wchar_t* format, int32_t number) {
    CString text;
    text.Format(format, number);
    return text;
}

void Resize(QWidget& form, int32_t height) {
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kFormWidth, height);
    form.resize(whole.right, whole.bottom);
}

void BuildDyeSeparation(QWidget& form) {
    Add<QGroupBox>(form, T::kTracingGroup, 2, 2, kFormWidth - 4, 30, L"Tracing Method");
    Add<QRadioButton>(form, T::kStrong, 10, 15, 50, 10, L"Strong");
    Add<QRadioButton>(form, T::kWeak, 64, 15, 50, 10, L"Weak");
    Add<QRadioButton>(form, T::kManual, 118, 15, 60, 10, L"Manual");
    Add<QGroupBox>(form, T::kImageLabel, 2, 34, kFormWidth - 4, 70, L"Image");
    Add<QLabel>(form, T::kDyesLabel, 10, 48, 80, 10, L"Flourescent Dyes");
    // The spin control starts at 126, where the edit ends (96 + 30), so the two look like one
    // control.
    Add<QLineEdit>(form, T::kStainEdit, 96, 46, 30, 12);
    Add<CLUpDownCtrl>(form, T::kStainSpin, 126, 46, 10, 12);
    Add<QLabel>(form, T::kPropertiesLabel, 10, 62, 80, 10, L"Properties");
    Add<QCheckBox>(form, T::kRescale, 10, 74, 170, 10, L"&Rescale in each Channel");
    Add<QCheckBox>(form, T::kRGBDisplay, 10, 88, 170, 10, L"&Use RGB for Display");
    Resize(form, 106);
}

void BuildMatrix(QWidget& form) {
    Add<QGroupBox>(form, T::kMatrixGroup, 2, 2, kFormWidth - 4, 136, L"Matrix");
    // This label is never seen. Its rectangle marks where UpdateControls puts the table, which is
    // found again through the id.
    Add<QLabel>(form, T::kTablePlace, 8, 14, kFormWidth - 16, 100)->hide();
    Add<QPushButton>(form, T::kLoad, 8, 118, 50, 14, L"&Load");
    Add<QPushButton>(form, T::kSave, 62, 118, 50, 14, L"&Save");
    Add<QPushButton>(form, T::kResetMatrix, 116, 118, 64, 14, L"&Reset Matrix");
    Resize(form, 140);
}

} // namespace

// --- dye separation ---

void CApp_FormView_ImageTool_Dye_Seperation_Validator::Configure(uint32_t stainNumberId,
                                                                 uint32_t maxNumberId) {
    m_stainNumberId = stainNumberId;
    m_maxNumberId = maxNumberId;
    CountChange();
}

// Only upper bounds are kept here; the lower bound of 1 is the edit's range. Nothing is changed
// when one of the two numbers can't be read.
void CApp_FormView_ImageTool_Dye_Seperation_Validator::Check() {
    CLSubject* subject = GetSubject();
    int32_t maximum = 0, stains = 0;
    if (!subject || !subject->GetValue(m_maxNumberId, maximum) || !subject->GetValue(m_stainNumberId, stains))
        return;
    // The limit is lowered first because the number of dyes is then compared with the lowered
    // value. A limit of 12 with 10 dyes becomes 8 and 8; in the opposite order the 10 would pass
    // against 12 and stay above the limit.
    if (maximum > kMaxStains) {
        maximum = kMaxStains;
        subject->SetValue(m_maxNumberId, maximum);
    }
    if (stains > maximum)
        subject->SetValue(m_stainNumberId, maximum);
}

CApp_FormView_ImageTool_Dye_Seperation::CApp_FormView_ImageTool_Dye_Seperation(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kDyeSeparation, helpTipMap) {
    BuildDyeSeparation(*ItemWindow());
    resize(ItemWindow()->size());
    // The order of the AddOwnParam calls is the order in which the form is connected to outside
    // parameters, so a new parameter must not be put in between without adapting the callers.
    m_tracingMethodId = AddOwnParam(L"TracingMethod", e_ITCMeanSpectralTracesIdentification);
    AddOwnParam(L"IsEnabled", false);
    const uint32_t stains = AddOwnParam(L"StainNumber", int32_t{1});
    const uint32_t maximum = AddOwnParam(L"MaxNumberOfStains", int32_t{8});
    AddOwnParam(L"RGBDisplay", true);
    AddOwnParam(L"RescaleResultImage", true);
    GetOwnSubject().SetLocked(true);
    // The validator needs its two ids before the change manager gets to use it.
    m_validator.Configure(stains, maximum);
    GetOwnChangeManager().SetValidator(&m_validator);
}

// The validator is a member of this class and is destroyed before the base class part that holds
// the change manager. Detaching it here keeps the manager from being left with a dangling pointer.
CApp_FormView_ImageTool_Dye_Seperation::~CApp_FormView_ImageTool_Dye_Seperation() {
    GetOwnChangeManager().SetValidator(nullptr);
}

void CApp_FormView_ImageTool_Dye_Seperation::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    CITDlgEx_AutoElement_List& list = *GetAutoElementList();
    CITDlgEx_AutoElement_List::SNumEditDesc stains;
    stains.name = L"StainNumber";
    stains.editId = T::kStainEdit;
    stains.spinId = T::kStainSpin;
    // The range 1 to 2 is only a starting point: MaxNumberOfStains is handed over by name below,
    // so that the upper end can follow the parameter.
    stains.min1 = stains.min2 = 1;
    stains.max1 = stains.max2 = 2;
    stains.rangeCheck = true;
    list.AddControledEdit(stains, 0, {CString(), L"MaxNumberOfStains", CString(), L"MaxNumberOfStains"},
                          group);
    SetControlValue(T::kStrong, L"__MeanSpectralTraces");
    SetControlValue(T::kWeak, L"__BoundarySpectralTraces");
    SetControlValue(T::kManual, L"__CrosstalkManual");
    SetControlValue(T::kRescale, L"___CrosstalkRescaleChannelSeparately");
    SetControlValue(T::kRGBDisplay, L"___CrosstalkUseRGBLUTs");
    // A click on one of these buttons comes back through OnControlChanged, which passes the id on
    // to OnRadioButton.
    BindRadioButtons<ECIASAnalysisType>(m_tracingMethodId, {T::kStrong, T::kWeak, T::kManual}, 0);
    list.AddCheckBox(L"RescaleResultImage", T::kRescale, group);
    list.AddCheckBox(L"RGBDisplay", T::kRGBDisplay, group);
    for (UINT id : {T::kStainEdit, T::kWeak, T::kRescale, T::kRGBDisplay, T::kDyesLabel, T::kPropertiesLabel})
        Exchanger().AddToElementGroup(group, id);
}

// --- matrix ---

CApp_FormView_ImageTool_Crosstalk::CApp_FormView_ImageTool_Crosstalk(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kMatrix, helpTipMap) {
    BuildMatrix(*ItemWindow());
    resize(ItemWindow()->size());
    m_tracingMethodId = AddOwnParam(L"TracingMethod", e_ITCMeanSpectralTracesIdentification);
    m_matrixId = AddOwnParam(L"Matrix", CChannelCrossTalkManipulationMatrix{});
    AddOwnParam(L"IsEnabled", true);
    // The command is 0 while nothing is asked for, 1 for Load and 2 for Save; OnControlChanged
    // sets it.
    m_commandId = AddOwnParam(L"Command", int32_t{0});
    m_resetId = AddOwnParam(L"ResetMatrixCommand", false);
    GetOwnSubject().SetLocked(true);
}

// Pads to five characters and rounds: 0.256 becomes " 0.26". The rounding concerns the display
// only, the matrix keeps the number as typed.
CString CApp_FormView_ImageTool_Crosstalk::CellText(double value) {
    CString text;
    text.Format(L"%5.2f", value);
    return text;
}

void CApp_FormView_ImageTool_Crosstalk::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    QWidget* place = GetDlgItem(*ItemWindow(), T::kTablePlace);
    // The item window owns the table. The member is a QPointer, so it turns null by itself when
    // the window deletes the table.
    m_table = new CGXGridTable(ItemWindow());
    if (place)
        m_table->setGeometry(place->geometry());
    // A single click only selects a cell; a double click, the edit key or typing opens it.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // The signal is also sent when the code itself writes a cell, hence the check of m_filling.
    // The table is the context object of the connection, which therefore ends with the table.
    QObject::connect(m_table, &QTableWidget::itemChanged, m_table, [this](QTableWidgetItem* cell) {
        if (!m_filling)
            OnCellEdited(cell);
    });
    for (UINT id : {T::kLoad, T::kSave, T::kResetMatrix})
        Exchanger().AddButton(id, group);
    FillTable();
}

// A method that can't be read counts as not manual, which hides the form.
bool CApp_FormView_ImageTool_Crosstalk::IsManual() {
    ECIASAnalysisType method{};
    return GetOwnSubject().GetValue(m_tracingMethodId, method) && method == e_ITCManualMatrixInput;
}

// With another method the whole form disappears. With the manual method but a disabled form, the
// form stays and only the table is hidden.
void CApp_FormView_ImageTool_Crosstalk::UpdateControlStates() {
    UpdateGroupState();
    const bool shown = IsFormEnabled() && IsManual();
    setVisible(IsManual());
    if (m_table) {
        m_table->setEnabled(shown);
        m_table->setVisible(shown);
    }
    // Also called while the table is hidden, so that its content is current when it appears.
    FillTable();
}

// Compares the parameter's change count with the one of the last fill, which makes the frequent
// calls from UpdateControlStates cheap. An early return leaves m_filledCount alone, so a fill that
// wasn't possible is tried again at the next call.
void CApp_FormView_ImageTool_Crosstalk::FillTable() {
    const uint32_t count = GetOwnSubject().GetParamChangeCount(m_matrixId);
    CChannelCrossTalkManipulationMatrix matrix;
    if (!m_table || count == m_filledCount || !GetOwnSubject().GetValue(m_matrixId, matrix))
        return;
    m_filledCount = count;
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    // Only the display is cut: of a matrix of 40 by 40 the first 30 rows and columns are shown,
    // while the others remain in the parameter.
    rows = std::min(rows, kMaxShown);
    columns = std::min(columns, kMaxShown);
    m_filling = true;
    m_table->SetRowCount(uint32_t(rows));
    m_table->SetColCount(uint32_t(columns));
    // Row 0 and column 0 hold the headings and the matrix counts from 1, so table and matrix
    // indices agree without an offset: the cell at row 2, column 3 is Dye2 in Ch3.
    for (int32_t c = 1; c <= columns; ++c)
        m_table->SetValueRange(0, uint32_t(c), Numbered(L"Ch%d", c));
    for (int32_t r = 1; r <= rows; ++r) {
        m_table->SetValueRange(uint32_t(r), 0, Numbered(L"Dye%d", r));
        for (int32_t c = 1; c <= columns; ++c)
            m_table->SetValueRange(uint32_t(r), uint32_t(c), CellText(matrix.Get(r, c)));
    }
    m_table->resizeColumnsToContents();
    m_filling = false;
}

// Starts from the whole stored matrix and replaces one element, so elements beyond the shown part
// survive an edit.
void CApp_FormView_ImageTool_Crosstalk::OnCellEdited(QTableWidgetItem* cell) {
    CChannelCrossTalkManipulationMatrix matrix;
    if (!cell || !GetOwnSubject().GetValue(m_matrixId, matrix))
        return;
    const int32_t row = cell->row(), column = cell->column();
    if (!matrix.Contains(row, column))
        return;
    const std::wstring text = cell->text().toStdWString();
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // wcstod leaves the end pointer at the start when it finds no number. That tells "abc" from a
    // typed "0", though both give the value 0.
    const bool number = end != text.c_str();
    if (number && matrix.Set(row, column, value)) {
        Command(m_matrixId, matrix);
        // The table already shows this edit. Taking over the new change count keeps the next
        // FillTable from rewriting all cells.
        m_filledCount = GetOwnSubject().GetParamChangeCount(m_matrixId);
    }
    // The element is written back in either case: an accepted 0.5 appears as " 0.50", and refused
    // text gives way to the old value. Without m_filling, setText would call this method again.
    m_filling = true;
    cell->setText(QString::fromStdWString(CellText(matrix.Get(row, column)).Str()));
    m_filling = false;
}

// The buttons carry nothing out themselves; they leave a request in a parameter for whoever
// observes it.
void CApp_FormView_ImageTool_Crosstalk::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(T::kLoad))
        Command(m_commandId, int32_t{1});
    else if (id == int32_t(T::kSave))
        Command(m_commandId, int32_t{2});
    else if (id == int32_t(T::kResetMatrix))
        Command(m_resetId, true);
}
