/*
 * Builds the three pages of the tile scan sheet and moves values between their controls and the
 * two sets of members each page keeps. OnInitDialog fills the controls, ReadPage checks all fields
 * of a page and stores them in the Edit members, and the handlers pass on their own share to the
 * applied ones. The cycles page applies while the operator types; the other two have an Apply
 * button for their percentages and take a check box on its click. Filling a control blocks its
 * signals, since a change of text would otherwise run those same handlers.
 */
#include "panels/stage/PropSheetBioMapping.h"

#include "dialogs/DialogWindow.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr double kPercentLimit = 100.0;

// Makes the control a direct child of the page and gives it the id by which the exchange functions
// find it. Ids need to be unique only within a page: 2094 is Apply on the calibration page and the
// minutes edit on the cycles page, so a read must pass its own page.
template <class Control> Control* Item(QWidget& page, UINT id, Control* control) {
    control->setParent(&page);
    SetDlgCtrlID(*control, id);
    return control;
}

QLineEdit* Edit(QWidget& page, UINT id) {
    return Item(page, id, new QLineEdit);
}

QCheckBox* Check(QWidget& page, UINT id, const char* text) {
    return Item(page, id, new QCheckBox(QString::fromUtf8(text)));
}

QPushButton* Button(QWidget& page, UINT id, const char* text) {
    return Item(page, id, new QPushButton(QString::fromUtf8(text)));
}

QLabel* Label(QWidget& page, const char* text) {
    return new QLabel(QString::fromUtf8(text), &page);
}

// A group frame drawn behind the items, which stay direct children of the page for the exchange.
QGroupBox* Group(QWidget& page, const char* caption) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), &page);
    group->lower();
    return group;
}

// Shows six significant digits, so 12.3456789 appears as 12.3457 and a float 0.1 as 0.1 rather
// than 0.100000001. A later ReadPage takes the rounded text, not the value shown.
void ShowFloat(QLineEdit& edit, float value) {
    const QSignalBlocker quiet(edit);
    edit.setText(QString::number(double(value), 'g', 6));
}

void ShowInteger(QLineEdit& edit, LONG value) {
    const QSignalBlocker quiet(edit);
    edit.setText(QString::number(value));
}

// The flags are LONG values: anything but 0 ticks the box, while ReadPage gives back just 0 or 1.
void ShowCheck(QCheckBox& box, LONG value) {
    const QSignalBlocker quiet(box);
    box.setChecked(value != 0);
}

// Hands the page, the id and the range from -100 to 100 to the exchange. The value is written only
// on success, so a caller keeps its old number when the check fails.
bool ReadPercent(QWidget& page, UINT id, float& value) {
    double read = 0;
    if (!ExchangeDoubleItem(page, id, -kPercentLimit, kPercentLimit, read))
        return false;
    value = float(read);
    return true;
}

bool ReadInteger(QWidget& page, UINT id, long minimum, long maximum, LONG& value) {
    long read = 0;
    if (!ExchangeIntegerItem(page, id, minimum, maximum, read))
        return false;
    value = LONG(read);
    return true;
}

} // namespace

CPropPageBioMapping::CPropPageBioMapping() {
    setWindowTitle(QStringLiteral("General"));
    auto* grid = new QGridLayout(this);
    // The frame spans rows 0 to 2 and columns 0 to 2, and its items are put into cells inside that
    // span. The same pattern serves the other groups, so a new row of items needs a larger span.
    grid->addWidget(Group(*this, "Scan Fields"), 0, 0, 3, 3);
    grid->addWidget(Label(*this, "Overlap (%)"), 1, 1);
    m_overlap = Edit(*this, kOverlapId);
    grid->addWidget(m_overlap, 2, 1);
    QPushButton* apply = Button(*this, kApplyId, "Apply");
    grid->addWidget(apply, 2, 2);
    grid->addWidget(Group(*this, "Experiment"), 3, 0, 2, 3);
    m_keepRaw = Check(*this, kKeepRawId, "Keep raw images");
    grid->addWidget(m_keepRaw, 4, 1);
    // A keystroke does not read the field. It sets the applied overlaps to the values of the last
    // successful read; the new text counts once a handler has called ReadPage.
    connect(m_overlap, &QLineEdit::textChanged, this, [this] {
        m_fOverlapXApplied = m_fOverlapXEdit;
        m_fOverlapYApplied = m_fOverlapYEdit;
    });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    // The clicked signal comes from the operator only; setChecked from code does not raise it.
    connect(m_keepRaw, &QCheckBox::clicked, this, [this] { OnKeepRaw(); });
}

void CPropPageBioMapping::OnInitDialog() {
    m_fOverlapXEdit = m_fOverlapXApplied;
    m_fOverlapYEdit = m_fOverlapYApplied;
    m_bKeepRawApplied = m_bKeepRawEdit;
    // One edit shows both overlaps: the Y one is shown.
    ShowFloat(*m_overlap, m_fOverlapYEdit);
    ShowCheck(*m_keepRaw, m_bKeepRawEdit);
}

// The overlap is read into a local first, so a failed check leaves all Edit members as they were.
// The single field serves both axes: 10 typed here gives 10 for X and for Y.
bool CPropPageBioMapping::ReadPage() {
    float overlap = 0;
    if (!ReadPercent(*this, kOverlapId, overlap))
        return false;
    m_fOverlapXEdit = m_fOverlapYEdit = overlap;
    m_bKeepRawEdit = m_keepRaw->isChecked() ? 1 : 0;
    return true;
}

void CPropPageBioMapping::OnApply() {
    if (!ReadPage())
        return;
    m_fOverlapXApplied = m_fOverlapXEdit;
    m_fOverlapYApplied = m_fOverlapYEdit;
}

// The whole page is read, so an overlap that fails its check also keeps the flag from being
// applied. The overlap read along the way goes to the Edit members only.
void CPropPageBioMapping::OnKeepRaw() {
    if (ReadPage())
        m_bKeepRawApplied = m_bKeepRawEdit;
}

CPropPageBioMappingCorr::CPropPageBioMappingCorr() {
    setWindowTitle(QStringLiteral("Calibration"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Group(*this, "Correction"), 0, 0, 7, 3);
    grid->addWidget(Label(*this, "X Axis (%)"), 1, 1);
    m_xCorr = Edit(*this, kXCorrId);
    grid->addWidget(m_xCorr, 1, 2);
    grid->addWidget(Label(*this, "Y Axis (%)"), 2, 1);
    m_yCorr = Edit(*this, kYCorrId);
    grid->addWidget(m_yCorr, 2, 2);
    m_flags[0] = Check(*this, kInvertXId, "Invert X Axis");
    m_flags[1] = Check(*this, kInvertYId, "Invert Y Axis");
    m_flags[2] = Check(*this, kSwapXYId, "Swap XY Axis");
    // The three boxes go into rows 3, 4 and 5 of column 1, which leaves column 2 of row 5 for the
    // Apply button.
    for (int i = 0; i < 3; ++i)
        grid->addWidget(m_flags[i], 3 + i, 1);
    QPushButton* apply = Button(*this, kApplyId, "Apply");
    grid->addWidget(apply, 5, 2);
    // Each axis has its own handler, so typing in one field leaves the applied value of the other
    // alone.
    connect(m_xCorr, &QLineEdit::textChanged, this, [this] { m_fXCorrApplied = m_fXCorrEdit; });
    connect(m_yCorr, &QLineEdit::textChanged, this, [this] { m_fYCorrApplied = m_fYCorrEdit; });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    // Both members are passed by reference: OnFlag has to write the applied one and see the Edit
    // one as it is after the read.
    connect(m_flags[0], &QCheckBox::clicked, this, [this] { OnFlag(m_bInvertXApplied, m_bInvertXEdit); });
    connect(m_flags[1], &QCheckBox::clicked, this, [this] { OnFlag(m_bInvertYApplied, m_bInvertYEdit); });
    connect(m_flags[2], &QCheckBox::clicked, this, [this] { OnFlag(m_bSwapXYApplied, m_bSwapXYEdit); });
}

// Starts from the applied values, so anything read but not applied in an earlier run is dropped,
// and the controls show what is in force.
void CPropPageBioMappingCorr::OnInitDialog() {
    m_fXCorrEdit = m_fXCorrApplied;
    m_fYCorrEdit = m_fYCorrApplied;
    m_bInvertXEdit = m_bInvertXApplied;
    m_bInvertYEdit = m_bInvertYApplied;
    m_bSwapXYEdit = m_bSwapXYApplied;
    ShowFloat(*m_xCorr, m_fXCorrEdit);
    ShowFloat(*m_yCorr, m_fYCorrEdit);
    ShowCheck(*m_flags[0], m_bInvertXEdit);
    ShowCheck(*m_flags[1], m_bInvertYEdit);
    ShowCheck(*m_flags[2], m_bSwapXYEdit);
}

void CPropPageBioMappingCorr::GetAppliedValues(LONG& invertX, LONG& invertY, LONG& swapXY, float& xCorr,
                                               float& yCorr) const {
    invertX = m_bInvertXApplied;
    invertY = m_bInvertYApplied;
    swapXY = m_bSwapXYApplied;
    xCorr = m_fXCorrApplied;
    yCorr = m_fYCorrApplied;
}

// Changes the members only; the controls follow at the next OnInitDialog.
void CPropPageBioMappingCorr::SetAppliedValues(LONG invertX, LONG invertY, LONG swapXY, float xCorr,
                                               float yCorr) {
    m_bInvertXApplied = invertX;
    m_bInvertYApplied = invertY;
    m_bSwapXYApplied = swapXY;
    m_fXCorrApplied = xCorr;
    m_fYCorrApplied = yCorr;
}

// Both percentages must pass before anything is stored. With 5 for X and 150 for Y the second
// check fails, and the Edit value of X stays as it was too.
bool CPropPageBioMappingCorr::ReadPage() {
    float xCorr = 0, yCorr = 0;
    if (!ReadPercent(*this, kXCorrId, xCorr) || !ReadPercent(*this, kYCorrId, yCorr))
        return false;
    m_fXCorrEdit = xCorr;
    m_fYCorrEdit = yCorr;
    m_bInvertXEdit = m_flags[0]->isChecked() ? 1 : 0;
    m_bInvertYEdit = m_flags[1]->isChecked() ? 1 : 0;
    m_bSwapXYEdit = m_flags[2]->isChecked() ? 1 : 0;
    return true;
}

// Applies the two percentages only; the flags read along with them wait for their own clicks.
void CPropPageBioMappingCorr::OnApply() {
    if (!ReadPage())
        return;
    m_fXCorrApplied = m_fXCorrEdit;
    m_fYCorrApplied = m_fYCorrEdit;
}

// The edit reference is to a member that ReadPage refreshes, so it holds the box's new state by
// the time it is copied. A copy taken by the caller would still be the old state.
void CPropPageBioMappingCorr::OnFlag(LONG& applied, const LONG& edit) {
    if (ReadPage())
        applied = edit;
}

CPropPageBioMappingCycle::CPropPageBioMappingCycle() {
    setWindowTitle(QStringLiteral("Cycles"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Group(*this, "Cycle Time Intervals"), 0, 0, 2, 7);
    static constexpr struct {
        UINT id;
        const char* unit;
    } intervalEdits[] = {{kHoursId, "h"}, {kMinutesId, "min"}, {kSecondsId, "s"}};
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = Edit(*this, intervalEdits[i].id);
        // Edits take columns 1, 3 and 5 and their units columns 2, 4 and 6, within the group's
        // seven columns.
        grid->addWidget(m_edits[i], 1, 1 + 2 * i);
        grid->addWidget(Label(*this, intervalEdits[i].unit), 1, 2 + 2 * i);
    }
    grid->addWidget(Group(*this, "Cycle Count"), 2, 0, 2, 7);
    m_edits[3] = Edit(*this, kCountId);
    grid->addWidget(m_edits[3], 3, 1);
    grid->addWidget(Label(*this, "n-times"), 3, 2);
    // The handler gets a pointer to the one field it may change and the Edit member that feeds it,
    // so one method serves hours, minutes and seconds.
    connect(m_edits[0], &QLineEdit::textChanged, this,
            [this] { OnIntervalChanged(&STimeIntervals::Hours, m_nHoursEdit); });
    connect(m_edits[1], &QLineEdit::textChanged, this,
            [this] { OnIntervalChanged(&STimeIntervals::Minutes, m_nMinutesEdit); });
    connect(m_edits[2], &QLineEdit::textChanged, this,
            [this] { OnIntervalChanged(&STimeIntervals::Seconds, m_nSecondsEdit); });
    connect(m_edits[3], &QLineEdit::textChanged, this, [this] { OnCountChanged(); });
}

// Applied values become the Edit values before anything is shown. The fields are then filled one
// by one with signals blocked; otherwise the hours would trigger a read while the other fields
// still hold their former text.
void CPropPageBioMappingCycle::OnInitDialog() {
    m_nHoursEdit = m_intervalApplied.Hours;
    m_nMinutesEdit = m_intervalApplied.Minutes;
    m_nSecondsEdit = m_intervalApplied.Seconds;
    m_nCountEdit = m_nCountApplied;
    ShowInteger(*m_edits[0], m_nHoursEdit);
    ShowInteger(*m_edits[1], m_nMinutesEdit);
    ShowInteger(*m_edits[2], m_nSecondsEdit);
    ShowInteger(*m_edits[3], m_nCountEdit);
}

// The array can be longer than the returned count, so a caller must go by the count and not by the
// size.
LONG CPropPageBioMappingCycle::GetIntervals(std::vector<STimeIntervals>& intervals) const {
    intervals = m_aIntervals;
    return m_nCountApplied;
}

// All four fields are checked before the first is stored, so the Edit members stay a matching set.
// Minutes of 75 exceed 59 and stop the read, and a change to the hours is then not applied either.
bool CPropPageBioMappingCycle::ReadPage() {
    LONG hours = 0, minutes = 0, seconds = 0, count = 0;
    if (!ReadInteger(*this, kHoursId, 0, kMaxHours, hours) ||
        !ReadInteger(*this, kMinutesId, 0, 59, minutes) || !ReadInteger(*this, kSecondsId, 0, 59, seconds) ||
        !ReadInteger(*this, kCountId, 1, kMaxCount, count))
        return false;
    m_nHoursEdit = hours;
    m_nMinutesEdit = minutes;
    m_nSecondsEdit = seconds;
    m_nCountEdit = count;
    return true;
}

// Relies on a count of at least 1, which ReadPage asks for. Going from 5 cycles to 2 leaves five
// elements and rewrites the first two; elements 2 to 4 keep their old interval until a larger
// count fills them again.
void CPropPageBioMappingCycle::SpreadInterval() {
    if (m_aIntervals.size() < size_t(m_nCountEdit))
        m_aIntervals.resize(size_t(m_nCountEdit));
    std::fill_n(m_aIntervals.begin(), m_nCountEdit, m_intervalApplied);
}

void CPropPageBioMappingCycle::OnIntervalChanged(LONG STimeIntervals::*field, const LONG& edit) {
    if (!ReadPage())
        return;
    // Only the field that changed is taken over. With 0 h 0 min 0 s applied, typing 2 into the
    // hours gives 2 h 0 min 0 s, which is then written to every counted cycle.
    m_intervalApplied.*field = edit;
    SpreadInterval();
}

void CPropPageBioMappingCycle::OnCountChanged() {
    if (!ReadPage())
        return;
    // Uses the Edit count just read, so the array already covers the new count when
    // m_nCountApplied takes it.
    SpreadInterval();
    m_nCountApplied = m_nCountEdit;
}

CPropSheetBioMapping::CPropSheetBioMapping(const QString& caption, QWidget* parent, int pageChoice)
    : CPropSheetFrame(caption, parent, Buttons::OkAndCancel) {
    m_general = new CPropPageBioMapping;
    m_cycles = new CPropPageBioMappingCycle;
    m_calibration = new CPropPageBioMappingCorr;
    AddPage(m_general);
    AddPage(m_cycles);
    AddPage(m_calibration);
    // Comes after the three AddPage calls, whose order is that of the tabs.
    FinishPages(pageChoice);
}

// The pages are filled anew on each run, so values set between two runs through the page getters,
// such as the calibration, are shown.
int CPropSheetBioMapping::DoModal() {
    m_general->OnInitDialog();
    m_cycles->OnInitDialog();
    m_calibration->OnInitDialog();
    return RunDialog(*this, kId);
}
