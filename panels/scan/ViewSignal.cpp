/*
 * Builds a panel with one column per detection unit: a gain and an offset slider, a value field
 * under each slider, an Active box and, where the panel shows them, a preamplifier list and a
 * Calibrate button. User input becomes commands run through the command logic, while messages from
 * the hardware and scanner come back through OnMessage and refresh the widgets. Both directions
 * meet in the slider records, which hold the range, the last device value and the value shown for
 * it. Units have to be added before OnCreate, which creates the sliders first, since the value
 * fields are made from the slider records.
 */
#include "panels/scan/ViewSignal.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/DetectorCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ScrollSlider.h"
#include "controls/bars/EditCtrls.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/PreampArray.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CViewSignal, CObject)

namespace {

// OnMessage has a branch for each type here; a branch for a further type needs that type in this
// list too, because the constructor subscribes from it and the destructor unsubscribes from it.
const std::type_info* const kMessages[] = {&typeid(TM_HW_DetectionUnitActivate),
                                           &typeid(TM_HW_DetectionUnit),
                                           &typeid(TM_SCN_ScanState),
                                           &typeid(TM_HW_DetectionUnitCalibrationEnd),
                                           &typeid(TM_HW_DetectionUnitPreampMode),
                                           &typeid(TM_App_VirtualRealAccessChanged)};

constexpr UINT kInformationBoxStyle = 0x841, kWarningBoxStyle = 0x800;

// The model is looked up afresh at each use, and any link of the chain may be null, so callers
// have to test the result before they touch the hardware.
CModelSignal* SignalOrNull() {
    CModelApplication* app = CModelApplication::GetInstance();
    CModelHardware* hardware = app ? app->GetHardware() : nullptr;
    return hardware ? hardware->GetSignal() : nullptr;
}

// Rounds halves away from zero: 0.25 to one place becomes 2.5, then 3, then 0.3.
double RoundToPlaces(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

void Place(QWidget& widget, const RECT& rect) {
    widget.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

CViewSignal::CViewSignal() : CViewSignal(SPanelKind{L"Dialog_Signal", kPanelId, kMessages, 33, 88, 50}) {}

// The subscription starts before any widget exists. Should a message arrive before OnCreate, the
// slider list is still empty and the loops over the detectors skip null widgets.
CViewSignal::CViewSignal(const SPanelKind& kind) : m_kind(kind) {
    SubscribeDecoupled(*this, m_kind.messages);
}

// The wait cursor is an application-wide override, so a panel closed during a calibration has to
// take its own back or the cursor would stay on for the whole program.
CViewSignal::~CViewSignal() {
    UnsubscribeAll(*this, m_kind.messages);
    EndWaitCursor();
}

// The position in the list gives the sliders their channel, while the index places the unit's box,
// list and button. The two agree only when units are added in column order with indices 1, 2, 3.
// Signal handlers later keep references to these entries, so nothing may be added once OnCreate
// has run.
void CViewSignal::AddDetectionUnit(LONG channel, const CString& name, int index) {
    m_detectors.push_back(SDetector{channel, name, index});
}

// Columns count from 1, so column 2 reads entry 1. A column without a unit yields 0, which
// ApplyTyped takes as no channel.
LONG CViewSignal::ChannelOfColumn(int column) const {
    return column >= 1 && size_t(column) <= m_detectors.size() ? m_detectors[size_t(column) - 1].channel : 0;
}

int CViewSignal::OnCreate() {
    if (CreatePanel(m_kind.dialogName, kCloseButtonId, m_kind.panelId, kClosedCode) != 0)
        return -1;
    m_gainLabel = GetHelpText(L"__StaticText_Gain");
    m_offsetLabel = GetHelpText(L"__StaticText_Offset");
    // The signal model may be null here. The panel is then still built, with its sliders disabled
    // and its boxes unticked.
    CModelSignal* signal = SignalOrNull();
    CreateSliders(signal);
    CreateDetectorControls(signal);
    CreateValueEdits();
    CreateCloseButton(kCloseButtonId);
    if (const CModelApplication* app = CModelApplication::GetInstance(); app && app->IsBusy())
        EnableControls(false);
    return 0;
}

// Makes the sliders for each column, also for those whose unit is missing or not initialized;
// these stay disabled with an empty range. The record goes into the list before its range is read,
// so that InitSliderRange fills the stored record and not the local copy.
void CViewSignal::CreateSliders(const CModelSignal* signal) {
    for (int column = 1; column <= m_columnCount; ++column) {
        const LONG channel = ChannelOfColumn(column);
        const bool available = signal != nullptr && signal->IsDetectionUnitInitialized(channel);
        for (const bool gain : {true, false}) {
            const int o = ColumnOffset(column);
            SSlider record;
            record.column = column;
            record.isGain = gain;
            record.slider = new CScrollSlider(Qt::Vertical, this);
            record.slider->setTickPosition(gain ? QSlider::TicksRight : QSlider::TicksLeft);
            SetDlgCtrlID(*record.slider, SliderId(column, gain));
            Place(*record.slider, gain ? RECT{35 + o, 65, 80 + o, 225} : RECT{95 + o, 65, 140 + o, 225});
            AddHelpWindow(gain ? L"__Slider_Gain" : L"__Slider_Offset", record.slider);
            record.slider->SetTrackbarRange(0, 0, 0);
            record.slider->setEnabled(available);
            record.slider->show();
            m_sliders.push_back(record);
            if (available)
                InitSliderRange(*signal, m_sliders.back());
        }
    }
    // Handlers are set in a second loop because each keeps a reference to its record, and the list
    // may move its records while it still grows. It also means that setting the ranges and start
    // positions above runs no handler and so sends no command.
    for (SSlider& record : m_sliders)
        record.slider->SetScrollHandler(
            [this, &record](UINT code, int position) { OnSliderMoved(record, code, position); });
}

// Runs before the value fields exist, so it fills the record and the slider but shows no text;
// CreateValueEdits does that from the same record.
void CViewSignal::InitSliderRange(const CModelSignal& signal, SSlider& record) {
    const LONG channel = ChannelOfColumn(record.column);
    try {
        ReadRange(signal, record, channel);
        SetSliderRange(*record.slider, record.minimum, record.maximum);
        // A panel that does not read the hardware at creation keeps the record's initial values,
        // and the slider is placed by those.
        if (ReadsHardwareAtCreation()) {
            record.deviceValue = ReadDevice(signal, record, channel);
            record.value = ToShown(signal, record, channel, record.deviceValue);
        }
        SetSliderPosition(record, record.deviceValue);
    } catch (const CLErrorPtr& error) {
        // A failed read leaves an empty range at zero and the error shown, and the remaining
        // sliders are still created.
        ShowErrorBox(error);
        record.minimum = record.maximum = 0;
        record.slider->SetTrackbarRange(0, 0, 0);
        record.slider->setValue(0);
    }
}

// Limits are in device units, as are the slider positions; the shown value is derived from them by
// ToShown.
void CViewSignal::ReadRange(const CModelSignal& signal, SSlider& record, LONG channel) const {
    if (record.isGain) {
        record.minimum = signal.GetHighVoltageDevMin(channel);
        record.maximum = signal.GetHighVoltageDevMax(channel);
        record.unit = signal.GetHighVoltageUnit(channel);
        // The device maximum decides the format of the gain: 299 shows whole numbers, 300 shows
        // one decimal.
        record.oneDecimal = record.maximum >= 300;
    } else {
        record.minimum = signal.GetVideoOffsetDevMin(channel);
        record.maximum = signal.GetVideoOffsetDevMax(channel);
        record.unit = signal.GetDetectorOffsetUnit(channel);
        record.oneDecimal = true;
    }
}

LONG CViewSignal::ReadDevice(const CModelSignal& signal, const SSlider& record, LONG channel) const {
    return record.isGain ? signal.GetDetectorGain(channel) : signal.GetDetectorOffset(channel);
}

// Gain is converted by the signal model, offset is expressed as a percentage of the record's
// range. Where no percentage can be given, 0 is shown.
double CViewSignal::ToShown(const CModelSignal& signal, const SSlider& record, LONG channel,
                            LONG device) const {
    return record.isGain ? signal.HighVoltageToPhysical(device, channel)
                         : OffsetPercentOfRange(device, record.minimum, record.maximum).value_or(0.0);
}

CCommand* CViewSignal::MakeValueCommand(const SSlider& record, LONG channel, LONG device) const {
    if (record.isGain)
        return new CCmdSetDetVoltage(channel, device);
    return new CCmdSetDetOffset(channel, device);
}

// Clamps the typed gain to the physical limits, converts it to a device value and converts that
// back, so the field shows what the device step stands for rather than what was typed. The limits
// are put in order first because std::clamp is undefined when the lower bound exceeds the upper.
LONG CViewSignal::GainFromTyped(const CModelSignal& signal, LONG channel, double typed, double& shown) const {
    const double low = signal.GetHighVoltageMin(channel), high = signal.GetHighVoltageMax(channel);
    const LONG device =
        signal.PhysicalToHighVoltage(std::clamp(typed, std::min(low, high), std::max(low, high)), channel);
    shown = signal.HighVoltageToPhysical(device, channel);
    return device;
}

CCommand* CViewSignal::MakeActivation(LONG channel, bool active) const {
    return new CCmdSetDetActive(channel, active);
}

bool CViewSignal::IsLocked() const {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->IsHardwareBusy();
}

// The box moves down for what stands above it: 275 alone, 320 below the preamplifier list, and 23
// more for the Calibrate button, so 343 with both.
int CViewSignal::ActiveBoxY() const {
    return (m_showPreamplifier ? 320 : 275) + (m_showCalibrate ? 23 : 0);
}

// Has to follow the same two conditions as ActiveBoxY, or the text would part from its box.
int CViewSignal::ActiveTextY() const {
    return (m_showPreamplifier ? 340 : 293) + (m_showCalibrate ? 23 : 0);
}

void CViewSignal::CreateDetectorControls(CModelSignal* signal) {
    const QFont small = Fonts().GetFontArial12()->GetQFont();
    // The button takes the place the Active box has without it, which is why ActiveBoxY adds 23
    // for a button 20 high.
    const int calibrateY = m_showPreamplifier ? 320 : 275;
    for (SDetector& detector : m_detectors) {
        const int o = ColumnOffset(detector.index);
        if (m_showPreamplifier) {
            detector.preamp = new QComboBox(this);
            SetDlgCtrlID(*detector.preamp, kFirstPreampId + UINT(detector.index));
            detector.preamp->setGeometry(40 + o, 293, 90, 22);
            detector.preamp->setFont(small);
            AddHelpWindow(L"__ComboBox_Preamplifier", detector.preamp);
            // The list stays empty for a unit that is not initialized, and SelectPreampMode passes
            // over an empty list.
            if (signal != nullptr && signal->IsDetectionUnitInitialized(detector.channel)) {
                CPreampArray modes;
                signal->GetPreampModes(detector.channel, modes);
                int widest = 0;
                for (LONG i = 0; i < modes.GetSize(); ++i) {
                    const QString name = QString::fromStdWString(modes.GetAt(i).name.Str());
                    // The mode travels as the entry's data, so the order and the wording of the
                    // entries do not matter when a mode is looked up or sent.
                    detector.preamp->addItem(name, int(modes.GetAt(i).mode));
                    widest = std::max(widest, QFontMetrics(small).horizontalAdvance(name));
                }
                // The list keeps its 90 pixels in the column and only its drop-down widens: a name
                // 130 pixels wide gives a drop-down at least 130 wide.
                if (widest > detector.preamp->width())
                    detector.preamp->view()->setMinimumWidth(widest);
                // Selecting by code does not emit activated, so showing the current mode here, or
                // later after a message, sends no command back.
                SelectPreampMode(detector.channel);
            }
            connect(detector.preamp, &QComboBox::activated, this,
                    [this, &detector] { OnPreampChanged(detector); });
            detector.preamp->show();
        }
        if (m_showCalibrate) {
            detector.calibrate =
                new QPushButton(QString::fromStdWString(GetHelpText(L"__StaticText_Calibrate").Str()), this);
            SetDlgCtrlID(*detector.calibrate, kFirstCalibrateId + UINT(detector.index));
            detector.calibrate->setGeometry(40 + o, calibrateY, 90, 20);
            detector.calibrate->setFont(small);
            AddHelpWindow(L"__Button_Calibrate", detector.calibrate);
            connect(detector.calibrate, &QPushButton::clicked, this,
                    [this, &detector] { OnCalibrate(detector); });
            detector.calibrate->show();
        }
        detector.active = new QCheckBox(this);
        SetDlgCtrlID(*detector.active, kFirstActiveId + UINT(detector.index));
        detector.active->setGeometry(75 + o, ActiveBoxY(), 20, 20);
        AddHelpWindow(L"__CheckBox_Active", detector.active);
        try {
            // setChecked does not emit clicked, so the box can follow the hardware without
            // starting an activation.
            detector.active->setChecked(signal != nullptr && signal->IsDetectionUnitActive(detector.channel));
        } catch (const CLErrorPtr& error) {
            ShowErrorBox(error);
            detector.active->setEnabled(false);
        }
        // The box changes only as the panel sets it.
        connect(detector.active, &QCheckBox::clicked, this,
                [this, &detector](bool checked) { OnActiveClicked(detector, !checked); });
        detector.active->show();
    }
}

void CViewSignal::CreateValueEdits() {
    const QFont valueFont(QStringLiteral("Arial"), -1, QFont::Bold);
    for (SSlider& record : m_sliders) {
        const int o = ColumnOffset(record.column);
        // The left edges and the width come from the panel kind, so panels of different kinds can
        // share this method with fields of different widths.
        const int left = (record.isGain ? m_kind.gainEditLeft : m_kind.offsetEditLeft) + o;
        record.edit = new CColorEditCtrl(kLightBackground, this);
        SetDlgCtrlID(*record.edit, EditId(record.column, record.isGain));
        record.edit->setGeometry(left, 235, m_kind.editWidth, 20);
        record.edit->setAlignment(Qt::AlignCenter);
        QFont font = valueFont;
        font.setPixelSize(15);
        record.edit->setFont(font);
        WatchChild(*record.edit);
        ShowValue(record);
        record.edit->show();
    }
}

// Rounding comes before printing because printf settles exact halves by the even digit: 2.5 would
// print as 2, but is rounded to 3 first.
QString CViewSignal::Format(const SSlider& record) const {
    return record.oneDecimal ? QString::asprintf("%.1f", RoundToPlaces(record.value, 1))
                             : QString::asprintf("%.0f", RoundToPlaces(record.value, 0));
}

// Needs the record's field, so it cannot be called before CreateValueEdits. A field that has the
// focus keeps its editing background; otherwise the colour tells whether the device value is above
// zero.
void CViewSignal::ShowValue(SSlider& record) {
    record.edit->setText(Format(record));
    if (!record.edit->hasFocus())
        record.edit->SetBackgroundColor(record.deviceValue > 0 ? kSetBackground : kLightBackground);
}

// The slider runs opposite to the device value: in a range of 0 to 1000, device value 200 stands
// at position 800. OnSliderMoved undoes this with the same sum, so the two have to change
// together. Signals are blocked so that placing the slider is not taken for a move by the user.
void CViewSignal::SetSliderPosition(SSlider& record, LONG device) {
    const QSignalBlocker block(record.slider);
    record.slider->setValue(int(record.minimum + record.maximum - device));
}

// Each new position during a drag goes to the device at once, but is recorded only when the scroll
// code marks the end. Dragging from 500 over 510 to 520 runs two unrecorded commands; the release
// at 520 finds the value already set and runs it once more for the record.
void CViewSignal::OnSliderMoved(SSlider& record, UINT code, int position) {
    const CModelSignal* signal = SignalOrNull();
    CCommandLogic* logic = GetCommandLogic();
    const LONG channel = ChannelOfColumn(record.column);
    if (signal == nullptr || logic == nullptr || !signal->IsDetectionUnitInitialized(channel))
        return;
    Guarded([&] {
        const LONG device = record.minimum + record.maximum - position;
        if (device != record.deviceValue) {
            record.deviceValue = device;
            CCommand* command = MakeValueCommand(record, channel, device);
            command->SetRecordMacro(code == SB_ENDSCROLL || code == SB_THUMBPOSITION);
            logic->ExecuteAndRelease(command);
            // The shown value is stored along with the device value, so when the unit reports this
            // same value back, RefreshFromHardware finds no difference and leaves the slider
            // alone.
            record.value = ToShown(*signal, record, channel, device);
        } else if (code == SB_ENDSCROLL) {
            // The end of a drag is recorded once, also where it ended on the value it set.
            logic->ExecuteAndRelease(MakeValueCommand(record, channel, device));
        }
    });
    ShowValue(record);
}

// Called on a commit key and on loss of focus. Text that is not a number, or a column without a
// unit, puts the last value back and sends nothing.
void CViewSignal::ApplyTyped(SSlider& record) {
    const CModelSignal* signal = SignalOrNull();
    const LONG channel = ChannelOfColumn(record.column);
    double typed = 0.0;
    if (signal == nullptr || channel == 0 || !StringToDouble(record.edit->text().toStdWString(), typed)) {
        ShowValue(record);
        return;
    }
    CCommandLogic* logic = GetCommandLogic();
    Guarded([&] {
        if (record.isGain) {
            double shown = 0.0;
            const LONG device = GainFromTyped(*signal, channel, typed, shown);
            // Compared with the device itself and not with the record, so leaving the field
            // without a change sends no command.
            if (device != ReadDevice(*signal, record, channel) && logic != nullptr)
                logic->ExecuteAndRelease(MakeValueCommand(record, channel, device));
            record.value = shown;
            record.deviceValue = device;
            ShowValue(record);
            // The slider is placed by a fresh reading, so it shows what the unit holds after the
            // command.
            SetSliderPosition(record, ReadDevice(*signal, record, channel));
            return;
        }
        // Rounded in floating point and clamped before it becomes a device value.
        const double span = double(record.maximum - record.minimum);
        // The percentage is taken of the whole span and counted from zero, not from the minimum:
        // 25 in a range of -100 to 100 gives 50. In a range of 0 to 1000, typing 12.34 gives
        // 123.4, and adding 0.5 before cutting gives 123.
        const double wanted = std::trunc(span * typed * 0.01 + 0.5);
        const LONG device = LONG(std::clamp(wanted, double(std::min(record.minimum, record.maximum)),
                                            double(std::max(record.minimum, record.maximum))));
        // The unclamped value is compared, so an entry beyond the range counts as a change and its
        // limit is sent: 150 in a range of 0 to 1000 asks for 1500 and sends 1000.
        if (wanted != double(ReadDevice(*signal, record, channel))) {
            // The field keeps the typed text until the unit reports the offset.
            if (logic != nullptr)
                logic->ExecuteAndRelease(MakeValueCommand(record, channel, device));
        } else {
            record.value = typed;
            ShowValue(record);
        }
        // The slider goes to the clamped value at once, without waiting for the unit's report as
        // the field does.
        SetSliderPosition(record, device);
    });
}

CViewSignal::SSlider* CViewSignal::RecordOfEdit(UINT id) {
    for (SSlider& record : m_sliders)
        if (record.edit != nullptr && GetDlgCtrlID(*record.edit) == id)
            return &record;
    return nullptr;
}

// Keys are taken only while one of the value fields has the focus; all others are left to the
// caller.
bool CViewSignal::PreTranslateKey(int key) {
    if (!IsCommitKey(key))
        return false;
    QWidget* focused = QApplication::focusWidget();
    SSlider* record = focused != nullptr ? RecordOfEdit(GetDlgCtrlID(*focused)) : nullptr;
    if (record == nullptr)
        return false;
    ApplyTyped(*record);
    // Moving the focus to the panel ends the editing, so the field also passes through
    // OnEditFocus.
    setFocus();
    return true;
}

void CViewSignal::OnEditFocus(UINT id, bool gained) {
    SSlider* record = RecordOfEdit(id);
    if (record == nullptr)
        return;
    if (gained) {
        record->edit->SetBackgroundColor(0xFFFFFF);
        return;
    }
    ApplyTyped(*record);
    // Set here as well because ApplyTyped may send an offset without calling ShowValue, which
    // would leave the white editing background.
    record->edit->SetBackgroundColor(record->deviceValue > 0 ? kSetBackground : kLightBackground);
}

void CViewSignal::OnLButtonDown() {
    // A focused field applies its text as it loses the focus.
    setFocus();
}

// Qt has already toggled the box when clicked arrives, so the caller passes the inverse as the
// state before the click.
void CViewSignal::OnActiveClicked(SDetector& detector, bool wasTicked) {
    CCommandLogic* logic = GetCommandLogic();
    const CModelScanner* scanner = TheApplication().GetScanner();
    int ticked = 0;
    // Counts the active units as they were before the click, using the earlier state for the
    // clicked box itself.
    for (const SDetector& other : m_detectors)
        if (other.active != nullptr && (&other == &detector ? wasTicked : other.active->isChecked()))
            ++ticked;
    detector.active->setChecked(!wasTicked);
    if (logic == nullptr)
        return;
    Guarded([&] {
        if (!wasTicked) {
            // With the limit reached, the first other ticked unit gives way: at a limit of 2 with
            // two ticked, a third click makes 3, so one is switched off first. Switching off comes
            // before switching on, so that the limit is not passed in between.
            if (scanner != nullptr && ticked + 1 > scanner->GetMaxActiveChannels()) {
                const auto other =
                    std::find_if(m_detectors.begin(), m_detectors.end(), [&](const SDetector& d) {
                        return &d != &detector && d.active != nullptr && d.active->isChecked();
                    });
                if (other != m_detectors.end()) {
                    other->active->setChecked(false);
                    logic->ExecuteAndRelease(new CCmdSetDetActive(other->channel, false));
                }
            }
            logic->ExecuteAndRelease(MakeActivation(detector.channel, true));
        } else {
            logic->ExecuteAndRelease(MakeActivation(detector.channel, false));
        }
    });
}

void CViewSignal::OnPreampChanged(const SDetector& detector) {
    if (CCommandLogic* logic = GetCommandLogic())
        Guarded([&] {
            logic->ExecuteAndRelease(
                new CCmdSetDetUnitPreampMode(detector.channel, detector.preamp->currentData().toInt()));
        });
}

void CViewSignal::OnCalibrate(const SDetector& detector) {
    CCommandLogic* logic = GetCommandLogic();
    if (logic == nullptr)
        return;
    // Override cursors stack in Qt. The flag keeps this panel to one entry, however often
    // Calibrate is pressed, so that a single restore removes it.
    if (!m_waitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }
    // Set before the command runs, so that the end message finds it however early it comes. It
    // marks the calibration as started from this panel.
    m_calibrating = true;
    try {
        logic->ExecuteAndRelease(new CCmdAutoCalibrateDetectionUnit(detector.channel));
    } catch (const CLErrorPtr& error) {
        // The cursor is restored before the error box opens, so the box is not shown under a wait
        // cursor.
        EndWaitCursor();
        ShowErrorBox(error);
    }
}

// Can be called repeatedly: without a cursor of its own the panel restores nothing, and so does
// not remove an override set elsewhere.
void CViewSignal::EndWaitCursor() {
    if (!m_waitCursor)
        return;
    QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

void CViewSignal::SelectPreampMode(LONG channel) {
    const CModelSignal* signal = SignalOrNull();
    if (signal == nullptr || !signal->IsDetectionUnitInitialized(channel))
        return;
    for (SDetector& detector : m_detectors)
        if (detector.channel == channel && detector.preamp != nullptr && detector.preamp->count() > 0) {
            // A mode that is not in the list gives -1, and the current choice then stays.
            const int entry = detector.preamp->findData(int(signal->GetPreampMode(channel)));
            if (entry >= 0)
                detector.preamp->setCurrentIndex(entry);
        }
}

// With all set, the channel is ignored and each unit is read.
void CViewSignal::RefreshActive(LONG channel, bool all) {
    CModelSignal* signal = SignalOrNull();
    if (signal == nullptr)
        return;
    for (SDetector& detector : m_detectors)
        if ((all || detector.channel == channel) && detector.active != nullptr)
            detector.active->setChecked(signal->IsDetectionUnitActive(detector.channel));
}

// Reads the device for one channel, or for all, and touches only the records whose shown value
// changed.
void CViewSignal::RefreshFromHardware(LONG channel, bool all) {
    const CModelSignal* signal = SignalOrNull();
    if (signal == nullptr)
        return;
    for (SSlider& record : m_sliders) {
        const LONG own = ChannelOfColumn(record.column);
        if ((!all && own != channel) || !signal->IsDetectionUnitInitialized(own))
            continue;
        const LONG device = ReadDevice(*signal, record, own);
        const double shown = ToShown(*signal, record, own, device);
        // An exact comparison is enough, as the same device value converts to the same number. An
        // offset sent from a field is not yet in the record, so its report differs and replaces
        // the typed text.
        if (shown == record.value)
            continue;
        record.value = shown;
        record.deviceValue = device;
        SetSliderPosition(record, device);
        ShowValue(record);
    }
}

// Covers the Active boxes and the Calibrate buttons; sliders, value fields and preamplifier lists
// stay as they are. The repaint is needed because the Active text is painted, and DrawContent
// picks its grey or black from the flag.
void CViewSignal::EnableControls(bool enable) {
    m_disabled = !enable;
    for (SDetector& detector : m_detectors) {
        if (detector.active != nullptr)
            detector.active->setEnabled(enable);
        if (detector.calibrate != nullptr)
            detector.calibrate->setEnabled(enable);
    }
    update();
}

void CViewSignal::OnMessage(CLSubscriptive* message) {
    const auto* unit = dynamic_cast<CDetectionUnitMessage*>(message);
    Guarded([&] {
        // The special unit messages are tested before the general branch at the end, since they
        // are unit messages too and would otherwise be taken for a change of gain or offset.
        if (dynamic_cast<TM_HW_DetectionUnitActivate*>(message) != nullptr) {
            RefreshActive(unit->GetChannel(), false);
        } else if (dynamic_cast<TM_HW_DetectionUnitPreampMode*>(message) != nullptr) {
            SelectPreampMode(unit->GetChannel());
        } else if (const auto* end = dynamic_cast<TM_HW_DetectionUnitCalibrationEnd*>(message)) {
            // The result is told only by the panel that started the calibration. The flag is
            // cleared before the box opens, so a further end message arriving while it is open
            // shows no second one.
            EndWaitCursor();
            if (m_calibrating) {
                m_calibrating = false;
                if (end->IsSuccess())
                    ShowMessageBox(GetHelpText(L"__ErrorText_Calibration_Succesfull").Str(), nullptr,
                                   kInformationBoxStyle);
                else
                    ShowMessageBox(GetHelpText(L"__ErrorText_Calibration_Not_Succesfull").Str(), nullptr,
                                   kWarningBoxStyle);
            }
        } else if (dynamic_cast<TM_SCN_ScanState*>(message) != nullptr) {
            EnableControls(!IsLocked());
        } else if (dynamic_cast<TM_App_VirtualRealAccessChanged*>(message) != nullptr) {
            // A change of access can alter any unit, so all are read again; the channel 0 passed
            // here has no effect.
            RefreshActive(0, true);
            RefreshFromHardware(0, true);
            EnableControls(!IsLocked());
        } else if (unit != nullptr) {
            // The unit's gain or offset.
            RefreshFromHardware(unit->GetChannel(), false);
        }
    });
}

void CViewSignal::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    QRect columns;
    for (const SDetector& detector : m_detectors) {
        const int o = ColumnOffset(detector.index);
        const RECT column{25 + o, 30, 145 + o, inner.bottom - 10};
        DrawGroupBox(dc, column, detector.name);
        columns |= ToQRect(column);
    }
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    // Each text is told to the check of cut texts where it lies, as it is drawn; the help pane tells of
    // its own.
    QList<QPair<QString, QRect>> painted;
    // The bounds are measured right after drawing, while the font used for the text is still
    // selected.
    const auto draw = [&dc, &painted](const CString& text, const RECT& rect, UINT format) {
        dc.DrawText(text.Str(), rect, format);
        painted.append({QString::fromStdWString(text.Str()), dc.TextBounds(text.Str(), rect, format)});
    };
    const auto drawCentred = [&draw](const CString& text, const RECT& rect) {
        draw(text, rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    };
    for (const SSlider& record : m_sliders) {
        const int o = ColumnOffset(record.column);
        drawCentred(record.isGain ? m_gainLabel : m_offsetLabel,
                    record.isGain ? RECT{35 + o, 40, 81 + o, 55} : RECT{90 + o, 40, 136 + o, 55});
        drawCentred(record.unit,
                    record.isGain ? RECT{35 + o, 257, 81 + o, 272} : RECT{90 + o, 257, 136 + o, 272});
    }
    const CString preamplifier = GetHelpText(L"__StaticText_Preamplifier");
    const CString active = GetHelpText(L"__StaticText_Active");
    for (const SDetector& detector : m_detectors) {
        const int o = ColumnOffset(detector.index);
        // The combo box below starts within the label's rectangle: the label, in the smaller font, stands
        // at the rectangle's top to keep clear of it.
        if (m_showPreamplifier) {
            // The previous font is put back after each label, because the Active text and the next
            // column use it.
            const LogFont label = dc.SelectFont(Fonts().GetFontArial12()->GetLogFont());
            draw(preamplifier, RECT{40 + o, 278, 130 + o, 298}, DT_CENTER | DT_SINGLELINE);
            dc.SelectFont(label);
        }
        dc.SetTextColor(m_disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
        drawCentred(active, RECT{60 + o, ActiveTextY(), 110 + o, ActiveTextY() + 20});
    }
    platform::RecordPaintedTexts(*this, columns, painted);
    dc.RestoreDC(-1);
}
