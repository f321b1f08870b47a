/*
 * Lets the user set the scan speed through a list of discrete speeds, a slider and a number field,
 * which share the one value held in m_speed. Each of these inputs ends in SetSpeed, which hands
 * the value to the scanner model and rewrites the zoom note. Speed messages come back through
 * OnMessage, where the scanner's value replaces the held one, and scan state messages enable or
 * disable the inputs. OnCreate has to read range and speed before it builds the controls, because
 * their builders use those members.
 */
#include "panels/scan/ViewSpeed.h"

#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "controls/ScrollSlider.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "panels/scan/ChoiceCombo.h"
#include "panels/scan/ZoomLimit.h"
#include "platform/dc/DC.h"
#include "platform/texts/UnbrokenText.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/GuardedHandler.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

using namespace command_models;

IMPLEMENT_DYNCREATE(CViewSpeed, CObject)

namespace {

// Shared by constructor and destructor, so that what is subscribed and what is unsubscribed cannot
// drift apart. A type added here also needs a branch in OnMessage.
const std::type_info* const kMessages[] = {&typeid(TM_HW_Speed), &typeid(TM_SCN_ScanState)};

// The controller's speeds missing from those on offer, as "Not at 1024 x 1024: 666, 999 Hz"; empty when
// none is missing.
QString MissingSpeedsNote(const CModelScanner& scanner, const CDiscreteSpeedArray& offered) {
    // Speeds are matched by id alone, and the missing ones keep the order in which the scanner
    // lists them.
    CDiscreteSpeedArray all;
    scanner.GetAllScanSpeeds(all);
    QStringList missing;
    for (const CDiscreteSpeed& speed : all)
        if (std::none_of(offered.begin(), offered.end(),
                         [&speed](const CDiscreteSpeed& on) { return on.id == speed.id; }))
            missing.push_back(QString::number(speed.id));
    // Besides giving the empty note, this return guarantees that missing.back() below has an
    // element to work on.
    if (missing.isEmpty())
        return {};
    LONG x = 0, y = 0;
    scanner.GetScanFormat(x, y);
    // The list may wrap after a comma, but neither inside the format nor before the unit.
    missing.back() = platform::KeptOnOneLine(missing.back() + u' ' +
                                             QString::fromStdWString(scanner.GetScanSpeedUnit().GetString()));
    return QStringLiteral("Not at %1: %2")
        .arg(platform::KeptOnOneLine(QStringLiteral("%1 x %2").arg(x).arg(y)),
             missing.join(QStringLiteral(", ")));
}

} // namespace

// Subscribing starts before OnCreate has made any control, which is why OnMessage checks IsBuilt
// first.
CViewSpeed::CViewSpeed() {
    SubscribeDecoupled(*this, kMessages);
}

CViewSpeed::~CViewSpeed() {
    UnsubscribeAll(*this, kMessages);
}

int CViewSpeed::OnCreate() {
    if (CreatePanel(L"Dialog_Speed", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    Guarded([this] {
        const CModelScanner& scanner = ScannerModel();
        m_minSpeed = scanner.GetMinScanSpeed();
        m_maxSpeed = scanner.GetMaxScanSpeed();
        m_speed = scanner.GetScanSpeed();
        CreateSpeedCombo(scanner);
        CreateSpeedSlider();
        CreateZoomNote(scanner);
        CreateSpeedEdit(scanner);
    });
    CreateCloseButton(kCloseButtonId);
    return 0;
}

// Has the same form as the entries FillSpeeds adds (number, space, unit), so a custom speed reads
// like the discrete ones.
QString CViewSpeed::SpeedText(const CModelScanner& scanner) const {
    return QString::number(m_speed) + u' ' + QString::fromStdWString(scanner.GetScanSpeedUnit().GetString());
}

void CViewSpeed::CreateSpeedCombo(const CModelScanner& scanner) {
    const RECT inner = GetInnerRect();
    m_combo = new QComboBox(this);
    SetDlgCtrlID(*m_combo, kComboId);
    m_combo->setGeometry(inner.left + 50, inner.top + 20, inner.right - inner.left - 100, 22);
    m_combo->setFont(Fonts().GetFontTahoma13Bold()->GetQFont());
    WatchChild(*m_combo);
    AddHelpWindow(L"__Combo_Speed", m_combo);
    m_speedsNote = new QLabel(this);
    SetDlgCtrlID(*m_speedsNote, kSpeedsNoteId);
    m_speedsNote->setGeometry(ToQRect(RECT{inner.left + 5, inner.top + 44, inner.right - 5, inner.top + 66}));
    m_speedsNote->setAlignment(Qt::AlignCenter);
    m_speedsNote->setFont(Fonts().GetFontArial12()->GetQFont());
    m_speedsNote->show();
    FillSpeeds(scanner);
    // Qt emits activated only for a choice by the user, so selecting an entry from code, as
    // OnSpeedReported does, does not send a speed back to the scanner.
    connect(m_combo, &QComboBox::activated, this, [this] { Guarded([this] { OnSpeedSelected(); }); });
}

// The discrete speeds go in first and in the scanner's order, because OnSpeedSelected uses the
// combo index directly as an index into that list. A held speed that is not among them comes after
// them.
void CViewSpeed::FillSpeeds(const CModelScanner& scanner) {
    CDiscreteSpeedArray speeds;
    scanner.GetScanSpeeds(speeds);
    const CString unit = scanner.GetScanSpeedUnit();
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const CDiscreteSpeed& speed : speeds)
        m_combo->addItem(QString::number(speed.id) + u' ' + QString::fromStdWString(unit.GetString()));
    SelectOrAppendCustom(*m_combo, int(speeds.size()), SpeedText(scanner));
    m_speedsNote->setText(MissingSpeedsNote(scanner, speeds));
}

void CViewSpeed::CreateSpeedSlider() {
    const RECT inner = GetInnerRect();
    m_slider = new CScrollSlider(Qt::Horizontal, this);
    SetDlgCtrlID(*m_slider, kSliderId);
    m_slider->setGeometry(ToQRect(RECT{inner.left + 30, inner.top + 110, inner.right - 30, inner.top + 150}));
    // The range has to be set before the value, since a Qt slider bounds a new value to its
    // current range. The scroll handler follows last, so the initial position sets no speed.
    SetSliderRange(*m_slider, m_minSpeed, m_maxSpeed);
    m_slider->setValue(m_speed);
    // The scroll code is ignored: whatever the kind of movement, each call sets the speed.
    m_slider->SetScrollHandler([this](UINT, int position) { Guarded([&] { OnSliderMoved(position); }); });
    m_slider->show();
    AddHelpWindow(L"__Slider_Speed", m_slider);
}

void CViewSpeed::CreateSpeedEdit(const CModelScanner& scanner) {
    const RECT inner = GetInnerRect();
    auto* edit = new QLineEdit(QString::number(m_speed), this);
    SetDlgCtrlID(*edit, kEditId);
    edit->setGeometry(ToQRect(RECT{inner.left + 90, inner.top + 70, inner.left + 150, inner.top + 95}));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(Fonts().GetFontTahoma14Bold()->GetQFont());
    WatchChild(*edit);
    AddHelpWindow(L"__Edit_Speed_Value", edit);
    m_unit = new QLabel(QString::fromStdWString(scanner.GetScanSpeedUnit().GetString()), this);
    SetDlgCtrlID(*m_unit, kUnitId);
    m_unit->setGeometry(ToQRect(RECT{inner.left + 155, inner.top + 75, inner.left + 180, inner.top + 95}));
    m_unit->setFont(Fonts().GetFontTahoma14Bold()->GetQFont());
    m_unit->show();
    m_edit = edit;
}

void CViewSpeed::CreateZoomNote(const CModelScanner& scanner) {
    const RECT inner = GetInnerRect();
    m_zoomNote = new QLabel(ZoomLimitNote(scanner), this);
    SetDlgCtrlID(*m_zoomNote, kZoomNoteId);
    m_zoomNote->setGeometry(ToQRect(RECT{inner.left + 5, inner.top + 145, inner.right - 5, inner.bottom}));
    m_zoomNote->setAlignment(Qt::AlignCenter);
    m_zoomNote->setWordWrap(true);
    m_zoomNote->setFont(Fonts().GetFontArial12()->GetQFont());
    m_zoomNote->show();
}

// Brings field and slider to m_speed. The slider's signals are blocked meanwhile, so that a change
// made from code is not announced like a movement. The combo is not touched here.
void CViewSpeed::ShowSpeed() {
    m_edit->setText(QString::number(m_speed));
    const QSignalBlocker block(m_slider);
    m_slider->setValue(m_speed);
}

// Setting the speed can change the zoom, so the zoom is read on both sides of the call. The two
// are compared as displayed text, which keeps a difference too small to be seen from being
// announced. m_speed is stored before the scanner is told, so that a report of this same speed
// finds the two equal and OnSpeedReported leaves the note written here.
void CViewSpeed::SetSpeed(LONG speed) {
    m_speed = speed;
    CModelScanner& scanner = ScannerModel();
    const double zoomBefore = scanner.GetZoomValue(scanner.GetZoom());
    scanner.SetScanSpeed(speed);
    const double zoomAfter = scanner.GetZoomValue(scanner.GetZoom());
    m_zoomNote->setText(ZoomText(zoomAfter) != ZoomText(zoomBefore)
                            ? QStringLiteral("Zoom raised from %1 to %2. %3")
                                  .arg(ZoomText(zoomBefore), ZoomText(zoomAfter), ZoomLimitNote(scanner))
                            : ZoomLimitNote(scanner));
}

void CViewSpeed::OnSliderMoved(int position) {
    m_edit->setText(QString::number(position));
    // Paints the new number at once instead of waiting for the event loop, which gets its turn
    // only after SetSpeed has returned.
    m_edit->repaint();
    SetSpeed(position);
}

// With three discrete speeds, indices 0 to 2 pick one of them; index 3, the custom entry, fails
// the size test, as does -1 for no selection, and the held speed is then set again.
void CViewSpeed::OnSpeedSelected() {
    CDiscreteSpeedArray speeds;
    ScannerModel().GetScanSpeeds(speeds);
    const int index = m_combo->currentIndex();
    // The entry after the discrete speeds is the speed the panel holds.
    if (index >= 0 && size_t(index) < speeds.size())
        m_speed = speeds[size_t(index)].id;
    ShowSpeed();
    SetSpeed(m_speed);
}

void CViewSpeed::ApplyEditSpeed() {
    if (!IsBuilt())
        return;
    // With a range of 400 to 1000, typing 1200 gives 1000 and typing 50 gives 400. The inner
    // std::max keeps the upper bound from falling below the lower one, for which std::clamp has
    // undefined behaviour. ShowSpeed then replaces the typed text by the speed actually used.
    Guarded([this] {
        // Letters read as 0 and so, like any speed below the range, give the lowest speed.
        m_speed = std::clamp(ReadInteger(m_edit->text()), m_minSpeed, std::max(m_minSpeed, m_maxSpeed));
        ShowSpeed();
        SetSpeed(m_speed);
    });
}

// Enter is consumed whichever control has the focus, and applies the text in the field.
bool CViewSpeed::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    ApplyEditSpeed();
    return true;
}

void CViewSpeed::OnEditFocus(UINT id, bool gained) {
    if (id == kEditId && !gained)
        ApplyEditSpeed();
}

void CViewSpeed::OnSpeedReported() {
    const CModelScanner& scanner = ScannerModel();
    // The speed may have been set elsewhere (a macro, automation): the scanner's, not the one held here.
    // The note of this panel's own change stays; one made elsewhere brings its limit.
    if (scanner.GetScanSpeed() != m_speed)
        m_zoomNote->setText(ZoomLimitNote(scanner));
    // Has to come after the comparison above: assigned earlier, the two speeds would always be
    // equal and the note would not follow a change made elsewhere.
    m_speed = scanner.GetScanSpeed();
    CDiscreteSpeedArray speeds;
    scanner.GetScanSpeeds(speeds);
    SelectOrAppendCustom(*m_combo, int(speeds.size()), SpeedText(scanner));
    ShowSpeed();
}

// The message serves only as a trigger; the state itself is asked from the application. The close
// button is not in the list and so is left as it is during a scan.
void CViewSpeed::OnScanState() {
    const bool idle = !TheApplication().IsBusy();
    for (QWidget* control :
         {static_cast<QWidget*>(m_combo), static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_edit)})
        control->setEnabled(idle);
}

void CViewSpeed::OnMessage(CLSubscriptive* message) {
    if (!IsBuilt())
        return;
    Guarded([&] {
        if (dynamic_cast<TM_HW_Speed*>(message) != nullptr)
            OnSpeedReported();
        else if (dynamic_cast<TM_SCN_ScanState*>(message) != nullptr)
            OnScanState();
    });
}
