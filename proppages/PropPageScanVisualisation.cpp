/*
 * Shows a running scan on a page by two routes. UpdateControls reads the scan kind and mode when
 * the page is refreshed, while OnMessage moves the bars as the scan engine reports lines and
 * frames. Both go through ComputeFlags, which decides from the counters, the stage and the image
 * dimensions which rows are offered, and ShowRows, which applies that together with the check box.
 * The counters come through CScanProgressSource, so a substitute can replace them, but scan mode
 * and image size are read from the scanner model directly. Messages count only between OnSetActive
 * and OnKillActive.
 */
#include "proppages/PropPageScanVisualisation.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelStage.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/ModelScanner.h"
#include "platform/classlib/Format.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <chrono>

namespace {

// Holds the one clock override that all pages share. It starts as an empty function, which Now
// takes to mean the steady clock.
CPropPageScanVisualisation::TickSource& Ticks() {
    static CPropPageScanVisualisation::TickSource source;
    return source;
}

uint64_t Now() {
    if (Ticks())
        return Ticks()();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Shared by every page.
std::atomic<uint64_t> g_lastAccepted{0};

// The page becomes the Qt parent and so owns the new item. Id 0 means no control id is set, which
// suits captions and frames that no later code looks up.
template <class Item> Item* Place(QWidget& page, UINT id, QRect geometry) {
    auto* item = new Item(&page);
    if (id != 0)
        SetDlgCtrlID(*item, id);
    item->setGeometry(geometry);
    return item;
}

QLabel* Text(QWidget& page, UINT id, QRect geometry, const QString& text, bool right = false) {
    auto* label = Place<QLabel>(page, id, geometry);
    label->setText(text);
    if (right)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// May return null, which the CScanProgressSource methods report as idle or zero.
CModelScanner* ScannerModel() {
    return CModelApplication::GetInstance()->GetScanner();
}

} // namespace

bool CScanProgressSource::IsBusy() const {
    return CModelApplication::GetInstance()->IsBusy();
}

bool CScanProgressSource::IsScanRunning() const {
    CModelScanner* scanner = ScannerModel();
    return scanner && scanner->IsScanRunning();
}

LONG CScanProgressSource::IsScanning() const {
    CModelScanner* scanner = ScannerModel();
    return scanner ? scanner->IsScanning() : 0;
}

LONG CScanProgressSource::GetSeriesLength() const {
    CModelScanner* scanner = ScannerModel();
    return scanner ? scanner->GetSeriesLength() : 0;
}

// The four counters are cleared first because ComputeFlags and OnMessage ignore the result:
// without a scanner model they then see zeros instead of whatever the variables held.
bool CScanProgressSource::GetScanProgress(LONG& total, LONG& done, LONG& cycleTotal, LONG& cycle) const {
    total = done = cycleTotal = cycle = 0;
    CModelScanner* scanner = ScannerModel();
    return scanner && scanner->GetScanVisualisation(total, done, cycleTotal, cycle);
}

IMPLEMENT_DYNCREATE(CPropPageScanVisualisation, CObject)

void CPropPageScanVisualisation::SetTickSource(TickSource source) {
    Ticks() = std::move(source);
    // Forgets the last accepted time along with the old clock. The throttle subtracts unsigned
    // values, so a new clock starting below the old time would otherwise wrap to a huge
    // difference.
    g_lastAccepted = 0;
}

// Builds the controls at fixed positions and gives those that change later an id for GetDlgItem. A
// null source is replaced by the one that reads the application.
CPropPageScanVisualisation::CPropPageScanVisualisation(QWidget* parent,
                                                       std::unique_ptr<CScanProgressSource> source)
    : CPropPageBase(kId, parent),
      m_source(source ? std::move(source) : std::make_unique<CScanProgressSource>()) {
    setWindowTitle(QStringLiteral("Scan Progress"));
    resize(300, 200);
    Place<QGroupBox>(*this, 0, {8, 8, 284, 62})->setTitle(QStringLiteral(" Mode Information  "));
    Text(*this, 0, {18, 26, 60, 18}, QStringLiteral("Type:"));
    Text(*this, kItemType, {90, 26, 190, 18}, QStringLiteral("Continuous"), true);
    Text(*this, 0, {18, 46, 60, 18}, QStringLiteral("Mode:"));
    Text(*this, kItemMode, {90, 46, 190, 18}, QStringLiteral("Mode"), true);
    Place<QGroupBox>(*this, kItemStatusFrame, {8, 76, 284, 90})->setTitle(QStringLiteral(" Status "));
    Text(*this, kItemTotalLabel, {18, 94, 100, 18}, QStringLiteral("Total: "));
    Text(*this, kItemTotalText, {180, 94, 100, 18}, QStringLiteral("-"), true);
    Place<QProgressBar>(*this, kItemTotalBar, {18, 112, 262, 12})->setRange(0, 100);
    Text(*this, kItemCycleLabel, {18, 128, 100, 18}, QStringLiteral("Cycle Counts: "));
    Text(*this, kItemCycleText, {180, 128, 100, 18}, QStringLiteral("-"), true);
    Place<QProgressBar>(*this, kItemCycleBar, {18, 146, 262, 12})->setRange(0, 100);
    // Starting both bars at 0 gives SetProgress a defined percentage to compare with. The numbers
    // are shown by the text controls beside the bars, so the bars carry no text of their own.
    for (UINT bar : {kItemTotalBar, kItemCycleBar}) {
        auto* progress = static_cast<QProgressBar*>(GetDlgItem(*this, bar));
        progress->setTextVisible(false);
        progress->setValue(0);
    }
    auto* display = Place<QCheckBox>(*this, kItemDisplayState, {8, 172, 200, 20});
    display->setText(QStringLiteral("Display State"));
    // Bound to clicked and not to toggled: UpdateControls calls setChecked itself, and toggled
    // would fire for that too and flip the state again.
    connect(display, &QCheckBox::clicked, this, [this] {
        m_displayState = !m_displayState;
        UpdateControls();
    });
}

// Covers a page destroyed while still active, when OnKillActive has not ended the subscription.
CPropPageScanVisualisation::~CPropPageScanVisualisation() {
    if (m_subscribed)
        Unsubscribe(typeid(TM_SCN_Update));
}

// The flag keeps a repeated activation from subscribing twice, and stays false if Subscribe fails,
// so the next activation tries again.
bool CPropPageScanVisualisation::OnSetActive() {
    if (!m_subscribed)
        m_subscribed = Subscribe(typeid(TM_SCN_Update), kSubscribeDecoupled);
    return CPropPageBase::OnSetActive();
}

bool CPropPageScanVisualisation::OnKillActive() {
    if (m_subscribed) {
        Unsubscribe(typeid(TM_SCN_Update));
        m_subscribed = false;
    }
    return true;
}

// Sets m_series from the scan kind before ComputeFlags runs, since ComputeFlags does nothing
// outside a series. ShowRows comes last because it reads the flags that both leave behind.
void CPropPageScanVisualisation::UpdateControls() {
    CModelScanner* scanner = ScannerModel();
    if (!scanner)
        return;
    // The two disagree for a moment while a scan starts or ends.
    if (m_source->IsBusy() != m_source->IsScanRunning())
        return;
    SetControlText(kItemMode, scanner->GetScanMode().Str());
    static_cast<QCheckBox*>(GetDlgItem(*this, kItemDisplayState))->setChecked(m_displayState);
    switch (m_source->IsScanning()) {
    case 1:
        SetControlText(kItemType, L"Contiuous Scan");
        m_series = false;
        break;
    case 2:
        SetControlText(kItemType, L"Single Scan");
        m_series = false;
        break;
    case 3:
        SetControlText(kItemType, L"Series Scan");
        m_series = true;
        break;
    // Leaves m_series as it was. ComputeFlags clears it once the application is no longer busy,
    // which then hides the status frame.
    default:
        SetControlText(kItemType, L"");
        break;
    }
    ComputeFlags();
    ShowRows();
}

void CPropPageScanVisualisation::ComputeFlags() {
    if (!m_series)
        return;
    // The end of a series is noticed here, so that the next ShowRows hides the status and total
    // rows.
    if (!m_source->IsBusy()) {
        m_series = false;
        return;
    }
    CModelScanner* scanner = ScannerModel();
    m_seriesLength = m_source->GetSeriesLength();
    LONG total = 0, done = 0, cycleTotal = 0, cycle = 0;
    m_source->GetScanProgress(total, done, cycleTotal, cycle);
    m_totalOffered = total != 0;
    m_cycleRowOffered = false;
    // A single cycle needs no row of its own, so the stage and the image dimensions are not even
    // asked.
    if (cycleTotal <= 1)
        return;
    LONG positions = 0;
    CModelHardware* hardware = CModelApplication::GetInstance()->GetHardware();
    CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    CModelStage* stage = microscope ? microscope->GetStageModel() : nullptr;
    // The hardware, microscope or stage may each be absent, which counts as no position list. A
    // list with one position does not count as several either.
    const bool multiPosition = stage && stage->IsStagePointListUsable(positions) && positions >= 2;
    std::vector<double> extents;
    SScanModes mode;
    scanner->GetImageSize(extents, mode);
    // Raw positions: x, y, the channels, z, t.
    const int32_t y = mode.FindDimension(NDKind::Y, true);
    const int32_t z = mode.FindDimension(NDKind::Z, true);
    // Holds for x, y, channels, z, t at positions 0 to 4, and also with y and z exchanged. The
    // same layout with one section is no volume, so it does not offer the row.
    const bool volumeInTime = mode.GetDimensionCount() >= 5 && mode.FindDimension(NDKind::X, true) == 0 &&
                              ((y == 1 && z == 3) || (y == 3 && z == 1)) &&
                              mode.FindDimension(NDKind::T, true) == 4 && scanner->GetSections() >= 2;
    m_cycleRowOffered = multiPosition || volumeInTime;
}

void CPropPageScanVisualisation::Show(std::initializer_list<UINT> ids, bool shown) {
    for (UINT id : ids)
        if (QWidget* item = GetDlgItem(*this, id))
            item->setVisible(shown);
}

void CPropPageScanVisualisation::ShowRows() {
    Show({kItemStatusFrame}, m_series);
    Show({kItemTotalLabel, kItemTotalText, kItemTotalBar}, m_series && m_displayState);
    Show({kItemCycleLabel, kItemCycleText, kItemCycleBar}, m_cycleRowOffered && m_displayState);
}

// The total must not be zero, which the callers check before the division. The counter text
// changes together with the bar: with a total of 1000, counts 420 to 429 all give 42, so the text
// keeps the first of them that arrived.
void CPropPageScanVisualisation::SetProgress(UINT barId, UINT textId, LONG done, LONG total) {
    auto* bar = static_cast<QProgressBar*>(GetDlgItem(*this, barId));
    // Widened before multiplying, because 30,000,000 lines times 100 is already more than 32 bits
    // hold.
    const int percent = int(int64_t(done) * 100 / total);
    if (!bar || percent == bar->value())
        return;
    bar->setValue(percent);
    SetControlText(textId, platform::Format(L"%d/%d", int(done), int(total)));
}

void CPropPageScanVisualisation::OnMessage(CLSubscriptive* message) {
    auto* update = dynamic_cast<TM_SCN_Update*>(message);
    if (!update || !m_subscribed || !m_displayState || !m_series || !IsWindowCreated() || !isVisible() ||
        m_seriesLength <= 1)
        return;
    if (update->GetKind() != TM_SCN_Update::kLines && update->GetKind() != TM_SCN_Update::kFrameComplete)
        return;
    // The clock is consulted after the other filters, so a message the page would ignore does not
    // use up the interval. After one accepted at 1000, an update at 1300 is dropped and one at
    // 1301 is taken.
    const uint64_t now = Now();
    if (now - g_lastAccepted < kThrottleMs)
        return;
    g_lastAccepted = now;
    LONG total = 0, done = 0, cycleTotal = 0, cycle = 0;
    m_source->GetScanProgress(total, done, cycleTotal, cycle);
    // A changed cycle total can change which rows are offered. Testing for it here avoids asking
    // the stage and the image dimensions on every accepted update.
    if (cycleTotal != m_lastCycleCount) {
        m_lastCycleCount = cycleTotal;
        ComputeFlags();
        ShowRows();
    }
    if (m_totalOffered && total != 0)
        SetProgress(kItemTotalBar, kItemTotalText, done, total);
    if (m_totalOffered && cycleTotal >= 2)
        SetProgress(kItemCycleBar, kItemCycleText, cycle, cycleTotal);
}
