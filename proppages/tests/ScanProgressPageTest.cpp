/*
 * Drives the scan progress page with a made-up scan and a made-up clock, on the models of a
 * simulated instrument. A test changes the scan state, then activates or refreshes the page or
 * publishes an update message, and reads the result from the page's labels, bars and visibility.
 * The page sees the state through a progress source that refers to the fixture's own structure.
 * The clock must be in place before the page is created and may be removed only after the page is
 * gone.
 */
#include "proppages/PropPageScanVisualisation.h"

#include "automation/ModelApplication.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/testing/DialogDriver.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// The scan as a test sets it.
struct SScanState {
    // The defaults describe a running series: kind 3, which the page calls "Series Scan", with 0
    // of 50 done and a single cycle.
    bool busy = true;
    LONG scanning = 3;
    LONG seriesLength = 50;
    LONG total = 50, done = 0, cycleTotal = 1, cycle = 0;
};

// Holds a reference, not a copy, so a change in the test's state is seen at the next query. The
// state must outlive the source.
class CTestProgressSource : public CScanProgressSource {
public:
    explicit CTestProgressSource(const SScanState& state) : m_state(state) {}
    bool IsBusy() const override { return m_state.busy; }
    bool IsScanRunning() const override { return m_state.busy; }
    LONG IsScanning() const override { return m_state.scanning; }
    LONG GetSeriesLength() const override { return m_state.seriesLength; }
    bool GetScanProgress(LONG& total, LONG& done, LONG& cycleTotal, LONG& cycle) const override {
        total = m_state.total;
        done = m_state.done;
        cycleTotal = m_state.cycleTotal;
        cycle = m_state.cycle;
        // The result tells whether there is progress to report, which here is the case while the
        // scan is busy.
        return m_state.busy;
    }

private:
    const SScanState& m_state;
};

// The page on the simulated instrument's models, its scan and clock given by the test.
class ScanProgressPageTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(axis);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // The lambda reads the fixture's clock at each call, so setting now is enough to move
        // time.
        CPropPageScanVisualisation::SetTickSource([this] { return now; });
        page = std::make_unique<CPropPageScanVisualisation>(nullptr,
                                                            std::make_unique<CTestProgressSource>(scan));
        page->show();
    }
    void TearDown() override {
        // The page goes first, while its clock and the instrument's models still exist. Then the
        // clock is cleared, as its lambda points to this fixture.
        page.reset();
        CPropPageScanVisualisation::SetTickSource({});
        PanelsOnInstrumentTest::TearDown();
    }
    // A line update of the engine at that time.
    void Update(uint64_t at, LONG done) {
        // Time and progress are set before the message is published, because the page reads both
        // while handling it. Drain delivers the queued message, so the page has reacted when
        // Update returns.
        now = at;
        scan.done = done;
        CLPublisher::PublishNew(new TM_SCN_Update(nullptr, nullptr, TM_SCN_Update::kLines));
        queue->Drain();
    }
    // isVisible() is true only if the parents are visible too, which is why SetUp shows the page.
    bool Shown(UINT id) { return GetDlgItem(*page, id)->isVisible(); }
    int Bar(UINT id) { return static_cast<QProgressBar*>(GetDlgItem(*page, id))->value(); }
    QString Text(UINT id) { return static_cast<QLabel*>(GetDlgItem(*page, id))->text(); }

    SScanState scan;
    uint64_t now = 1000;
    std::unique_ptr<CPropPageScanVisualisation> page;
};

TEST_F(ScanProgressPageTest, SingleAndContinuousScansHideTheStatusGroup) {
    for (LONG kind : {1, 2}) {
        scan.scanning = kind;
        page->OnSetActive();
        EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemStatusFrame)) << kind;
        EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemTotalBar)) << kind;
        EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemCycleBar)) << kind;
    }
    // The loop ended with kind 2, so the text belongs to that one.
    EXPECT_EQ(Text(CPropPageScanVisualisation::kItemType), "Single Scan");
}

TEST_F(ScanProgressPageTest, ASeriesShowsItsProgressAtMostOncePer301Ms) {
    page->OnSetActive();
    ASSERT_TRUE(Shown(CPropPageScanVisualisation::kItemStatusFrame));
    EXPECT_TRUE(Shown(CPropPageScanVisualisation::kItemTotalBar));
    EXPECT_EQ(Text(CPropPageScanVisualisation::kItemType), "Series Scan");
    // 20 of 50 is 40 percent. The activation at the same tick does not hold this first update
    // back.
    Update(1000, 20);
    EXPECT_EQ(Bar(CPropPageScanVisualisation::kItemTotalBar), 40);
    EXPECT_EQ(Text(CPropPageScanVisualisation::kItemTotalText), "20/50");
    platform::testing::DialogDriver::Screenshot(*page, PROPPAGES_ARTIFACT_DIR, "scan-progress.png");

    // 200 ms after the last shown update the new value is skipped; at 1301, 301 ms after it, 30 of
    // 50 appears as 60.
    Update(1200, 30);
    EXPECT_EQ(Bar(CPropPageScanVisualisation::kItemTotalBar), 40);
    Update(1301, 30);
    EXPECT_EQ(Bar(CPropPageScanVisualisation::kItemTotalBar), 60);
    EXPECT_EQ(Text(CPropPageScanVisualisation::kItemTotalText), "30/50");
}

TEST_F(ScanProgressPageTest, ACycleTotalOfOneNeverShowsTheCycleRow) {
    // A volume in time of three sections, which shows the row with more than one cycle.
    app->GetScanner()->SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    app->GetScanner()->SetScanMode(L"xyzt");
    // The rest relies on this mode, so the test stops here if the scanner did not accept it.
    ASSERT_EQ(app->GetScanner()->GetScanMode(), L"xyzt");
    app->GetScanner()->SetSections(3);
    page->OnSetActive();
    Update(1000, 10);
    EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemCycleBar));
    EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemCycleText));
    scan.cycleTotal = 4;
    scan.cycle = 1;
    // 400 ms have passed since the last update, enough for the page to draw again: cycle 1 of 4 is
    // 25 percent.
    Update(1400, 10);
    EXPECT_TRUE(Shown(CPropPageScanVisualisation::kItemCycleBar));
    EXPECT_EQ(Bar(CPropPageScanVisualisation::kItemCycleBar), 25);
    EXPECT_EQ(Text(CPropPageScanVisualisation::kItemCycleText), "1/4");
}

TEST_F(ScanProgressPageTest, DisplayStateOffHidesTheRowsButKeepsTheGroup) {
    page->OnSetActive();
    // The click switches the display state off; the update below would otherwise set the bar to
    // 40.
    static_cast<QAbstractButton*>(GetDlgItem(*page, CPropPageScanVisualisation::kItemDisplayState))->click();
    EXPECT_TRUE(Shown(CPropPageScanVisualisation::kItemStatusFrame));
    EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemTotalBar));
    Update(1000, 20);
    EXPECT_EQ(Bar(CPropPageScanVisualisation::kItemTotalBar), 0);
}

TEST_F(ScanProgressPageTest, ASheetMakesThePageByItsClassName) {
    const CRuntimeClass* record = CRuntimeClass::FromName("CPropPageScanVisualisation");
    ASSERT_NE(record, nullptr);
    std::unique_ptr<CObject> made(record->CreateObject());
    // This local hides the fixture's page. It has never been shown, so it must not be subscribed.
    auto* page = dynamic_cast<CPropPageScanVisualisation*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTemplateId(), CPropPageScanVisualisation::kId);
    EXPECT_FALSE(page->IsSubscribed());
}

TEST_F(ScanProgressPageTest, OnlyTheActivePageHearsTheScan) {
    EXPECT_FALSE(CPropPageScanVisualisation().IsSubscribed());
    // Shown is active.
    EXPECT_TRUE(page->IsSubscribed());
    // After this the published update goes unheard, and the bar stays at 0 instead of 40.
    page->OnKillActive();
    EXPECT_FALSE(page->IsSubscribed());
    Update(1000, 20);
    EXPECT_EQ(Bar(CPropPageScanVisualisation::kItemTotalBar), 0);
    // Once the series has ended, the next refresh ends the series rows.
    page->OnSetActive();
    // Both values change together, as a finished scan is neither busy nor of any kind. The page
    // takes this up at the refresh, without a message.
    scan.busy = false;
    scan.scanning = 0;
    page->RefreshPage();
    EXPECT_FALSE(Shown(CPropPageScanVisualisation::kItemStatusFrame));
}

} // namespace
