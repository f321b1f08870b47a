/*
 * Runs the two offset pages for the galvanometers on one base class that builds the items, reads
 * the records and sends changes, while each page names the record field it edits. Opening has a
 * fixed order: find the speed and galvanometers, read the records, set the sliders, fill the list.
 * A slider move or a Set button updates m_shown, and from there Send builds a record and passes it
 * to the galvanometer. m_working is not touched by this; only ApplyEdits, on OK, takes over the
 * shown values. OK then either burns the values or sends back m_opening.
 */
#include "proppages/PropPageCalGalvoOffset.h"

#include "commands/cmd/OpticsCommands.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "dialogs/DialogWindow.h"
#include "drivers/scanhead/DrvHadrel2Controller.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "proppages/GalvoCalibration.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

using namespace galvo_calibration;

namespace {

// Sets up a slider without telling its listeners. Ticks and page steps are a tenth and a hundredth
// of the range, at least 1: a range of 0 to 4095 gives 409 and 40, while one of 0 to 50 would give
// a page step of 0 without the lower bound.
void SetSlider(QSlider& slider, LONG min, LONG max, LONG position) {
    // Without the blocker, setRange and setValue could emit valueChanged, and the page would send
    // a value to the hardware while it is only being set up.
    const QSignalBlocker quiet(&slider);
    slider.setRange(min, max);
    slider.setTickInterval(std::max<LONG>((max - min) / 10, 1));
    slider.setPageStep(std::max<LONG>((max - min) / 100, 1));
    slider.setValue(position);
}

// The cast is unchecked, so the id must belong to a push button that already exists on the page.
void SetButtonText(QWidget& page, UINT id, const char* text) {
    static_cast<QPushButton*>(GetDlgItem(page, id))->setText(QString::fromUtf8(text));
}

} // namespace

// Builds the items common to both pages. The derived constructors add theirs afterwards, in the
// cells left free here: row 0 from column 2 and row 2.
CPropPageCalGalvoOffsetBase::CPropPageCalGalvoOffsetBase(const QString& caption, std::vector<SAxisItems> axes,
                                                         bool withZ)
    : m_axes(std::move(axes)), m_withZ(withZ) {
    setWindowTitle(caption);
    // The layout must exist before the first AddItem, which fetches it again through layout().
    auto* grid = new QGridLayout(this);
    AddButton(kItemStartScan, QStringLiteral("Start scan"), 0, 0, [this] { OnStartScan(); });
    AddButton(kItemOldValues, QStringLiteral("Get old cal. values"), 0, 1, [this] { OnGetOldValues(); });
    m_list = new QTableWidget(1, 0, this);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMaximumHeight(70);
    AddItem(m_list, kItemList, 1, 0, 4);
    const char* const names[] = {"X", "Y", "Z"};
    for (size_t axis = 0; axis < m_axes.size(); ++axis) {
        // Each axis takes two rows, a label and below it the slider line: x uses 3 and 4, y 5 and
        // 6, z 7 and 8. With two axes, row 7 stays free for the hint of the zoom-offset page.
        const int row = 3 + int(axis) * 2;
        grid->addWidget(new QLabel(QStringLiteral("Change and set %1 Galvo Offset").arg(names[axis]), this),
                        row, 0, 1, 4);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setTickPosition(QSlider::TicksBelow);
        // Slider and Set button start disabled; EnableWhileScanning switches them on with the
        // scan, so that a change can be judged in the running image.
        slider->setEnabled(false);
        AddItem(slider, m_axes[axis].slider, row + 1, 0, 2);
        connect(slider, &QSlider::valueChanged, this, [this, axis](int position) {
            CDialogWindow::Guarded([this, axis, position] { OnSliderMoved(int(axis), position); });
        });
        AddItem(new QLineEdit(this), m_axes[axis].edit, row + 1, 2);
        AddButton(m_axes[axis].set, QStringLiteral("Set"), row + 1, 3, [this, axis] {
            OnSet(int(axis));
        })->setEnabled(false);
    }
}

// Gives the item its control id, by which the other methods find it again through GetDlgItem, and
// puts it into the grid. The layout makes the page the item's parent, so the page deletes it.
QWidget* CPropPageCalGalvoOffsetBase::AddItem(QWidget* item, UINT id, int row, int column, int span) {
    SetDlgCtrlID(*item, id);
    static_cast<QGridLayout*>(layout())->addWidget(item, row, column, 1, span);
    return item;
}

// The handler is copied into the connection and runs inside CDialogWindow::Guarded. The button is
// returned so that the caller can change its state.
QPushButton* CPropPageCalGalvoOffsetBase::AddButton(UINT id, const QString& text, int row, int column,
                                                    std::function<void()> handler) {
    auto* button = new QPushButton(text, this);
    AddItem(button, id, row, column);
    connect(button, &QPushButton::clicked, this, [handler] { CDialogWindow::Guarded(handler); });
    return button;
}

// The axis must be below the size of m_axes. The zoom-offset page has no entry for z.
QSlider* CPropPageCalGalvoOffsetBase::Slider(int axis) const {
    return static_cast<QSlider*>(GetDlgItem(*this, m_axes[size_t(axis)].slider));
}

// Ids without an item on the page are skipped, so a caller may name items that only some pages
// have.
void CPropPageCalGalvoOffsetBase::Enable(std::initializer_list<UINT> items, bool on) {
    for (UINT id : items)
        if (QWidget* item = GetDlgItem(*this, id))
            item->setEnabled(on);
}

// Switches the slider and the Set button only. The edit keeps its state, because the fixed x axis
// and a missing z are handled separately at opening.
void CPropPageCalGalvoOffsetBase::EnableAxis(int axis, bool on) {
    Enable({m_axes[size_t(axis)].slider, m_axes[size_t(axis)].set}, on);
}

// Writes m_shown into the edits, for a fixed x as well, so that a later ReadEdits gets the same
// number back and sees no change. The loop is bound by both the galvanometers found and the edits
// the page has.
void CPropPageCalGalvoOffsetBase::UpdateEdits() {
    for (int axis = 0; axis < AxisCount() && axis < int(m_axes.size()); ++axis)
        static_cast<QLineEdit*>(GetDlgItem(*this, m_axes[size_t(axis)].edit))
            ->setText(QString::number(m_shown[size_t(axis)]));
}

// Takes over the text of each edit, including numbers typed without pressing Set. Text that is not
// a number reads as 0, as toLong defines it.
void CPropPageCalGalvoOffsetBase::ReadEdits() {
    for (int axis = 0; axis < AxisCount() && axis < int(m_axes.size()); ++axis)
        m_shown[size_t(axis)] =
            LONG(static_cast<QLineEdit*>(GetDlgItem(*this, m_axes[size_t(axis)].edit))->text().toLong());
}

QString CPropPageCalGalvoOffsetBase::ListCell(int column) const {
    const QTableWidgetItem* item = m_list->item(0, column);
    return item != nullptr ? item->text() : QString();
}

// A missing speed does not make this fail: it only disables the scan button, and the calibration
// can still be read. A missing z is accepted too, since AxisCount then returns 2.
bool CPropPageCalGalvoOffsetBase::FindSpeedAndGalvos() {
    CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (unit != nullptr) {
        CDiscreteSpeedArray speeds;
        unit->GetDiscreteSpeeds(speeds);
        for (const CDiscreteSpeed& speed : speeds) {
            // Keeps the highest id among the speeds at which the x actuator reaches full gain.
            // With ids 400, 700 and 1000, of which only the first two allow 4095, the result is
            // 700, whatever the order of the list.
            if (unit->GetMaxActuatorGain(GetScanActuator(1), speed.id) == kFullGain &&
                (!m_hasZoom1Speed || speed.id > m_zoom1Speed)) {
                m_zoom1Speed = speed.id;
                m_hasZoom1Speed = true;
            }
        }
    }
    // Without a speed of the whole field there is nothing to scan at: one message, and no scan.
    if (!m_hasZoom1Speed)
        Box(L"No speed (with zoom=1) available!", kWarning);
    Enable({kItemStartScan}, m_hasZoom1Speed);
    if (m_controller != nullptr)
        m_galvos = FindGalvos(*m_controller, m_withZ);
    if (m_galvos[0] == nullptr || m_galvos[1] == nullptr) {
        Box(L"No galvo device available ! \nPlease check configuration.", kWarning);
        return false;
    }
    return true;
}

// Fills the three sets of records. m_opening keeps what the galvanometer returned, unshifted;
// m_working and m_copies hold the edited field in shown units.
void CPropPageCalGalvoOffsetBase::ReadCalibration() {
    // Becomes true again only as the last step of the read, so a read broken off by an exception
    // leaves it false and RestoreCalibration sends nothing.
    m_calibrationRead = false;
    CDialogWindow::Guarded([this] {
        LONG ratios = 0;
        for (int axis = 0; axis < AxisCount(); ++axis) {
            SOffsetRecord& record = m_working[size_t(axis)];
            m_galvos[size_t(axis)]->GetOffsetCalibration(record.diff, record.ratio, record.zoom,
                                                         record.middle);
            // Must be stored before the defaults and the shift are applied, since
            // RestoreCalibration sends this record without converting it back.
            m_opening[size_t(axis)] = record;
            ratios += record.ratio;
            // Galvanometers never calibrated so far start from the defaults.
            if (ratios == 0)
                record = SOffsetRecord{0, kFullGain, kFullGain, 0};
            // From here on the edited field is in shown units. On the offset page a stored Middle
            // of 53 becomes 2100, and Send subtracts the 2047 again.
            Field(record) += Shift();
        }
        m_copies = m_working;
        for (int axis = 0; axis < AxisCount(); ++axis)
            m_shown[size_t(axis)] = Field(m_working[size_t(axis)]);
        m_calibrationRead = true;
    });
}

// Needs m_xAdjustable and the records, so it comes last in the opening. It also brings the edits
// up to date.
void CPropPageCalGalvoOffsetBase::FillList() {
    QStringList columns;
    for (int axis = 0; axis < AxisCount(); ++axis)
        columns << QStringLiteral("Offset Value %1").arg(QChar("XYZ"[axis]));
    m_list->setColumnCount(int(columns.size()));
    m_list->setHorizontalHeaderLabels(columns);
    for (int axis = 0; axis < AxisCount(); ++axis) {
        m_list->setColumnWidth(axis, 130);
        // An x offset that can't be adjusted shows a word instead of a number; its value still
        // stands in m_working and m_shown.
        const QString text = axis == 0 && !m_xAdjustable ? QStringLiteral("fix")
                                                         : QString::number(Field(m_working[size_t(axis)]));
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(0, axis, item);
    }
    m_list->selectRow(0);
    UpdateEdits();
}

// Works on a copy of the working record: only the edited field is replaced and shifted back, while
// the other three go out as they were read. On the offset page a shown 2047 is sent as 0.
void CPropPageCalGalvoOffsetBase::Send(int axis, LONG shownValue) {
    SOffsetRecord record = m_working[size_t(axis)];
    Field(record) = shownValue - Shift();
    m_galvos[size_t(axis)]->SetOffsetCalibration(record.diff, record.ratio, record.zoom, record.middle);
}

// Sends the record first and then places the galvanometer. The offset page overrides this with the
// opposite order.
void CPropPageCalGalvoOffsetBase::Apply(int axis) {
    Send(axis, m_shown[size_t(axis)]);
    PositionGalvo(axis);
}

// Runs for a move by the user. Setting a slider from code has to block its signals, or it ends up
// here and sends the value.
void CPropPageCalGalvoOffsetBase::OnSliderMoved(int axis, int position) {
    m_shown[size_t(axis)] = position;
    Apply(axis);
    UpdateEdits();
}

// ReadEdits takes over the numbers of the other axes too, but only the given axis is sent now; the
// others follow on OK.
void CPropPageCalGalvoOffsetBase::OnSet(int axis) {
    ReadEdits();
    {
        // The blocker keeps setValue from calling OnSliderMoved, which would send the value a
        // second time.
        const QSignalBlocker quiet(Slider(axis));
        Slider(axis)->setValue(m_shown[size_t(axis)]);
    }
    Apply(axis);
    UpdateEdits();
}

// One button starts and stops the scan; which of the two is decided once, before Toggle changes
// the running state.
void CPropPageCalGalvoOffsetBase::OnStartScan() {
    platform::WaitCursor wait;
    if (!m_hasZoom1Speed || !CheckViewer() || !continuous_scan::CanStart())
        return;
    const bool start = !continuous_scan::IsRunning();
    // The scan settings must be in place before Toggle starts the scan. A stop leaves them alone.
    if (start)
        PrepareScan();
    SetButtonText(*this, kItemStartScan, start ? "Stop scan" : "Start scan");
    EnableWhileScanning(start);
    continuous_scan::Toggle();
}

// Puts the values read at opening into the list only. The edits, the sliders and the galvanometers
// keep the current values. setItem takes ownership of the new item and deletes the one it
// replaces.
void CPropPageCalGalvoOffsetBase::OnGetOldValues() {
    for (int axis = 0; axis < AxisCount(); ++axis) {
        auto* item = new QTableWidgetItem(QString::number(Field(m_copies[size_t(axis)])));
        item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(0, axis, item);
    }
}

// Takes the shown values into the working records. Values already sent by a slider are still found
// as changes here, because Send leaves m_working alone.
void CPropPageCalGalvoOffsetBase::ApplyEdits() {
    continuous_scan::Stop();
    SetButtonText(*this, kItemStartScan, "Start scan");
    // When MustAsk is already true the records are sent again even if no number differs, so that
    // the controller holds them before they are burned.
    bool changed = MustAsk();
    for (int axis = 0; axis < AxisCount(); ++axis)
        changed = changed || m_shown[size_t(axis)] != Field(m_working[size_t(axis)]);
    if (!changed)
        return;
    m_modified = true;
    // One changed axis is enough to send the records of all axes.
    for (int axis = 0; axis < AxisCount(); ++axis) {
        Field(m_working[size_t(axis)]) = m_shown[size_t(axis)];
        Send(axis, m_shown[size_t(axis)]);
    }
}

void CPropPageCalGalvoOffsetBase::RestoreCalibration() {
    // Without a complete read, m_opening may still hold zeros, and these must not overwrite the
    // calibration.
    if (!m_calibrationRead)
        return;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        const SOffsetRecord& record = m_opening[size_t(axis)];
        m_galvos[size_t(axis)]->SetOffsetCalibration(record.diff, record.ratio, record.zoom, record.middle);
    }
    Box(L"All offset calibration values were restored!", kInformation);
}

// The order matters: the edits are read first, so that a typed number counts without Set, and
// ApplyEdits sends the records and sets m_modified, on which the question depends. With nothing
// changed, the page closes without asking.
void CPropPageCalGalvoOffsetBase::OnOK() {
    ReadEdits();
    ApplyEdits();
    if (MustAsk()) {
        if (Box(SaveQuestion(), kAskYesNo) == IDYES) {
            if (m_controller->Burn2())
                Box(L"Successfully saved calibration values!", kInformation);
            else
                Box(L"Error on saving!", kWarning);
        } else {
            RestoreCalibration();
        }
    }
    continuous_scan::Stop();
}

void CPropPageCalGalvoOffsetBase::OnCancel() {
    if (m_modified)
        RestoreCalibration();
    continuous_scan::Stop();
}

// Only the scan ends when the page is left; the shown values stay, and returning true lets the
// change of page go ahead.
bool CPropPageCalGalvoOffsetBase::OnKillActive() {
    continuous_scan::Stop();
    return true;
}

// ---- the offset page ---------------------------------------------------------------------------------

CPropPageCalGalvoOffset::CPropPageCalGalvoOffset()
    : CPropPageCalGalvoOffsetBase(QStringLiteral("Offset Middle"),
                                  {{1362, 1292, 1364}, {1363, 1293, 1365}, {1366, 1294, 1367}}, true) {
    AddButton(kItemRotate, QStringLiteral("Rotate galvo 90°"), 0, 2, [this] { OnRotateGalvo(); });
    m_scanMode = new QComboBox(this);
    m_scanMode->addItems({QStringLiteral("xyz"), QStringLiteral("xzy")});
    // No mode is selected until a z galvanometer is found at opening. ScanMode turns this -1 into
    // 0, so without z the scan is xyz.
    m_scanMode->setCurrentIndex(-1);
    m_scanMode->setEnabled(false);
    AddItem(m_scanMode, kItemScanMode, 0, 3);
}

const wchar_t* CPropPageCalGalvoOffset::SaveQuestion() const {
    return L"Do you really want to permanently save\nall offset calibration settings?\n Click Yes to save or "
           L"No "
           L"to restore old values...";
}

int CPropPageCalGalvoOffset::ScanMode() const {
    return std::max(0, m_scanMode->currentIndex());
}

bool CPropPageCalGalvoOffset::OnInitDialog() {
    platform::WaitCursor wait;
    if (!FindSpeedAndGalvos())
        return false;
    // The read comes before the sliders are set, since they take their positions from m_shown.
    ReadCalibration();
    CScanActuator* x = GetScanActuator(1);
    m_xAdjustable = x != nullptr && x->IsOffsetAdjustable();
    for (int axis = 0; axis < AxisCount(); ++axis) {
        // Scan actuators count from 1, galvanometers from 0: axis 0 is actuator 1.
        CScanActuator* actuator = GetScanActuator(axis + 1);
        if (axis == 0 && !m_xAdjustable) {
            // These are edit, Set button and slider of x. Its slider keeps its default range, as
            // it can't be used.
            Enable({1292, 1364, 1362}, false);
            continue;
        }
        if (actuator != nullptr)
            SetSlider(*Slider(axis), actuator->GetOffsetDevMin(), actuator->GetOffsetDevMax(),
                      m_shown[size_t(axis)]);
    }
    if (AxisCount() == 3) {
        Enable({1294}, true);
        m_scanMode->setEnabled(true);
        m_scanMode->setCurrentIndex(0);
    } else {
        Enable({1367, 1366, 1294}, false);
    }
    FillList();
    return true;
}

void CPropPageCalGalvoOffset::PositionGalvo(int axis) {
    m_galvos[size_t(axis)]->SetOffset(2048);
}

void CPropPageCalGalvoOffset::Apply(int axis) {
    PositionGalvo(axis);
    Send(axis, m_shown[size_t(axis)]);
}

void CPropPageCalGalvoOffset::PrepareScan() {
    PrepareCalibrationScan(m_zoom1Speed, kFullGain, ScanMode() == 0 ? L"xyz" : L"xzy");
}

// With z present, an xzy scan enables z alone; otherwise y is enabled, and x if it is adjustable.
void CPropPageCalGalvoOffset::EnableWhileScanning(bool on) {
    // The mode is locked during the scan. Thus the stop sees the same mode as the start and
    // disables the same axes it had enabled.
    m_scanMode->setEnabled(!on && AxisCount() == 3);
    if (ScanMode() == 1 && AxisCount() == 3) {
        EnableAxis(2, on);
        return;
    }
    if (m_xAdjustable)
        EnableAxis(0, on);
    EnableAxis(1, on);
}

void CPropPageCalGalvoOffset::OnRotateGalvo() {
    CRotator* rotator = GetRotator();
    if (rotator == nullptr)
        return;
    // Nine steps of 10 degrees: down to 0 from the upright field, up to 90 from the turned one.
    for (int step = 1; step <= 9; ++step) {
        // The first click sends 80, 70 and so on to 0, the next one 10, 20 and so on to 90.
        const double angle = m_rotated ? 10.0 * step : 90.0 - 10.0 * step;
        GetCommandLogic()->ExecuteAndRelease(
            new CCmdSetScanRotationAngle(rotator->PhysicalToDevAngle(angle), angle));
    }
    // The flag gives the direction of the next click, and the button names the turn that click
    // will make.
    m_rotated = !m_rotated;
    SetButtonText(*this, kItemRotate, m_rotated ? "Rotate galvo 0°" : "Rotate galvo 90°");
}

// ---- the zoom-offset page ----------------------------------------------------------------------------

CPropPageCalGalvoOffsZoom::CPropPageCalGalvoOffsZoom()
    : CPropPageCalGalvoOffsetBase(QStringLiteral("Offset Zoom"), {{1362, 1292, 1364}, {1363, 1293, 1365}},
                                  false) {
    m_zoomSlider = new QSlider(Qt::Horizontal, this);
    m_zoomSlider->setTickPosition(QSlider::TicksBelow);
    AddItem(m_zoomSlider, kItemZoomSlider, 2, 0, 2);
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int position) {
        CDialogWindow::Guarded([this, position] { OnZoomSliderMoved(position); });
    });
    auto* zoom = new QLineEdit(this);
    zoom->setReadOnly(true);
    AddItem(zoom, kItemCurrentZoom, 2, 2);
    auto* hint = new QLabel(QStringLiteral("Hint:"), this);
    hint->setWordWrap(true);
    AddItem(hint, kItemHint, 7, 0, 4);
}

const wchar_t* CPropPageCalGalvoOffsZoom::SaveQuestion() const {
    return L"Do you really want to permanently save\nall offset zoom calibration settings?\n Click Yes to "
           L"save or "
           L"No to restore old values...";
}

// The larger the zoom, the closer the position lies to the upper end of the range. For 0 to 4095,
// zoom 1 gives 4095 - 2047 = 2048, zoom 2 gives 4095 - 1023 = 3072 and zoom 4 gives 4095 - 511 =
// 3584. The zoom must not be 0.
LONG CPropPageCalGalvoOffsZoom::PositionForZoom(double zoom) const {
    return m_offsetMax - LONG(double(m_offsetMax - m_offsetMin) / (2.0 * zoom));
}

bool CPropPageCalGalvoOffsZoom::OnInitDialog() {
    platform::WaitCursor wait;
    if (!FindSpeedAndGalvos())
        return false;
    if (CScanActuator* x = GetScanActuator(1)) {
        std::vector<LONG> gains;
        x->GetGainChoicesDev(gains);
        if (!gains.empty()) {
            // The first gain counts as zoom 1, and the other end is the first gain of at most
            // 1023, or the last one if none is that small. From 4095, 2047, 1023 and 511 the page
            // takes 4095 and 1023, a zoom of up to about 4.
            m_zoom1Gain = gains.front();
            const auto small =
                std::find_if(gains.begin(), gains.end(), [](LONG gain) { return gain <= 1023; });
            m_smallestZoomGain = small != gains.end() ? *small : gains.back();
        }
        m_offsetMin = x->GetOffsetDevMin();
        m_offsetMax = x->GetOffsetDevMax();
        m_xAdjustable = x->IsOffsetAdjustable();
    }
    m_zoomGain = m_zoom1Gain;
    static_cast<QLabel*>(GetDlgItem(*this, kItemHint))
        ->setText(QStringLiteral(
            "NOTE:\nX-Calibration: Try to find area on specimen on the bottom left corner in the image "
            "viewer (with "
            "zoom 1).Then increase the zoom step by step and slightly change the offset zoom calibration "
            "value with "
            "the slider until specific area is at the same absolute distance from the corner as "
            "before.\nExample: "
            "Use a grid probe and move stage till you see the thick lines in the image building a cross in "
            "the "
            "bottom left corner. Recommended distance from corner in x and y direction: 3 grids."));
    if (!m_preCalibrated) {
        if (Box(L"Perform automatic pre-calibration before manual calibration?\n\nThis is only necessary the "
                L"first "
                L"time\n and can last up to 2 minutes!",
                kAskYesNo) == IDYES)
            PreCalibrate();
    }
    // Read after the optional pre-calibration, so the page shows the records as that step left
    // them, and a restore returns to these.
    ReadCalibration();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 && !m_xAdjustable) {
            Enable({1292, 1364, 1362}, false);
            continue;
        }
        // Blocked because setValue would otherwise run OnSliderMoved and send the record just
        // read.
        const QSignalBlocker quiet(Slider(axis));
        Slider(axis)->setRange(0, kFullGain);
        Slider(axis)->setTickInterval(409);
        Slider(axis)->setPageStep(40);
        Slider(axis)->setValue(m_shown[size_t(axis)]);
    }
    // The zoom slider starts at its left end, which stands for the zoom-1 gain because
    // OnZoomSliderMoved mirrors the position.
    SetSlider(*m_zoomSlider, m_smallestZoomGain, m_zoom1Gain, m_smallestZoomGain);
    static_cast<QLineEdit*>(GetDlgItem(*this, kItemCurrentZoom))
        ->setText(QString::asprintf("%.2f", double(kFullGain / std::max<LONG>(m_zoom1Gain, 1))));
    FillList();
    return true;
}

void CPropPageCalGalvoOffsZoom::PreCalibrate() {
    platform::WaitCursor wait;
    // Two separate statements, so y is calibrated even when x fails.
    const bool x = m_galvos[0]->Calibrate();
    const bool y = m_galvos[1]->Calibrate();
    if (x && y)
        Box(L"Automatic pre-calibration was carried out successfully.", MB_OK);
    else
        Box(L"Automatic pre-calibration was not successful.\nPlease restart system and try again.", kWarning);
    // Both galvanometers are put back to the position that belongs to the current zoom.
    PositionGalvo(0);
    PositionGalvo(1);
    // Makes MustAsk true, so OK asks about saving even when no value was edited by hand.
    m_preCalibrated = true;
}

// Reads m_zoomFactor, so a change of zoom has to store the new factor before calling this.
void CPropPageCalGalvoOffsZoom::PositionGalvo(int axis) {
    m_galvos[size_t(axis)]->SetOffset(PositionForZoom(m_zoomFactor));
}

void CPropPageCalGalvoOffsZoom::OnZoomSliderMoved(int position) {
    // Mirrors the slider so that moving right raises the zoom, that is, lowers the gain. With
    // gains from 1023 to 4095, position 1023 gives 4095 and zoom 1.00, position 2559 gives 2559
    // and zoom 1.60, and position 4095 gives 1023 and zoom 4.00.
    const LONG gain = m_smallestZoomGain + m_zoom1Gain - position;
    CCmdSetZoomValue(gain, 0.0).Execute(false);
    m_zoomGain = gain;
    // The lower bound of 1 keeps a gain of 0 from dividing by zero.
    m_zoomFactor = double(kFullGain) / double(std::max<LONG>(gain, 1));
    static_cast<QLineEdit*>(GetDlgItem(*this, kItemCurrentZoom))
        ->setText(QString::asprintf("%.2f", m_zoomFactor));
    PositionGalvo(0);
    PositionGalvo(1);
}

void CPropPageCalGalvoOffsZoom::PrepareScan() {
    // Passes the gain last chosen with the zoom slider, so a restarted scan keeps the zoom at
    // which the user was working.
    PrepareCalibrationScan(m_zoom1Speed, m_zoomGain, L"xyz");
}

void CPropPageCalGalvoOffsZoom::EnableWhileScanning(bool on) {
    if (m_xAdjustable)
        EnableAxis(0, on);
    EnableAxis(1, on);
}
