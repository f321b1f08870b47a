/*
 * Tunes the phase of a scan control unit for combinations of scan speed and zoom and stores the
 * results as one spline per speed. Initialise reads speeds, zooms and phase limits from the unit
 * and rebuilds a table that does not fit them; FillGrid then shows the table. Selecting a cell
 * sends its phase to the unit, and the slider, the edit and incoming phase messages all meet in
 * the slider position, which CommitSelectedCell writes back to the cell. Tuned values stay in the
 * grid until OnOK has StoreTable move them into the splines. Data cells start at grid row 2 and
 * column 2, while m_selectedSpeed and m_selectedZoom count from 0, with -1 for no selection.
 */
#include "dialogs/DlgCalibrationPhase.h"

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/cmd/ViewerDisplayCommands.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "platform/UiHooks.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

constexpr LONG kVisibleAotf = 10;
const QColor kHeader(0, 255, 255), kOddRow(192, 255, 255), kSelected(0, 255, 0);

CModelScanner& ScannerModel() {
    return *CModelApplication::GetInstance()->GetScanner();
}

void EnableVisibleXBlanking(bool on) {
    if (CAotf* visible = GetAotf(kVisibleAotf))
        visible->EnableXBlanking(on);
}

// A phase typed into a cell goes in only when it lies within the controller's range.
class CPhaseCellDelegate : public QStyledItemDelegate {
public:
    // Takes the limits by reference because the dialog creates the delegate in its constructor,
    // before Initialise has read the real limits. The delegate therefore checks against whatever
    // the dialog's members hold at the time of the edit.
    CPhaseCellDelegate(const LONG& min, const LONG& max, QObject* parent)
        : QStyledItemDelegate(parent), m_min(min), m_max(max) {}

    // Returning without the base call leaves the model untouched, so a rejected entry keeps the
    // old cell text. With limits 100 and 900, "900" goes in, while "901" and "abc" bring up the
    // message.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        bool number = false;
        // The cells are filled with strings, for which Qt's default editor is a QLineEdit; the
        // cast depends on that. Text that is no number gives 0, so the flag has to be tested as
        // well.
        const LONG value = LONG(static_cast<QLineEdit*>(editor)->text().toLong(&number));
        if (number && value >= m_min && value <= m_max) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        CString message;
        message.Format(L"Please enter a value between %d and %d", m_min, m_max);
        platform::ShowMessageBox(message.Str(), platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    }

private:
    const LONG& m_min;
    const LONG& m_max;
};

} // namespace

// For a device of another kind the cast gives null. Initialise then returns early, the grid gets
// no speed rows and OnOK merely closes the dialog.
CDlgCalibrationPhase::CDlgCalibrationPhase(CDevice* device, QWidget* parent)
    : CDialogWindow(kId, parent), m_unit(dynamic_cast<CScanCtrlUnit*>(device)) {
    setWindowTitle(QStringLiteral("Calibration Phase"));
    m_grid = new CHelperGridControl(this);
    m_grid->SetOwner(this);
    SetDlgCtrlID(*m_grid, kItemGrid);
    m_grid->setMinimumSize(480, 200);
    Grid().addWidget(m_grid, 0, 0, 1, 6);
    AddLabel(0,
             QStringLiteral(
                 "Note: It is strongly recommended to calibrate from lowest zoom to highest zoom (left to "
                 "right order) !"),
             1, 0, 6);
    const auto connectButton = [this](QPushButton* button, void (CDlgCalibrationPhase::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    AddLabel(0, QStringLiteral("current scan parameter"), 2, 0, 2);
    connectButton(AddButton(kItemStartScan, QStringLiteral("start scan"), 3, 0),
                  &CDlgCalibrationPhase::OnStartScan);
    connectButton(AddButton(kItemSetAllDefault, QStringLiteral("set all to default"), 3, 1),
                  &CDlgCalibrationPhase::OnSetAllToDefault);
    for (const auto& [id, text, column] : {std::tuple{kItemEnableCalibration, "enable calibration", 2},
                                           std::tuple{kItemAutoDataset, "enable auto dataset", 3}}) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        SetDlgCtrlID(*box, id);
        Grid().addWidget(box, 3, column);
    }
    connect(static_cast<QCheckBox*>(Item(kItemAutoDataset)), &QCheckBox::clicked, this,
            [this] { OnAutoDataset(); });
    AddLabel(0, QStringLiteral("zoom"), 4, 0);
    AddLabel(kItemZoom, QStringLiteral("---"), 4, 1)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    AddLabel(0, QStringLiteral("speed"), 4, 2);
    AddLabel(kItemSpeed, QStringLiteral("---"), 4, 3)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    AddLabel(0, QStringLiteral("edit and set current phase"), 5, 0, 2);
    m_slider = new QSlider(Qt::Horizontal, this);
    SetDlgCtrlID(*m_slider, kItemSlider);
    m_slider->setTickPosition(QSlider::TicksBelow);
    Grid().addWidget(m_slider, 6, 0, 1, 3);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int position) { Guarded([this, position] { OnSliderMoved(position); }); });
    AddLabel(0, QStringLiteral("current phase"), 6, 3);
    QLineEdit* phase = AddEdit(kItemPhase, 6, 4);
    // Fires on Enter and also when the edit loses focus, so a typed phase takes effect even if the
    // set button is not pressed.
    connect(phase, &QLineEdit::editingFinished, this, [this] { Guarded([this] { OnSetPhase(); }); });
    connectButton(AddButton(kItemSetPhase, QStringLiteral("set"), 6, 5), &CDlgCalibrationPhase::OnSetPhase);
    AddButton(IDOK, QStringLiteral("Save"), 7, 4);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 7, 5);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // setItemDelegate does not take ownership; the grid as parent deletes the delegate.
    m_grid->setItemDelegate(new CPhaseCellDelegate(m_phaseMin, m_phaseMax, m_grid));
    Subscribe(typeid(TM_HW_Phase), kSubscribeDecoupled);
}

CDlgCalibrationPhase::~CDlgCalibrationPhase() {
    Unsubscribe(typeid(TM_HW_Phase));
}

void CDlgCalibrationPhase::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_Phase*>(message) == nullptr || m_unit == nullptr)
        return;
    Guarded([this] {
        const LONG phase = m_unit->GetPhase();
        // Without the blocker, setValue would run OnSliderMoved, which would send the phase just
        // reported by the unit back to it.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(phase);
        SetItemText(kItemPhase, QString::number(phase));
    });
}

bool CDlgCalibrationPhase::IsChecked(UINT id) const {
    return static_cast<QCheckBox*>(Item(id))->isChecked();
}

void CDlgCalibrationPhase::SetChecked(UINT id, bool on) {
    static_cast<QCheckBox*>(Item(id))->setChecked(on);
}

void CDlgCalibrationPhase::OnInitDialog() {
    SetItemText(kItemPhase, QStringLiteral("0"));
    SetChecked(kItemEnableCalibration, false);
    SetChecked(kItemAutoDataset, m_enableAutoDataset);
    Guarded([this] { Initialise(); });
    // Must follow Initialise, which supplies the speeds, the zoom count, the limits and a table of
    // matching size. The speed list is dropped afterwards, and StoreTable asks the unit for it
    // again.
    FillGrid();
    m_speeds.clear();
    // SelectCell enables the button once a usable cell is chosen.
    Item(kItemStartScan)->setEnabled(false);
}

// Switches the visible AOTF's blanking off and the unit's blanking calibration on; EndCalibration
// undoes both on either way out. This happens before the test for an empty speed list, so the undo
// is needed in that case too.
void CDlgCalibrationPhase::Initialise() {
    if (m_unit == nullptr)
        return;
    continuous_scan::Stop();
    m_enableCalibration = true;
    EnableVisibleXBlanking(false);
    m_unit->GetDiscreteSpeeds(m_speeds);
    m_unit->SetXBlankingCalibration(true);
    if (m_speeds.empty())
        return;
    CCmdSetScanSpeed(m_speeds.front().id, m_speeds.front().name).Execute(false);
    m_zooms.clear();
    if (CScanActuator* x = GetScanActuator(1))
        x->GetGainChoices(m_zooms);
    m_zoomCount = LONG(m_zooms.size());

    m_phaseMin = m_unit->GetPhaseDevMin();
    m_phaseMax = m_unit->GetPhaseDevMax();
    const LONG range = m_phaseMax - m_phaseMin;
    {
        // setRange can shift the slider's value into the new limits, and the resulting signal
        // would send that value to the unit as a new phase.
        const QSignalBlocker quiet(m_slider);
        m_slider->setRange(m_phaseMin, m_phaseMax);
        m_slider->setValue(m_unit->GetPhase());
        // The lower bound of 1 matters for narrow ranges, where the integer division gives 0. A
        // range of 2000 gives ticks every 50 and pages of 5; a range of 30 gives 1 for both.
        m_slider->setTickInterval(std::max<LONG>(range / 40, 1));
        m_slider->setPageStep(std::max<LONG>(range / 400, 1));
    }
    SetItemText(kItemPhase, QString::number(m_unit->GetPhase()));
    CPhaseArray& table = m_unit->GetPhaseTable();
    SetChecked(kItemEnableCalibration, table.IsCalibrated());

    LONG curves = 0, knots = 0;
    table.GetSize(curves, knots);
    // The table is kept only if it has as many curves as there are speeds, as many knots as there
    // are zooms, and a curve for each speed id. With 5 speeds and 6 zooms, a table of 5 by 5 is
    // set up anew for all speeds, not just extended.
    bool rebuild = curves != LONG(m_speeds.size()) || curves <= 0 || knots != m_zoomCount;
    for (const CDiscreteSpeed& speed : m_speeds)
        rebuild = rebuild || table.FindCurve(speed.id) == nullptr;
    if (rebuild) {
        table.Reset(LONG(m_speeds.size()), m_zoomCount);
        for (size_t i = 0; i < m_speeds.size(); ++i)
            table.GetCurve(LONG(i))->Init(m_zooms, m_speeds[i].id, double(range / 2));
    }
    // The format belongs to the speed that was set above: the first one.
    SetScanFormatForSpeed(m_speeds.front().id);
}

// Hides row 0 and column 0, puts the headers into row 1 and column 1, and the data from 2 on.
// Speed index i is row i + 2, and zoom index k is column k + 2 with zoom 1 << k, so column 5
// stands for zoom 8.
void CDlgCalibrationPhase::FillGrid() {
    const QSignalBlocker quiet(m_grid);
    const LONG speedCount = LONG(m_speeds.size());
    m_grid->SetRowCount(uint32_t(speedCount + 1));
    m_grid->SetColCount(uint32_t(m_zoomCount + 1));
    m_grid->setRowHidden(0, true);
    m_grid->setColumnHidden(0, true);
    m_grid->setWordWrap(true);
    const auto header = [this](LONG row, LONG column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setBackground(kHeader);
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, column, item);
    };
    header(1, 1, QStringLiteral("zoom\nspeed"));
    // ColumnZoom parses this header text back into the zoom, so it has to remain a plain number.
    for (LONG k = 0; k < m_zoomCount; ++k)
        header(1, k + 2, QString::number(1 << k));
    CScanActuator* x = GetScanActuator(1);
    for (LONG i = 0; i < speedCount; ++i) {
        header(i + 2, 1, QString::fromStdWString(m_speeds[size_t(i)].name.Str()));
        const CSpline* spline = m_unit->GetPhaseTable().GetCurve(i);
        const LONG key = spline != nullptr ? spline->GetId() : m_speeds[size_t(i)].id;
        // The largest gain allowed at a speed sets its smallest zoom. If that is 4, the columns
        // for zooms 1 and 2 are marked unusable and editing starts at k = 2.
        const LONG smallestZoom = LONG(ScannerModel().GetZoomValue(m_unit->GetMaxActuatorGain(x, key)));
        for (LONG k = 0; k < m_zoomCount; ++k) {
            const bool unusable = (1 << k) < smallestZoom;
            auto* item = new QTableWidgetItem(
                unusable ? QString::fromStdWString(kUnusable)
                         : QString::number(spline != nullptr ? spline->GetPointValue(double(1 << k)) : -1));
            item->setBackground(RowBackground(i + 2));
            item->setTextAlignment(Qt::AlignCenter);
            CString tip;
            tip.Format(L"phase, range(%d - %d)", m_phaseMin, m_phaseMax);
            item->setToolTip(QString::fromStdWString(tip.Str()));
            // Leaves out the editable flag, so the marker text that other methods compare against
            // cannot be overwritten by typing.
            if (unusable)
                item->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(i + 2, k + 2, item);
        }
    }
}

// Gives the plain colour of a data row, which CommitSelectedCell uses to remove the selection
// colour: row 2 is white, row 3 tinted, row 4 white.
QColor CDlgCalibrationPhase::RowBackground(LONG row) const {
    return (row - 2) % 2 == 1 ? kOddRow : QColor(Qt::white);
}

CString CDlgCalibrationPhase::CellText(LONG row, LONG column) const {
    return m_grid->GetValueRowCol(uint32_t(row), uint32_t(column));
}

void CDlgCalibrationPhase::SetCell(LONG row, LONG column, const CString& text) {
    m_grid->SetValueRange(uint32_t(row), uint32_t(column), text);
}

double CDlgCalibrationPhase::ColumnZoom(LONG column) const {
    return QString::fromStdWString(CellText(1, column).Str()).toDouble();
}

void CDlgCalibrationPhase::SetScanFormatForSpeed(LONG speedId) {
    // These values stand if the call below leaves them unchanged.
    LONG x = 512, y = 512;
    m_unit->GetScanFormatForSpeed(speedId, x, y);
    CCmdSetScanSize(x, y).Execute(false);
    if (x != y)
        CCmdSelectZoom(1).Execute(false);
}

void CDlgCalibrationPhase::SetPhase(LONG phase) {
    if (m_unit != nullptr)
        m_unit->SetPhase(phase, true);
}

// Writes the slider position, not the edit's text, into the selected cell, because typed, dragged
// and reported phases all end up in the slider. The selection must still be the old one when this
// runs. Without a selection it returns, since -1 would address the header row.
void CDlgCalibrationPhase::CommitSelectedCell() {
    if (m_selectedSpeed < 0)
        return;
    const QSignalBlocker quiet(m_grid);
    const LONG row = m_selectedSpeed + 2, column = m_selectedZoom + 2;
    SetCell(row, column, CString(std::to_wstring(m_slider->value())));
    m_grid->item(row, column)->setBackground(RowBackground(row));
}

void CDlgCalibrationPhase::SetStartScanText(const char* text) {
    static_cast<QPushButton*>(Item(kItemStartScan))->setText(QString::fromLatin1(text));
}

// Drops the selection without saving its phase; callers run CommitSelectedCell first.
void CDlgCalibrationPhase::ClearSelection() {
    m_selectedSpeed = m_selectedZoom = -1;
    SetItemText(kItemZoom, QStringLiteral("---"));
    SetItemText(kItemSpeed, QStringLiteral("---"));
    Item(kItemStartScan)->setEnabled(false);
}

// The commit comes first because the slider still holds the phase of the cell being left. With 140
// on the slider, choosing another cell first writes 140 into the old one; loading the new phase
// earlier would lose it.
void CDlgCalibrationPhase::SelectCell(LONG row, LONG column) {
    CommitSelectedCell();
    // An unusable cell, or any cell while auto dataset is off, ends with no selection, so later
    // slider moves reach the unit but no cell.
    if (CellText(row, column) == kUnusable || !IsChecked(kItemAutoDataset)) {
        ClearSelection();
        return;
    }
    const LONG previousSpeed = m_selectedSpeed;
    SetItemText(kItemZoom, QString::fromStdWString(CellText(1, column).Str()));
    SetItemText(kItemSpeed, QString::fromStdWString(CellText(row, 1).Str()));
    const CString text = CellText(row, column);
    SetItemText(kItemPhase, QString::fromStdWString(text.Str()));
    const LONG phase = LONG(QString::fromStdWString(text.Str()).toLong());
    {
        // The slider follows silently, and SetPhase below sends the value once. It also sends when
        // the slider already stood there, a case in which valueChanged would not fire.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(phase);
    }
    SetPhase(phase);
    {
        const QSignalBlocker quiet(m_grid);
        m_grid->item(row, column)->setBackground(kSelected);
    }
    if (continuous_scan::IsRunning()) {
        // Within one speed a running scan goes on and only changes its zoom. Another speed may
        // need another scan format, which OnStartScan sets, so the scan is stopped and the
        // operator starts it again.
        if (row - 2 == previousSpeed) {
            const LONG step = ScannerModel().SetZoomFactor(ColumnZoom(column));
            CCmdSetZoomValue(step, ScannerModel().GetZoomValue(step)).Execute(false);
        } else {
            continuous_scan::Toggle();
            SetStartScanText("Start scan");
        }
    }
    m_selectedSpeed = row - 2;
    m_selectedZoom = column - 2;
    Item(kItemStartScan)->setEnabled(continuous_scan::CanStart());
}

// Works as a toggle: it prepares direction, format, speed and zoom only when no scan is running,
// then Toggle starts or stops. The settings come before Toggle so that the scan begins with them.
void CDlgCalibrationPhase::OnStartScan() {
    if (m_selectedSpeed < 0 || m_unit == nullptr)
        return;
    const CSpline* spline = m_unit->GetPhaseTable().GetCurve(m_selectedSpeed);
    if (spline == nullptr)
        return;
    const LONG speed = spline->GetId();
    const LONG step = ScannerModel().SetZoomFactor(ColumnZoom(m_selectedZoom + 2));
    const double zoom = ScannerModel().GetZoomValue(step);
    if (continuous_scan::CanStart()) {
        if (!continuous_scan::IsRunning()) {
            if (ScannerModel().GetScanDirection() != 2)
                CCmdSetScanDi(2).Execute(false);
            // The order keeps the faster of two speeds from being combined with the slower one's
            // format. Going from 400 to 1000 sets the format before the speed; going from 1000 to
            // 400 sets the speed before the format. An unchanged speed leaves the format alone.
            if (speed > m_lastStartedSpeed)
                SetScanFormatForSpeed(speed);
            CCmdSetScanSpeed(speed, CString(std::to_wstring(speed))).Execute(false);
            if (speed < m_lastStartedSpeed)
                SetScanFormatForSpeed(speed);
            CCmdSetZoomValue(step, zoom).Execute(false);
            SetStartScanText("Stop scan");
        } else {
            SetStartScanText("Start scan");
        }
        continuous_scan::Toggle();
    }
    m_lastStartedSpeed = speed;
}

void CDlgCalibrationPhase::OnSliderMoved(int position) {
    m_phase = position;
    SetItemText(kItemPhase, QString::number(m_phase));
    // Both boxes are restored from members. m_enableCalibration is true from Initialise until OnOK
    // reads the box, so moving the slider ticks "enable calibration".
    SetChecked(kItemEnableCalibration, m_enableCalibration);
    SetChecked(kItemAutoDataset, m_enableAutoDataset);
    SetPhase(m_phase);
}

// Text that is no number counts as 0 and is then limited like other values. With limits 100 and
// 900, "abc" becomes 100 and "950" becomes 900.
void CDlgCalibrationPhase::OnSetPhase() {
    bool number = false;
    LONG phase = LONG(static_cast<QLineEdit*>(Item(kItemPhase))->text().toLong(&number));
    if (!number)
        phase = 0;
    if (phase < m_phaseMin || phase > m_phaseMax) {
        phase = std::clamp(phase, m_phaseMin, m_phaseMax);
        SetItemText(kItemPhase, QString::number(phase));
    }
    {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(phase);
    }
    SetPhase(phase);
}

void CDlgCalibrationPhase::OnAutoDataset() {
    // Stored at once because OnSliderMoved sets the box from this member and would otherwise
    // revert the click.
    m_enableAutoDataset = IsChecked(kItemAutoDataset);
}

void CDlgCalibrationPhase::OnSetAllToDefault() {
    // Adding as doubles avoids an overflow of LONG, and floor rounds downwards for negative sums
    // too: limits -5 and 2 give -2, where integer division would give -1.
    const LONG middle = LONG(std::floor((double(m_phaseMax) + double(m_phaseMin)) / 2.0));
    const QSignalBlocker quiet(m_grid);
    for (LONG row = 2; row < m_grid->rowCount(); ++row)
        for (LONG column = 2; column < m_grid->columnCount(); ++column)
            if (CellText(row, column) != kUnusable)
                SetCell(row, column, CString(std::to_wstring(middle)));
}

// Runs on both OK and Cancel. The visible AOTF gets its blanking back even without a control unit.
void CDlgCalibrationPhase::EndCalibration() {
    continuous_scan::Stop();
    if (m_unit != nullptr)
        m_unit->SetXBlankingCalibration(false);
    EnableVisibleXBlanking(true);
}

// Needs a valid m_unit, which OnOK checks, and a grid that already holds the selected cell's
// phase. Curves are looked up by speed id, and a speed without a curve is skipped.
void CDlgCalibrationPhase::StoreTable() {
    CDiscreteSpeedArray speeds;
    m_unit->GetDiscreteSpeeds(speeds);
    CPhaseArray& table = m_unit->GetPhaseTable();
    table.SetCalibrated(IsChecked(kItemEnableCalibration));
    continuous_scan::Stop();
    for (size_t i = 0; i < speeds.size() && LONG(i) + 2 < m_grid->rowCount(); ++i) {
        CSpline* spline = table.FindCurve(speeds[i].id);
        if (spline == nullptr)
            continue;
        // A cell of a zoom the speed cannot reach takes the phase of its right neighbour.
        LONG running = 0;
        // Runs from the highest zoom down so that a usable phase carries over to the lower zooms.
        // Cells unusable, unusable, 120, 130 are stored as 120, 120, 120, 130. Unusable cells at
        // the high end get 0, as nothing has been read yet.
        for (LONG k = m_zoomCount - 1; k >= 0; --k) {
            const CString text = CellText(LONG(i) + 2, k + 2);
            if (text != kUnusable)
                running = LONG(QString::fromStdWString(text.Str()).toLong());
            spline->SetPointValue(double(1 << k), running);
        }
        // The spline is set up again only after its points have changed, and the unit gets the
        // table once all curves are done.
        spline->SetupNaturalSpline();
    }
    m_unit->ApplyPhaseTable();
}

void CDlgCalibrationPhase::OnOK() {
    if (m_unit == nullptr) {
        done(IDOK);
        return;
    }
    EndCalibration();
    // The commit must precede ClearSelection, which forgets the cell, and StoreTable, which reads
    // the grid; otherwise the last tuned phase would be missing from the table.
    CommitSelectedCell();
    ClearSelection();
    m_enableCalibration = IsChecked(kItemEnableCalibration);
    m_enableAutoDataset = IsChecked(kItemAutoDataset);
    StoreTable();
    // The table has already been applied to the unit; the answer only decides whether
    // SaveCalibration runs as well.
    if (ShowMessageBox(
            L"Do you want to permanently save all calibration values?\n\nClick Yes to save, or No to "
            L"leave old values...",
            nullptr, 0x84) == kMessageBoxFirstButton) {
        platform::WaitCursor wait;
        m_unit->SaveCalibration();
        ShowMessageBox(L"Successfully saved calibration data !\n\nPlease restart system.", nullptr, 0x41);
    }
    done(IDOK);
}

// Skips StoreTable, so the phases held in the grid are discarded.
void CDlgCalibrationPhase::OnCancel() {
    EndCalibration();
    done(IDCANCEL);
}
