// The tile-scan page of the XY stage panel: the calibration store and its two files, the settings
// sheet, the page opened from the panel's option box, the map's size checks and the run followed
// through the map job's messages published from a worker thread.

#include "panels/stage/tests/StagePanelFixture.h"

#include "automation/core/AppEnvironment.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/LErrorCodes.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelJobs.h"
#include "panels/core/StageButton.h"
#include "panels/stage/PropSheetBioMapping.h"
#include "panels/stage/TileScanCalData.h"
#include "panels/stage/ViewXYStage.h"
#include "panels/stage/ViewXYStageBioMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace stage_testing;

// The label stands before each record and its opening semicolon directly follows whatever came
// before, so two records join as "12.500000;" and then the label's text. The closing line end puts
// the values on a line of their own. The parser skips this text, so the tests can use it as the
// separator.
const std::string kLabel =
    ";\r\nCalibrated Objective (Magnification,NumAppertur,Xcorr,Ycorr,xR,yR,xyR,Ovx,Ovy):\r\n";
const std::string kHeader = "; Tile Scan Calibration Data\r\n; Manufacturer:  Varnok\r\n; [Version 1.0]\r\n;";

// Arguments come in the order of the file's columns, while the struct starts with the three LONG
// members, so the initializer rearranges them. The float arguments can be swapped without a
// compile error; keep the order of the label's list.
STileScanCalData Record(float magnification, float aperture, float xCorr, float yCorr, LONG xR, LONG yR,
                        LONG xyR, float ovx, float ovy) {
    return STileScanCalData{xR, yR, xyR, xCorr, yCorr, magnification, aperture, ovx, ovy};
}

// The floats are compared exactly. That works for the records used here because their six written
// decimals read back as the same float. A member added to the struct must be added here too, or a
// lost value would pass as equal.
bool operator==(const STileScanCalData& a, const STileScanCalData& b) {
    return a.xR == b.xR && a.yR == b.yR && a.xyR == b.xyR && a.Xcorr == b.Xcorr && a.Ycorr == b.Ycorr &&
           a.Magnification == b.Magnification && a.NumAppertur == b.NumAppertur && a.Ovx == b.Ovx &&
           a.Ovy == b.Ovy;
}

// Floats are written with six decimals and the three LONG values as whole numbers. No line end
// follows the last record.
TEST(TileScanCalibrationFileTest, TwoObjectivesAreWrittenByteForByteAndReadBackEqual) {
    const std::vector<STileScanCalData> records{Record(63, 1.4f, 1.5f, -2.25f, 1, 0, 1, 10, 12.5f),
                                                Record(20, 0.7f, 0, 0, 0, 1, 0, 5, 5)};
    const std::string text = FormatCalibrationFile(records);
    EXPECT_EQ(text, kHeader + kLabel + "63.000000 1.400000 1.500000 -2.250000 1 0 1 10.000000 12.500000" +
                        kLabel + "20.000000 0.700000 0.000000 0.000000 0 1 0 5.000000 5.000000");
    std::vector<STileScanCalData> read;
    STileScanCalData work;
    ParseCalibrationFile(text, read, work);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0] == records[0]);
    EXPECT_TRUE(read[1] == records[1]);
}

// The parser counts records only once the version line has been passed. In the first case the 10
// stands before it and only the 40 is read; without such a line even a complete record is ignored.
TEST(TileScanCalibrationFileTest, OnlyRecordsAfterTheVersionLineCountAndALineEndAtTheEndAddsNone) {
    const struct {
        const char* name;
        std::string text;
        std::vector<float> magnifications;
    } cases[] = {
        {"before the version",
         "10 0.3 0 0 0 0 0 1 1\r\n; [Version 1.0]\r\n" + kLabel + "40 0.9 0 0 0 0 0 1 1",
         {40}},
        {"no version line", kLabel + "40 0.9 0 0 0 0 0 1 1", {}},
        {"line end at the end", kHeader + kLabel + "40 0.9 0 0 0 0 0 1 1\r\n", {40}},
        {"partial record", kHeader + kLabel + "40 0.9 1 2 1 1 1 3 4" + kLabel + "63 1.4", {40, 63}},
    };
    for (const auto& row : cases) {
        // Each case gets a new list and work record, since a short record takes over what the work
        // record still holds from the one before.
        std::vector<STileScanCalData> read;
        STileScanCalData work;
        ParseCalibrationFile(row.text, read, work);
        // The size must match before the loop, which indexes both lists by the number of records
        // read.
        ASSERT_EQ(read.size(), row.magnifications.size()) << row.name;
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].Magnification, row.magnifications[i]) << row.name;
    }
    // The values a short record lacks are those of the record before it.
    std::vector<STileScanCalData> read;
    STileScanCalData work;
    // The index picks the "partial record" row, so a row inserted above it would change what is
    // checked here.
    ParseCalibrationFile(cases[3].text, read, work);
    // The short record supplies only 63 and 1.4. Its other values stay those of the 40 record,
    // such as Xcorr 1 and Ovy 4.
    EXPECT_EQ(read[1].NumAppertur, 1.4f);
    EXPECT_EQ(read[1].Xcorr, 1.0f);
    EXPECT_EQ(read[1].Ovy, 4.0f);
}

// The key is magnification together with aperture. The records with 63 and 1.4 sit at index 0 and
// 2, with the 20 between them, so searching from the front and from the back gives different
// results.
TEST(TileScanCalibrationFileTest, OfTwoRecordsOfOneKeyTheFirstIsFoundAndTheLastOverwritten) {
    CTileScanCalibrationStore store;
    store.Read(kHeader + kLabel + "63 1.4 1 1 0 0 0 5 5" + kLabel + "20 0.7 2 2 0 0 0 6 6" + kLabel +
               "63 1.4 3 3 0 0 0 7 7");
    // A hit leaves the found record in the store's work record, which is where the next line reads
    // it. Xcorr 1 shows that index 0 was taken, not index 2 with its 3.
    ASSERT_TRUE(store.FindFirst(63, 1.4f));
    EXPECT_EQ(store.GetWorkRecord().Xcorr, 1.0f);
    // Another aperture is another objective.
    EXPECT_FALSE(store.FindFirst(63, 1.32f));
    const LONG last = store.FindLast(63, 1.4f);
    EXPECT_EQ(last, 2);
    // Put with a valid index replaces that record and keeps the count at three. The first record
    // of the same key stays as it was, so a later FindFirst would still deliver the old values.
    store.Put(last, Record(63, 1.4f, 9, 9, 1, 1, 1, 8, 8));
    ASSERT_EQ(store.GetRecords().size(), 3u);
    EXPECT_EQ(store.GetRecords()[0].Xcorr, 1.0f);
    EXPECT_EQ(store.GetRecords()[2].Xcorr, 9.0f);
    // An index of -1 appends instead of replacing, which takes the list from three records to
    // four.
    store.Put(-1, Record(10, 0.3f, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(store.GetRecords().size(), 4u);
}

// The file has a fixed length of 36 bytes and starts with 101. The decoder returns no value at all
// when either differs, so a caller never gets a half-filled set.
TEST(TileScanCalibrationFileTest, TheFallbackFileIsReadWholeOrNotAtAll) {
    SBioMapValues values;
    values.xCorr = 1.5f;
    values.invertY = 1;
    values.raw = 1;
    values.proj = 1;
    const auto bytes = EncodeBioMapFile(values);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes[0], 101);
    EXPECT_EQ(bytes[1], 0);
    // 1.5f little-endian.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 4, bytes.begin() + 8), (std::vector<BYTE>{0, 0, 0xC0, 0x3F}));
    const std::vector<BYTE> whole(bytes.begin(), bytes.end());
    const auto read = DecodeBioMapFile(whole);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->xCorr, 1.5f);
    EXPECT_EQ(read->invertY, 1);
    EXPECT_EQ(read->proj, 1);
    // One byte less, 35 instead of 36, is already refused.
    EXPECT_FALSE(DecodeBioMapFile(std::vector<BYTE>(bytes.begin(), bytes.end() - 1)).has_value());
    std::vector<BYTE> older = whole;
    // Only the first byte changes, from 101 to 100, so the length cannot be the reason for the
    // refusal.
    older[0] = 100;
    EXPECT_FALSE(DecodeBioMapFile(older).has_value());
}

// The typed values give 3 intervals of 1:30. Lowering the count to 2 leaves the third in the list,
// and the 45 seconds then reach only the first two, so the result is 1:45, 1:45 and 1:30.
TEST(TileScanSheetTest, CycleIntervalsFollowEveryChangeAndNeverShrink) {
    platform::testing::EnsureWidgetsApplication();
    platform::testing::MessageBoxRecorder boxes;
    CPropPageBioMappingCycle page;
    page.OnInitDialog();
    // Setting an item's value runs the page's change handler at once, so the order of the lines
    // below decides the result.
    const auto type = [&page](UINT id, const wchar_t* text) { SetDialogItemValue(page, id, text); };
    type(CPropPageBioMappingCycle::kCountId, L"3");
    type(CPropPageBioMappingCycle::kMinutesId, L"1");
    type(CPropPageBioMappingCycle::kSecondsId, L"30");
    type(CPropPageBioMappingCycle::kCountId, L"2");
    type(CPropPageBioMappingCycle::kSecondsId, L"45");
    std::vector<STimeIntervals> intervals;
    // The return value is the number of cycles in use, while the list can be longer. A caller must
    // go by the returned 2, not by the size of 3.
    EXPECT_EQ(page.GetIntervals(intervals), 2);
    ASSERT_EQ(intervals.size(), 3u);
    const LONG seconds[] = {45, 45, 30};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(intervals[i].Minutes, 1) << i;
        EXPECT_EQ(intervals[i].Seconds, seconds[i]) << i;
    }
    // 60 seconds does not pass: nothing of the page is applied.
    type(CPropPageBioMappingCycle::kSecondsId, L"60");
    EXPECT_EQ(boxes.Shown().back().text, L"Please enter an integer between 0 and 59.");
    // The list is fetched again after the refusal, so the 45 comes from the page and not from the
    // earlier call.
    page.GetIntervals(intervals);
    EXPECT_EQ(intervals[0].Seconds, 45);
}

// An image window as the application knows it, without a document behind it.
class TileScanPanelTest : public StagePanelTest {
protected:
    void SetUp() override {
        StagePanelTest::SetUp();
        // This has to follow the base's SetUp, because the boxes of the instrument's start are to
        // be left out by Shown().
        m_boxesBefore = boxes.Shown().size();
    }
    // The application holds a plain pointer to the viewer, so it is cleared before the viewer is
    // destroyed. The base comes last, since it shuts down the application used here.
    void TearDown() override {
        app->SetActiveView(nullptr);
        viewer.reset();
        StagePanelTest::TearDown();
    }
    // The option is a toggle: this click opens the page and another click on it closes the page
    // again. The result is null when the panel did not open, so callers check it before use.
    CViewXYStage* OpenTileScan() {
        CViewXYStage* view = Open();
        if (view != nullptr)
            Click(*view, CViewXYStage::kTileScanOptionId);
        return view;
    }
    static QWidget* Control(CViewXYStage& view, UINT id) { return GetDlgItem(view, id); }
    static void Click(CViewXYStage& view, UINT id) {
        QWidget* control = Control(view, id);
        // A check box reacts to the mouse only on its indicator and text, and a click in the
        // middle of a wide one can miss both. It is therefore clicked through its own method,
        // while other controls get a real mouse event.
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->click();
        else
            QTest::mouseClick(control, Qt::LeftButton);
    }
    static void Type(CViewXYStage& view, UINT id, const QString& text) {
        // The control must be a line edit, as the cast gives null for anything else. Setting the
        // text emits the change signal, so the panel reacts as it does to typing.
        qobject_cast<QLineEdit*>(Control(view, id))->setText(text);
    }
    static QString Text(CViewXYStage& view, UINT id) {
        return qobject_cast<QLineEdit*>(Control(view, id))->text();
    }
    void OpenViewer() {
        viewer = std::make_unique<CModelImageViewer>(nullptr);
        app->SetActiveView(viewer.get());
    }
    // Published on a worker, as the job thread does, and delivered here.
    void PublishFromWorker(const std::function<void()>& publish) {
        // The flag is atomic because the worker sets it while this thread polls it. Draining goes
        // on meanwhile, so messages are delivered on this thread while others are still being
        // published.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            publish();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline)
            queue->Drain();
        worker.join();
        // A message can arrive between the loop's last drain and the setting of the flag. This
        // drain after the join delivers it before the test looks at the results.
        queue->Drain();
    }
    static std::filesystem::path CalibrationFile(const char* name) {
        return std::filesystem::path(CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8()) / name;
    }

    // The boxes since the instrument's start, whose stand asks its own questions.
    std::vector<platform::MessageBoxRequest> Shown() const {
        // Index 0 is the first box after SetUp. The list is a new copy at each call, so a test
        // that compares before and after has to keep the size, not a reference.
        const auto all = boxes.Shown();
        return {all.begin() + std::ptrdiff_t(m_boxesBefore), all.end()};
    }

    // As a member it exists before SetUp runs, so the boxes of the instrument's start are recorded
    // as well.
    platform::testing::MessageBoxRecorder boxes;
    std::unique_ptr<CModelImageViewer> viewer;

private:
    size_t m_boxesBefore = 0;
};

TEST_F(TileScanPanelTest, TheOptionWidensPanelAndFrameByExactly280AndClosingNarrowsThem) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget& frame = *view->parentWidget();
    // Both widths are taken before the option is clicked, so the test depends on the difference of
    // 280 and not on the layout's absolute size.
    const int panelWidth = view->width(), frameWidth = frame.width();
    Click(*view, CViewXYStage::kTileScanOptionId);
    ASSERT_TRUE(view->IsTileScanMode());
    EXPECT_EQ(view->width(), panelWidth + 280);
    EXPECT_EQ(frame.width(), frameWidth + 280);
    ASSERT_NE(view->GetBioMap(), nullptr);
    EXPECT_TRUE(Control(*view, CViewXYStage::kStartId)->isVisible());
    // The outputs start as the object's: none stored yet.
    EXPECT_FALSE(qobject_cast<QCheckBox*>(Control(*view, CViewXYStage::kRawId))->isChecked());
    Screenshot(*view->window(), "CViewXYStage-tilescan");

    Click(*view, CViewXYStage::kTileScanOptionId);
    EXPECT_FALSE(view->IsTileScanMode());
    EXPECT_EQ(view->width(), panelWidth);
    EXPECT_EQ(frame.width(), frameWidth);
    EXPECT_FALSE(Control(*view, CViewXYStage::kStartId)->isVisible());
    // Closing only hides the page; the map object created on opening stays with the panel.
    EXPECT_NE(view->GetBioMap(), nullptr);
}

TEST_F(TileScanPanelTest, MarkedPositionsAreListedAndAChosenOneMovesTheStage) {
    CViewXYStage* view = OpenTileScan();
    ASSERT_NE(view, nullptr);
    const LONG steps[][2] = {{1000, 2000}, {-3000, 500}, {4000, -1000}};
    for (const auto& position : steps) {
        // A mark takes the stage's current position, so the stage has to be moved before each
        // click.
        controller->SetPositionXY(position[0], position[1]);
        Click(*view, CViewXYStage::kMarkTileId);
    }
    auto* list = qobject_cast<QComboBox*>(Control(*view, CViewXYStage::kTileListId));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), "Position 3");
    // The newest mark becomes the selected entry, here index 2 of three.
    EXPECT_EQ(list->currentIndex(), 2);
    list->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice. It is emitted by hand so that the panel moves the stage to the second mark.
    emit list->activated(1);
    LONG x = 0, y = 0;
    StagePosition(x, y);
    EXPECT_EQ(x, -3000);
    EXPECT_EQ(y, 500);
    Click(*view, CViewXYStage::kClearTilesId);
    EXPECT_EQ(list->count(), 0);
    // Clearing must empty the map's own positions as well as the list, or the marks would still
    // count for a calculated map.
    EXPECT_EQ(view->GetBioMap()->GetPositionCount(), 0);
}

TEST_F(TileScanPanelTest, TheMapsSizeIsCheckedAgainstTheMarksTheMinimumAndTheTravel) {
    CViewXYStage* view = OpenTileScan();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewXYStage::kCalculateMapId);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, L"At least 2 positions must be marked to calculate a map!\n");
    EXPECT_EQ(Text(*view, CViewXYStage::kMapXId), "");

    // A one-tile map becomes two tiles wide.
    Type(*view, CViewXYStage::kMapYId, "1");
    Type(*view, CViewXYStage::kMapXId, "1");
    LONG mapX = 0, mapY = 0;
    // The size is returned after the check: 1 by 1 becomes 2 by 1, the field shows the new value
    // and a box tells the user.
    view->GetMapSize(mapX, mapY);
    EXPECT_EQ(mapX, 2);
    EXPECT_EQ(mapY, 1);
    EXPECT_EQ(Text(*view, CViewXYStage::kMapXId), "2");
    EXPECT_EQ(Shown().back().text,
              L"The X value of the map is out of range!\n\nNote:The minimal values are set (X=2,Y=1).");

    // Three fields fit between the stage and the end of the travel: five become three.
    double width = 0, height = 0, depth = 0;
    view->GetScanFieldSize(width, height, depth);
    // With a width of zero the stage would be placed on the limit itself, and the number of
    // fitting fields would mean nothing.
    ASSERT_GT(width, 0.0);
    double rangeX = 0, rangeY = 0;
    view->GetStageArea()->GetMaxPosition(rangeX, rangeY);
    const double limit = 0.01 * 0.995;
    // The stage is put 3.5 field widths before the limit, so three whole fields fit and the typed
    // five are cut to 3. The spare half field keeps the rounding to whole steps from changing that
    // number.
    const LONG stageX = StageModel()->PositionToSteps(limit - 3.5 * width, eAxisX);
    controller->SetPositionXY(stageX, 0);
    Type(*view, CViewXYStage::kMapXId, "5");
    view->GetMapSize(mapX, mapY);
    EXPECT_EQ(mapX, 3);
    EXPECT_EQ(Text(*view, CViewXYStage::kMapXId), "3");
    EXPECT_EQ(Shown().back().text,
              L"The X value of the map is out of the positioning range!\n\nNote:The value X is set to 3.");

    // No map: Start asks for a viewer first, then for a map.
    Type(*view, CViewXYStage::kMapXId, "0");
    // Zero means no map and is returned as it is, without being raised to the minimum, and the
    // tiles drawn in the stage area go away.
    view->GetMapSize(mapX, mapY);
    EXPECT_EQ(mapX, 0);
    EXPECT_TRUE(view->GetStageArea()->GetTiles().empty());
    // The map is already invalid here, yet the box is about the viewer, which shows the order of
    // the two checks. Only with a viewer open does the same click complain about the map.
    Click(*view, CViewXYStage::kStartId);
    EXPECT_EQ(Shown().back().text, L"There is no viewer window open!\n\nPlease create a new experiment!");
    OpenViewer();
    Click(*view, CViewXYStage::kStartId);
    EXPECT_EQ(Shown().back().text, L"There is no valid map defined!");
    CString caption;
    dynamic_cast<CStageButton*>(Control(*view, CViewXYStage::kStartId))->GetCaption(caption);
    // The caption turns to Stop during a run, so Start shows that neither refused click began one.
    EXPECT_EQ(caption, CString(L"Start"));
}

TEST_F(TileScanPanelTest, StartRunsTheMapJobAndThePageFollowsItsTilesAndItsEnd) {
    CViewXYStage* view = OpenTileScan();
    ASSERT_NE(view, nullptr);
    // Start refuses to run without an active viewer, so it is opened before the click.
    OpenViewer();
    Type(*view, CViewXYStage::kMapXId, "3");
    Type(*view, CViewXYStage::kMapYId, "2");
    Click(*view, CViewXYStage::kStartId);
    CModelJobs* jobs = app->GetJobs();
    // The job is current as soon as the click returns, so no draining is needed before looking at
    // it.
    ASSERT_NE(jobs->GetCurrentJob(), nullptr);
    EXPECT_EQ(jobs->GetCurrentJob(), jobs->FindJobByDisplayName(L"Biomapping"));
    auto* job = dynamic_cast<CMirellJobBioMapScan*>(jobs->GetCurrentJob());
    ASSERT_NE(job, nullptr);
    ULONG columns = 0, rows = 0;
    job->GetGridSize(columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 2u);
    auto& start = dynamic_cast<CStageButton&>(*Control(*view, CViewXYStage::kStartId));
    CString caption;
    start.GetCaption(caption);
    EXPECT_EQ(caption, CString(L"Stop"));
    // During a run the page cannot be closed and no position can be set. The start button stays
    // enabled because it is now the way to stop.
    EXPECT_FALSE(Control(*view, CViewXYStage::kTileScanOptionId)->isEnabled());
    EXPECT_FALSE(dynamic_cast<CStageButton&>(*Control(*view, CViewXYStage::kSetPositionId)).IsEnabled());
    EXPECT_TRUE(start.IsEnabled());

    // Six tiles count; the seventh message of the cycle does not, nor the image's own message.
    PublishFromWorker([] {
        for (LONG tile = 0; tile < 7; ++tile)
            CLPublisher::PublishNew(new TM_JobBioMapWorking(tile));
        CLPublisher::PublishNew(new TM_JobBioMapWorking(CString(L"Map_1")));
    });
    // Seven messages, numbered 0 to 6, bring the counter to 7, but a map of 3 by 2 has six tiles,
    // so the seventh is counted without being drawn.
    EXPECT_EQ(view->GetCurrentTile(), 7);
    EXPECT_EQ(view->GetStageArea()->GetTileDrawCount(), 6);
    EXPECT_EQ(view->GetStageArea()->GetTiles().size(), 6u);

    // Another cycle starts from its first tile; the end clears the map and the page is idle again.
    PublishFromWorker([] { CLPublisher::PublishNew(new TM_JobBioMapFinish(3)); });
    EXPECT_EQ(view->GetCurrentTile(), 1);
    // The count is taken after the first finish message, so the one box expected below can only
    // come from the end of the run. The name Map_1 was reported earlier and is used only then.
    const size_t before = Shown().size();
    PublishFromWorker([] { CLPublisher::PublishNew(new TM_JobBioMapFinish(0)); });
    EXPECT_EQ(view->GetCurrentTile(), 0);
    EXPECT_TRUE(view->GetStageArea()->GetTiles().empty());
    start.GetCaption(caption);
    EXPECT_EQ(caption, CString(L"Start"));
    EXPECT_TRUE(Control(*view, CViewXYStage::kTileScanOptionId)->isEnabled());
    // The viewer was asked for the reported image, which a window without a document does not have.
    ASSERT_EQ(Shown().size(), before + 1);
    EXPECT_EQ(Shown().back().text, L"No image with name \"Map_1\" found!");
}

TEST_F(TileScanPanelTest, AChangedZSourceSinceTheMarksKeepsTheRunFromStarting) {
    // The map object is used without a panel, so its return value and the job list are all there
    // is to check.
    CViewXYStageBioMap map;
    CModelScanner& scanner = *app->GetScanner();
    const LONG marked = scanner.GetZUseMode();
    map.MarkCurrentPosition();
    // The choice gives a mode different from the marked one in every case: 2 if it was 1,
    // otherwise 1. The mark has to be set before this change, as it keeps the mode of its moment.
    scanner.SetZUseMode(marked == 1 ? 2 : 1);
    ASSERT_NE(scanner.GetZUseMode(), marked);
    EXPECT_EQ(map.StartTileScan(1e-4, 1e-4, 0, 0, 0), 0);
    EXPECT_EQ(app->GetJobs()->GetCurrentJob(), nullptr);
    // A field narrower than a stage step starts nothing either.
    scanner.SetZUseMode(marked);
    EXPECT_EQ(map.StartTileScan(0.0, 1e-4, 0, 0, 0), 0);
}

TEST_F(TileScanPanelTest, AnEmptyStoreWarnsAndKeepsTheValuesInTheFallbackFileTheNextObjectReads) {
    {
        // The object is gone before the files are checked, so the single box below covers its
        // destruction too.
        CViewXYStageBioMap empty;
        empty.SetMergeOutputs(0, 1, 1);
        empty.SaveSettings();
    }
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, L"Saving Tile Scan.ini file failed!");
    EXPECT_FALSE(std::filesystem::exists(CalibrationFile("TileScan.ini")));
    ASSERT_EQ(std::filesystem::file_size(CalibrationFile("biomap.dat")), 36u);
    // Starting from -1, a value of 0 or 1 afterwards must have been written by the call.
    LONG topo = -1, proj = -1, raw = -1;
    CViewXYStageBioMap().GetMergeOutputs(topo, proj, raw);
    EXPECT_EQ(topo, 0);
    EXPECT_EQ(proj, 1);
    EXPECT_EQ(raw, 1);

    // A short fallback file keeps the defaults.
    std::ofstream(CalibrationFile("biomap.dat"), std::ios::binary | std::ios::trunc)
        << std::string(20, '\x65');
    // The file now has 20 bytes of 0x65, which is 101, so its first byte is the accepted one and
    // its length is not. The 1 for both outputs from the earlier file is gone and the defaults of
    // 0 apply.
    CViewXYStageBioMap().GetMergeOutputs(topo, proj, raw);
    EXPECT_EQ(proj, 0);
    EXPECT_EQ(raw, 0);
}

TEST_F(TileScanPanelTest, LeavingThePageStoresTheObjectivesRecordWhichTheNextObjectReads) {
    CViewXYStage* view = OpenTileScan();
    ASSERT_NE(view, nullptr);
    // The second click closes the page, and closing it saves. The store holds the objective's
    // record by then, so no warning appears, unlike with an empty store.
    Click(*view, CViewXYStage::kTileScanOptionId);
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(std::filesystem::exists(CalibrationFile("TileScan.ini")));
    CViewXYStageBioMap next;
    ASSERT_EQ(next.GetStore().GetRecords().size(), 1u);
    EXPECT_EQ(next.GetStore().GetRecords()[0].Ovx, 0.0f);
}

TEST_F(TileScanPanelTest, AFallbackFileThatCannotBeWrittenIsAnErrorNamingItAndThePanelShowsIt) {
    // A folder takes the file's name, so the file cannot be opened for writing. The entry inside
    // also keeps the folder from being removed as an empty one.
    std::filesystem::create_directories(CalibrationFile("biomap.dat") / "in-the-way");
    {
        CViewXYStageBioMap empty;
        try {
            empty.SaveSettings();
            // This line is reached only if saving did not throw, which would otherwise let the
            // test pass without checking anything.
            ADD_FAILURE() << "no error";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), E_CANNOTSAVEFILE);
            EXPECT_NE(error->GetText().Find(L"biomap.dat"), -1);
        }
    }
    // The panel's end saves as well: its error is shown, nothing escapes.
    std::filesystem::create_directories(CalibrationFile("TileScan.ini") / "in-the-way");
    CViewXYStage* view = OpenTileScan();
    ASSERT_NE(view, nullptr);
    // The pointer turns null when the panel is deleted, so the test can ask about it without
    // touching a destroyed object.
    const QPointer<CViewXYStage> closing(view);
    const size_t before = Shown().size();
    // A message without a stand closes the panel.
    CLPublisher::PublishNew(new TM_HW_CurrentMicroscopeStand(nullptr));
    queue->Drain();
    // The panel is deleted later through a posted event. No event loop runs in the test, so these
    // events are sent by hand; without this the panel would still exist at the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closing.isNull());
    // Both files are blocked now, so saving first warns about the ini file and then reports the
    // fallback file's error.
    ASSERT_EQ(Shown().size(), before + 2);
    EXPECT_EQ(Shown()[before].text, L"Saving Tile Scan.ini file failed!");
    EXPECT_NE(Shown().back().text.find(L"biomap.dat"), std::wstring::npos);
}

TEST_F(TileScanPanelTest, TheSheetAppliesTypedValuesOnlyThroughItsHandlersAndOnlyWhenTheyPass) {
    CViewXYStage* view = OpenTileScan();
    ASSERT_NE(view, nullptr);
    using Driver = platform::testing::DialogDriver;
    Driver dialogs;
    // Typed 10 and OK alone: the old overlap stands.
    dialogs.Next([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropSheetBioMapping&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), "Properties");
        EXPECT_EQ(sheet.GetPages()->count(), 3);
        EXPECT_EQ(sheet.GetPages()->tabText(1), "Cycles");
        Driver::Screenshot(dialog, PANELS_STAGE_ARTIFACT_DIR, "CPropSheetBioMapping.png");
        SetDialogItemValue(sheet.GetGeneralPage(), CPropPageBioMapping::kOverlapId, L"10");
        Driver::Click(dialog, IDOK);
    });
    Click(*view, CViewXYStage::kOptionsId);
    float overlapX = -1, overlapY = -1;
    view->GetBioMap()->GetOverlap(overlapX, overlapY);
    EXPECT_EQ(overlapX, 0.0f);
    EXPECT_EQ(overlapY, 0.0f);

    // With Apply both overlaps are 10; a count of 501 or -1 is refused and applies nothing.
    dialogs.Next([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropSheetBioMapping&>(dialog);
        CPropPageBioMapping& general = sheet.GetGeneralPage();
        SetDialogItemValue(general, CPropPageBioMapping::kOverlapId, L"10");
        // Apply's handler is what carries the typed overlap into the map, and the one value sets
        // both directions.
        qobject_cast<QPushButton*>(GetDlgItem(general, CPropPageBioMapping::kApplyId))->click();
        CPropPageBioMappingCycle& cycles = sheet.GetCyclesPage();
        SetDialogItemValue(cycles, CPropPageBioMappingCycle::kCountId, L"3");
        // The seconds are typed after the count of 3, so all three intervals get 30.
        SetDialogItemValue(cycles, CPropPageBioMappingCycle::kSecondsId, L"30");
        // Each refused count shows its own box, which makes the two expected below, and the count
        // of 3 stays in force.
        for (const wchar_t* refused : {L"501", L"-1"})
            SetDialogItemValue(cycles, CPropPageBioMappingCycle::kCountId, refused);
        Driver::Click(dialog, IDOK);
    });
    const size_t before = Shown().size();
    Click(*view, CViewXYStage::kOptionsId);
    view->GetBioMap()->GetOverlap(overlapX, overlapY);
    EXPECT_EQ(overlapX, 10.0f);
    EXPECT_EQ(overlapY, 10.0f);
    EXPECT_EQ(view->GetBioMap()->GetCycleCount(), 3);
    ASSERT_EQ(Shown().size(), before + 2);
    EXPECT_EQ(Shown().back().text, L"Please enter an integer between 1 and 500.");
    std::vector<STimeIntervals> intervals;
    // The sheet remains with the map after the dialog closes, so its intervals can still be read.
    ASSERT_NE(view->GetBioMap()->GetSheet(), nullptr);
    EXPECT_EQ(view->GetBioMap()->GetSheet()->GetCyclesPage().GetIntervals(intervals), 3);
    ASSERT_EQ(intervals.size(), 3u);
    EXPECT_EQ(intervals[2].Seconds, 30);
}

} // namespace
