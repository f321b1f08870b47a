// The legend's scan-setting and hardware lines: made through the registered factory, shown in the main
// frame's docked legend on the simulated instrument and following the scan settings' messages, also those a
// worker publishes; their row rule; and the defaults while the models cannot be read.

#include "automation/core/AotfModelFace.h"
#include "panels/legend/HardwareEntries.h"
#include "panels/legend/PanelLegendFactory.h"
#include "panels/legend/ScanSettingEntries.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Filter.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/Objective.h"
#include "devices/logical/PhotoDiode.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveMessages.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "drivers/optics/DrvPmtSimulator.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LPublisher.h"
#include "imagemodel/DBLookUpTables.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "workspace/core/DescriptorSurface.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr UINT kScanMode = 36501, kFormat = 36502, kFrameAverage = 36503, kSections = 36504, kPeriod = 36506,
               kZoom = 36515, kBegin = 36517, kEnd = 36518, kDirection = 36520, kPosition = 36521,
               kLineAverage = 36537, kGain1 = 36620, kGain2 = 36621, kOffset1 = 36630, kOffset2 = 36631,
               kPhase = 36522, kPinhole = 36523, kRotation = 36525, kObjective = 36528, kStand = 36529,
               kStageX = 36530, kStageY = 36531, kAotf1 = 36600, kImageSize = 36519, kSpeed = 36524,
               kDimension1 = 36532, kDimension2 = 36533, kDimension3 = 36534, kVoxel = 36535, kMethod = 36516,
               kFilterWheel = 36650, kZWide = 36526, kPinholeAiry = 36527, kLaserDiode = 36536;
// A rotating filter wheel of this kind with the filters "Pol" and "Open" in its first slots.
constexpr LONG kWheelKind = 130;

SLegendEntrySpec Spec(const char* className, UINT id) {
    return {className, id, L"", true, false, true};
}

QString Cell(const CLegendeControl& legend, int row, int column) {
    const QTableWidgetItem* cell = legend.GetGrid()->item(row - 1, column - 1);
    return cell != nullptr ? cell->text() : QString();
}

TEST(LegendFactoryTest, TheScanSettingLinesAreMadeByTheRegisteredFactory) {
    ASSERT_EQ(CLegendEntryFactory::Get(), &CPanelLegendFactory::Instance());
    const CLegendEntryFactory& factory = *CLegendEntryFactory::Get();
    const auto made = [&](const char* className, UINT id) {
        return factory.CreateEntry(Spec(className, id));
    };
    EXPECT_NE(dynamic_cast<CEntryObjTPeriode*>(made("CEntryObjTPeriode", kPeriod).get()), nullptr);
    EXPECT_NE(dynamic_cast<CEntryObjEnd*>(made("CEntryObjEnd", kEnd).get()), nullptr);
    EXPECT_NE(dynamic_cast<CEntryObjAverageLine*>(made("CEntryObjAverageLine", kLineAverage).get()), nullptr);
    // The user's texts and the blank line stay the descriptor's own.
    EXPECT_EQ(made("CEntryObjUser", 36507), nullptr);
    EXPECT_EQ(made("CEntryObjNone", 36500), nullptr);
}

// Counts how often the line starts and stops listening.
class CountingEntry : public CEntryObjAverageFrame {
public:
    using CEntryObjAverageFrame::CEntryObjAverageFrame;
    void SubscribeMessages() override {
        ++subscribed;
        CEntryObjAverageFrame::SubscribeMessages();
    }
    void UnsubscribeMessages() override {
        ++unsubscribed;
        CEntryObjAverageFrame::UnsubscribeMessages();
    }
    int subscribed = 0, unsubscribed = 0;
};

TEST(LegendEntryRowTest, ANewLineIsHiddenAndListensOnceWhileShown) {
    CountingEntry entry(Spec("CEntryObjAverageFrame", kFrameAverage));
    EXPECT_EQ(entry.GetRow(), -1);
    EXPECT_TRUE(entry.IsAvailable());
    EXPECT_EQ(entry.GetSubscriptionCount(), 0);
    entry.SetLegendRow(3);
    entry.SetLegendRow(5);
    EXPECT_EQ(entry.subscribed, 1);
    EXPECT_EQ(entry.GetSubscriptionCount(), 1);
    entry.SetLegendRow(-1);
    EXPECT_EQ(entry.unsubscribed, 1);
    entry.SetLegendRow(-1);
    EXPECT_EQ(entry.unsubscribed, 1);
    EXPECT_EQ(entry.GetSubscriptionCount(), 0);
    EXPECT_EQ(entry.subscribed, 1);
}

// Without a scanner model every read fails: the lines show their defaults and a message that makes a
// line read the models leaves its row as it was.
TEST(LegendEntryDefaultsTest, LinesWhoseReadFailsShowTheirDefaults) {
    platform::testing::EnsureWidgetsApplication();
    LegendEntries entries;
    for (const auto& [className, id] :
         std::initializer_list<std::pair<const char*, UINT>>{{"CEntryObjScanSize", kFormat},
                                                             {"CEntryObjAverageFrame", kFrameAverage},
                                                             {"CEntryObjBegin", kBegin},
                                                             {"CEntryObjZoom", kZoom},
                                                             {"CEntryObjTPeriode", kPeriod},
                                                             {"CEntryObjScanMode", kScanMode},
                                                             {"CEntryObjDetUnit", kGain1},
                                                             {"CEntryObjDetUnitOffset", kOffset1},
                                                             {"CEntryObjPhase", kPhase},
                                                             {"CEntryObjPinhole", kPinhole},
                                                             {"CEntryScanFieldRotation", kRotation},
                                                             {"CEntryObjLaserDiode", kLaserDiode}})
        entries.push_back(CPanelLegendFactory::Instance().CreateEntry(Spec(className, id)));
    CLegendeControl legend;
    legend.SetEntryTable(&entries);
    SLegendSelection selection;
    // An id no catalogue line has is dropped and the rows close up.
    selection.ids = {kFormat, kFrameAverage, 99999,  kBegin,   kZoom,     kPeriod,    kScanMode,
                     kGain1,  kOffset1,      kPhase, kPinhole, kRotation, kLaserDiode};
    legend.SetSelection(selection);
    ASSERT_EQ(legend.GetGrid()->rowCount(), 12);
    EXPECT_EQ(Cell(legend, 1, 2), "0 * 0");
    EXPECT_EQ(Cell(legend, 2, 2), "-");
    EXPECT_EQ(Cell(legend, 3, 2), "-");
    EXPECT_EQ(Cell(legend, 3, 3), "-");
    EXPECT_EQ(Cell(legend, 4, 2), "-");
    EXPECT_EQ(Cell(legend, 5, 2), "-");
    EXPECT_EQ(Cell(legend, 5, 3), "");
    EXPECT_EQ(Cell(legend, 6, 2), "");
    // Outside the detection-unit list the gain writes nothing and the offset its defaults; the phase of
    // a hardware without a scan control unit has no unit; without a pinhole there is nothing to report.
    EXPECT_EQ(Cell(legend, 7, 2), "");
    EXPECT_EQ(Cell(legend, 8, 2), "-");
    EXPECT_EQ(Cell(legend, 8, 3), "-");
    EXPECT_EQ(Cell(legend, 9, 2), "0.00 ");
    EXPECT_EQ(Cell(legend, 9, 3), "?");
    EXPECT_EQ(Cell(legend, 10, 2), "-");
    EXPECT_EQ(Cell(legend, 10, 3), "dig.");
    // Like the phase, the laser power of a hardware without a scan control unit: 0 and no unit.
    EXPECT_EQ(Cell(legend, 12, 2), "   0.00 ");
    EXPECT_EQ(Cell(legend, 12, 3), "?");
    // No rotator: the defaults after a refresh, and its message writes nothing.
    EXPECT_EQ(Cell(legend, 11, 2), "-");
    EXPECT_EQ(Cell(legend, 11, 3), "-");
    legend.SetValueText(11, L"kept");
    TM_HW_Rotator turned;
    dynamic_cast<CEntryObj&>(*entries[10]).OnMessage(&turned);
    EXPECT_EQ(Cell(legend, 11, 2), "kept");
    TM_SCN_ScanMode mode(SScanModes(L"xyt", {}));
    EXPECT_NO_THROW(dynamic_cast<CEntryObj&>(*entries[4]).OnMessage(&mode));
    EXPECT_EQ(Cell(legend, 5, 2), "-");
    for (const auto& entry : entries)
        entry->SetRow(-1);
}

// Before an instrument is set up the extent lines show "-" in every cell they write; the voxel line
// keeps its caption.
TEST(LegendEntryDefaultsTest, TheExtentAndSpeedLinesWithoutAnInstrument) {
    platform::testing::EnsureWidgetsApplication();
    LegendEntries entries;
    for (const auto& [className, id] :
         std::initializer_list<std::pair<const char*, UINT>>{{"CEntryObjImageSize", kImageSize},
                                                             {"CEntryObjScanSpeed", kSpeed},
                                                             {"CEntryObj_1_Dimenstion", kDimension1},
                                                             {"CEntryObj_3_Dimenstion", kDimension3},
                                                             {"CEntryObj_VoxelSize", kVoxel}})
        entries.push_back(CPanelLegendFactory::Instance().CreateEntry(Spec(className, id)));
    CLegendeControl legend;
    legend.SetEntryTable(&entries);
    SLegendSelection selection;
    selection.ids = {kImageSize, kSpeed, kDimension1, kDimension3, kVoxel};
    legend.SetSelection(selection);
    ASSERT_EQ(legend.GetGrid()->rowCount(), 5);
    EXPECT_EQ(Cell(legend, 1, 2), "-");
    EXPECT_EQ(Cell(legend, 2, 2), "-");
    for (int row : {3, 4})
        for (int column : {1, 2, 3})
            EXPECT_EQ(Cell(legend, row, column), "-") << row << " " << column;
    EXPECT_EQ(Cell(legend, 5, 1), "Voxel-Size");
    EXPECT_EQ(Cell(legend, 5, 2), "-");
    EXPECT_EQ(Cell(legend, 5, 3), "-");
    // A speed message needs the scanner: the failed read leaves the row.
    legend.SetValueText(2, L"kept");
    TM_HW_Speed speed;
    EXPECT_NO_THROW(dynamic_cast<CEntryObj&>(*entries[1]).OnMessage(&speed));
    EXPECT_EQ(Cell(legend, 2, 2), "kept");
    for (const auto& entry : entries)
        entry->SetRow(-1);
}

// A microscope model without a stand: no objective, an empty stand name, no stage to read and the
// z-wide position of no drive, 0; no pinhole to give Airy units.
TEST(LegendEntryDefaultsTest, TheStandLinesWithoutAStand) {
    platform::testing::EnsureWidgetsApplication();
    // The program's root, whose microscope model has no stand here.
    ASSERT_NE(CModelApplication::GetInstance(), nullptr);
    LegendEntries entries;
    for (const auto& [className, id] :
         std::initializer_list<std::pair<const char*, UINT>>{{"CEntryObjObjective", kObjective},
                                                             {"CEntryObjMicroscopeStand", kStand},
                                                             {"CEntryObjStageXPosition", kStageX},
                                                             {"CEntryObjStageYPosition", kStageY},
                                                             {"CEntryZWidePosition", kZWide},
                                                             {"CEntryObjPinholeAiry", kPinholeAiry}})
        entries.push_back(CPanelLegendFactory::Instance().CreateEntry(Spec(className, id)));
    CLegendeControl legend;
    legend.SetEntryTable(&entries);
    SLegendSelection selection;
    selection.ids = {kObjective, kStand, kStageX, kStageY, kZWide, kPinholeAiry};
    legend.SetSelection(selection);
    ASSERT_EQ(legend.GetGrid()->rowCount(), 6);
    EXPECT_EQ(Cell(legend, 6, 2), "-");
    EXPECT_EQ(Cell(legend, 6, 3), "airy");
    EXPECT_EQ(Cell(legend, 5, 2), "0.00 ");
    EXPECT_EQ(Cell(legend, 5, 3), "\u00b5m");
    EXPECT_EQ(Cell(legend, 1, 2), "-");
    EXPECT_EQ(Cell(legend, 2, 2), "");
    for (int row : {3, 4}) {
        EXPECT_EQ(Cell(legend, row, 2), "-") << row;
        EXPECT_EQ(Cell(legend, row, 3), "-") << row;
    }
    for (const auto& entry : entries)
        entry->SetRow(-1);
}

class LegendOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    LegendOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        CDrvAotfSimulator* visible = AddAotf(10);
        visible->put_LaserLineOf(0, 488);
        visible->put_PhysicalChannelOf(0, 0);
        auto* motor = Add<CTestRotatingWheelMotor>(root);
        motor->m_kind = kWheelKind;
        wheel = Add<CFilterWheel>(scanCtrl);
        wheel->SetFilterWheelType(kWheelKind);
        wheel->SetPhysicalDevice(motor);
        wheel->SetName(L"Polarizer");
        // The motor's six positions: the two filters, then empty slots.
        for (const wchar_t* name : {L"Pol", L"Open"}) {
            auto* filter = Add<CFilter>(root);
            filter->put_Simple(1);
            filter->SetName(name);
            Add<CFilterSlot>(wheel)->SetEntry(filter);
        }
        for (int slot = 2; slot < 6; ++slot)
            Add<CFilterSlot>(wheel);
        // The scan controller simulator's photo diode.
        Add<CPhotoDiode>(scanCtrl)->SetPhysicalDevice(controller);
        // The lambda modes' detector.
        AddSpectrophotometer({1});
        platform::GuiQueue::SetMain(queue);
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
        frame = ShownMainFrame(Root());
        ASSERT_NE(frame, nullptr);
        descriptor = frame->GetDescriptorSurface()->FindDockLegendDescriptor();
        ASSERT_NE(descriptor, nullptr);
        legend = descriptor->GetLegend();
        ASSERT_NE(legend, nullptr);
        if (!descriptor->IsWindowVisible())
            frame->OnCommand(CFrameMain::kCommandHardwareLegend);
        SLegendSelection selection;
        selection.ids = {kScanMode,   kFormat,  kFrameAverage, kLineAverage, kSections,   kPeriod,
                         kZoom,       kBegin,   kEnd,          kDirection,   kPosition,   kGain1,
                         kGain2,      kOffset1, kOffset2,      kPhase,       kPinhole,    kStageX,
                         kStageY,     kAotf1,   kImageSize,    kSpeed,       kDimension1, kDimension2,
                         kDimension3, kVoxel,   kMethod,       kFilterWheel, kZWide,      kLaserDiode};
        legend->SetSelection(selection);
    }
    void TearDown() override {
        if (frame)
            frame->OnClose();
        frame.reset();
        CCommandManager::SetTableRows({});
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    int RowOf(UINT id) const {
        const auto& shown = legend->GetDisplayedEntries();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->GetId() == id)
                return int(i) + 1;
        return -1;
    }
    QString Value(UINT id) const { return Cell(*legend, RowOf(id), 2); }
    QString Unit(UINT id) const { return Cell(*legend, RowOf(id), 3); }
    // Returns once the GUI thread has taken the worker's message for every receiver.
    static void PublishFromWorker(const std::function<void()>& publish) {
        std::atomic<bool> published = false;
        std::thread worker([&] {
            publish();
            published = true;
        });
        EXPECT_TRUE(platform::DeliverMessagesUntil([&] { return published.load(); }, 5s));
        worker.join();
    }
    // Delivers what the bus queued for the GUI thread until the line shows the value.
    bool Shows(UINT id, const QString& value) {
        return platform::DeliverMessagesUntil([&] { return Value(id) == value; }, 5s);
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    std::unique_ptr<CFrameMain> frame;
    CDescriptorDockLegende* descriptor = nullptr;
    CLegendeControl* legend = nullptr;
    CFilterWheel* wheel = nullptr;
};

TEST_F(LegendOnInstrumentTest, TheDockedLegendShowsTheScanSettingsAndFollowsTheirChanges) {
    CModelScanner& scanner = *app->GetScanner();
    LONG x = 0, y = 0;
    scanner.GetScanFormat(x, y);
    EXPECT_EQ(Value(kFormat), QString("%1 * %2").arg(x).arg(y));
    EXPECT_EQ(Value(kScanMode), QString::fromStdWString(scanner.GetScanMode().Str()));
    EXPECT_EQ(Value(kFrameAverage), QString::number(scanner.GetFrameAverage()));
    EXPECT_EQ(Value(kZoom), QString::asprintf("%.2f", scanner.GetZoomValue(scanner.GetZoom())));
    EXPECT_EQ(Unit(kPeriod), "h:min:s:ms");
    EXPECT_EQ(Value(kBegin), "-");
    EXPECT_EQ(Unit(kBegin), "-");
    EXPECT_EQ(Cell(*legend, RowOf(kFormat), 1), "Format");
    const CValueFormatHelper micrometres;
    const SConvertedValue position = micrometres.ConvertLength(
        scanner.GetZPosition(scanner.QueryZPositioner()), scanner.GetZPositionUnit(), L"\u00b5m");
    EXPECT_EQ(Value(kPosition), QString::asprintf("%.2f ", position.value));
    EXPECT_EQ(Unit(kPosition), "\u00b5m");

    scanner.SetScanFormat(256, 256);
    EXPECT_TRUE(Shows(kFormat, "256 * 256"));
    scanner.SetFrameAverage(3);
    EXPECT_TRUE(Shows(kFrameAverage, "3"));

    frame->resize(1000, 700);
    QDir().mkpath(PANELS_LEGEND_ARTIFACT_DIR);
    frame->grab().save(QString(PANELS_LEGEND_ARTIFACT_DIR) + "/hardware-legend.png");
}

TEST_F(LegendOnInstrumentTest, MessagesFromAnyThreadFormatTheirLines) {
    SYSTEMTIME period{};
    period.wSecond = 2;
    period.wMilliseconds = 500;
    struct SCase {
        std::function<void()> publish;
        UINT id;
        QString value, unit;
    };
    const std::vector<SCase> cases = {
        {[] { CLPublisher::PublishNew(new TM_SCN_ScanFormat(512, 512)); }, kFormat, "512 * 512", ""},
        {[] { CLPublisher::PublishNew(new TM_SCN_Begin(true, 7, 0.000125)); }, kBegin, "125.00 ", "\u00b5m"},
        {[] { CLPublisher::PublishNew(new TM_SCN_End(false, 7, 0.000125, false)); }, kEnd, "125.00 ",
         "\u00b5m"},
        {[] { CLPublisher::PublishNew(new TM_SCN_ZoomDev(0, 1.0)); }, kZoom, "1.00", ""},
        {[] { CLPublisher::PublishNew(new TM_SCN_AverageLine(4)); }, kLineAverage, "4", ""},
        {[] { CLPublisher::PublishNew(new TM_SCN_SectionsCount(12)); }, kSections, "12", ""},
        {[] { CLPublisher::PublishNew(new TM_SCN_Bidirectional(2)); }, kDirection, "bidirectional", ""},
        {[] { CLPublisher::PublishNew(new TM_SCN_Bidirectional(3)); }, kDirection, "", ""},
        {[] { CLPublisher::PublishNew(new TM_SCN_ScanMode(SScanModes(L"xzy", {}))); }, kScanMode, "xzy", ""},
        {[] {
             auto* moved = new TM_HW_ZDrivePosition;
             moved->SetMode(TM_HW_ZDrivePosition::kLogicalDriveMode);
             moved->SetPosition(0.000125);
             CLPublisher::PublishNew(moved);
         },
         kZWide, "125.00 ", "\u00b5m"},
        // A driver's own report leaves the logical drive's position.
        {[] {
             auto* moved = new TM_HW_ZDrivePosition;
             moved->SetPosition(0.0003);
             CLPublisher::PublishNew(moved);
         },
         kZWide, "125.00 ", "\u00b5m"},
        // A poll gives the fifth length with the flag set, else the sixth, in the record's unit.
        {[] {
             auto* polled = new TM_HW_MicZPosChanged;
             polled->info.flags[0] = 1;
             polled->info.lengths = {0, 0, 0, 0, 50.0, 70.0};
             polled->info.unit = L"\u00b5m";
             CLPublisher::PublishNew(polled);
         },
         kZWide, "50.00 ", "\u00b5m"},
        {[] {
             auto* polled = new TM_HW_MicZPosChanged;
             polled->info.lengths = {0, 0, 0, 0, 50.0, 0.00007};
             polled->info.unit = L"m";
             CLPublisher::PublishNew(polled);
         },
         kZWide, "70.00 ", "\u00b5m"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        PublishFromWorker(c.publish);
        EXPECT_EQ(Value(c.id), c.value);
        if (!c.unit.isEmpty()) {
            EXPECT_EQ(Unit(c.id), c.unit);
        }
    }
    // The end line takes no begin message, though the end message is one.
    const QString end = Value(kEnd);
    TM_SCN_Begin begin(true, 7, 0.0003);
    dynamic_cast<CEntryObj*>(legend->FindEntry(kEnd))->OnMessage(&begin);
    EXPECT_EQ(Value(kEnd), end);
    EXPECT_NE(end, "300.00 ");

    // The period shows only in a mode with a time dimension; the refresh shows it whatever the mode.
    app->GetScanner()->SetScanMode(L"xyzt");
    CLPublisher::PublishNew(new TM_SCN_TPeriode(period, 10));
    EXPECT_TRUE(Shows(kPeriod, "10 x 0:0:2:500"));
    EXPECT_EQ(Unit(kPeriod), "h:min:s:ms");
    app->GetScanner()->SetScanMode(L"xyz");
    EXPECT_TRUE(Shows(kPeriod, "-"));
    EXPECT_EQ(Unit(kPeriod), "");
    legend->GetRefreshButton()->click();
    EXPECT_EQ(Unit(kPeriod), "h:min:s:ms");
}

// The Sections line counts the series the mode scans: the stack's sections, else the lambda series'
// bands, "-" in a mode with neither; a new mode shows it, and so does the legend's Refresh, also after a
// stack's count that the mode does not scan.
TEST_F(LegendOnInstrumentTest, TheSectionsLineCountsTheSeriesOfTheScanMode) {
    CModelScanner& scanner = *app->GetScanner();
    scanner.SetScanMode(L"xy\u03bb");
    scanner.SetLambdaSections(3);
    scanner.SetScanMode(L"xyz");
    const QString stack = QString::number(scanner.GetSections());
    ASSERT_NE(stack, "3");
    const struct {
        const wchar_t* mode;
        QString sections;
    } modes[] = {{L"xyt", "-"},       {L"xy\u03bb", "3"}, {L"xyz", stack}, {L"xy\u03bbz", stack},
                 {L"xy\u03bbt", "3"}, {L"xyzt", stack},   {L"xzy", stack}, {L"xz\u03bb", "3"},
                 {L"xzt", "-"},       {L"xt", "-"}};
    for (const auto& [mode, sections] : modes) {
        SCOPED_TRACE(QString::fromWCharArray(mode).toStdString());
        scanner.SetScanMode(mode);
        ASSERT_EQ(scanner.GetScanMode(), CString(mode));
        EXPECT_TRUE(Shows(kSections, sections)) << Value(kSections).toStdString();
        PublishFromWorker([] { CLPublisher::PublishNew(new TM_SCN_SectionsCount(12)); });
        EXPECT_EQ(Value(kSections).toStdString(), sections == stack ? "12" : sections.toStdString());
        legend->GetRefreshButton()->click();
        EXPECT_EQ(Value(kSections).toStdString(), sections.toStdString());
    }
}

// The stage lines follow the stage's messages; the AOTF line shows its line's intensity and wavelength.
TEST_F(LegendOnInstrumentTest, TheStageAndLaserLinesFollowTheirMessages) {
    std::thread worker([] { CLPublisher::PublishNew(new TM_HW_StagePosition(0.0123, 0.0004, 0.0, 0)); });
    EXPECT_TRUE(Shows(kStageX, "12300.00 "));
    EXPECT_TRUE(Shows(kStageY, "400.00 "));
    worker.join();
    EXPECT_EQ(Unit(kStageX), "\u00b5m");

    CAotfModelFace* aotf = app->GetHardware()->FindAotfModel(10);
    ASSERT_NE(aotf, nullptr);
    ASSERT_GE(RowOf(kAotf1), 1);
    EXPECT_EQ(Cell(*legend, RowOf(kAotf1), 1).endsWith(" Ch1"), true);
    const auto expected = [&] {
        return QString::asprintf("%1.f", aotf->DevToPhysicalIntensity(aotf->GetLaserLineIntensity(0, 0))) +
               QString::fromStdWString(aotf->GetIntensityUnit().Str()) +
               QString("  %1").arg(aotf->GetLaserLineWavelength(0));
    };
    EXPECT_EQ(Value(kAotf1), expected());
    EXPECT_EQ(Unit(kAotf1), QString::fromStdWString(aotf->GetWavelengthUnit().Str()));
    aotf->SetLaserLineIntensity(0, aotf->PhysicalToDevIntensity(25.0), true, 0);
    EXPECT_TRUE(Shows(kAotf1, expected()));
    EXPECT_TRUE(Value(kAotf1).startsWith("25"));
    EXPECT_TRUE(Value(kAotf1).endsWith("  488"));
}

// The photo diode's reading with two decimals, read again on each of its messages from any thread.
TEST_F(LegendOnInstrumentTest, TheLaserPowerLineReadsThePhotoDiodeOnItsMessage) {
    ASSERT_GE(RowOf(kLaserDiode), 1);
    EXPECT_EQ(Cell(*legend, RowOf(kLaserDiode), 1), "Laserpower");
    EXPECT_EQ(Unit(kLaserDiode), "%");
    const QString first = Value(kLaserDiode);
    bool number = false;
    const double reading = first.toDouble(&number);
    ASSERT_TRUE(number) << first.toStdString();
    EXPECT_EQ(first, QString::asprintf("%7.2f ", reading));
    // The simulator's diode counts up by one on each read.
    PublishFromWorker([] { CLPublisher::PublishNew(new TM_HW_LaserDiode); });
    EXPECT_TRUE(Shows(kLaserDiode, QString::asprintf("%7.2f ", reading + 1.0)))
        << Value(kLaserDiode).toStdString();
    EXPECT_EQ(Unit(kLaserDiode), "%");
}

// The detection channels' gain and offset lines come from the instrument; each follows its own channel.
TEST_F(LegendOnInstrumentTest, TheHardwareLinesShowTheDetectorsPhaseAndPinhole) {
    CModelSignal& signal = *app->GetHardware()->GetSignal();
    for (const auto& [id, channel] : std::initializer_list<std::pair<UINT, LONG>>{{kGain1, 1}, {kGain2, 2}}) {
        ASSERT_GE(RowOf(id), 1) << id;
        EXPECT_EQ(Cell(*legend, RowOf(id), 1),
                  "Gain " + QString::fromStdWString(signal.GetDetectionUnitName(channel).Str()));
        EXPECT_EQ(Value(id), QString::asprintf("%1.f", signal.HighVoltageToPhysical(
                                                           signal.GetDetectorGain(channel), channel)));
        EXPECT_EQ(Unit(id), QString::fromStdWString(signal.GetHighVoltageUnit(channel).Str()));
    }
    const LONG range = signal.GetVideoOffsetDevMax(1) - signal.GetVideoOffsetDevMin(1);
    ASSERT_NE(range, 0);
    EXPECT_EQ(Value(kOffset1), QString::asprintf("%1.f", signal.GetDetectorOffset(1) * 100.0 / range));
    EXPECT_EQ(Unit(kOffset1), QString::fromStdWString(signal.GetDetectorOffsetUnit(1).Str()));
    const CModelHardware& hardware = *app->GetHardware();
    EXPECT_EQ(Value(kPhase), QString::asprintf("%.2f ", hardware.PhaseToUnits(hardware.GetPhaseDev())));
    EXPECT_EQ(Unit(kPhase), QString::fromStdWString(hardware.GetPhaseUnit().Str()));
    // No pinhole on this instrument: the defaults, and no message box.
    EXPECT_EQ(Value(kPinhole), "-");
    EXPECT_EQ(Unit(kPinhole), "dig.");
    EXPECT_TRUE(boxes.Shown().empty());

    // A gain change of channel 2 leaves channel 1's row alone.
    const QString gain1 = Value(kGain1);
    const LONG raw = (signal.GetHighVoltageDevMin(2) + signal.GetHighVoltageDevMax(2)) / 2;
    signal.SetDetectorGain(raw, 2, true);
    const QString expected = QString::asprintf("%1.f", signal.HighVoltageToPhysical(raw, 2));
    EXPECT_TRUE(Shows(kGain2, expected));
    EXPECT_EQ(Value(kGain1), gain1);
    const LONG offset = signal.GetVideoOffsetDevMin(1) + range / 2;
    signal.SetDetectorOffset(offset, 1, true);
    EXPECT_TRUE(Shows(kOffset1, QString::asprintf("%1.f", offset * 100.0 / range)));

    // A unit whose driver gives the offset no range shows no percentage.
    auto* pmt = dynamic_cast<CDrvPmtSimulator*>(GetDetectionUnit(2)->GetPhysicalDevice());
    ASSERT_NE(pmt, nullptr);
    pmt->put_VideoOffsetDevMax(signal.GetVideoOffsetDevMin(2));
    legend->GetRefreshButton()->click();
    EXPECT_EQ(Value(kOffset2), "-");
    EXPECT_EQ(Value(kOffset1), QString::asprintf("%1.f", offset * 100.0 / range));

    frame->resize(1000, 800);
    QDir().mkpath(PANELS_LEGEND_ARTIFACT_DIR);
    frame->grab().save(QString(PANELS_LEGEND_ARTIFACT_DIR) + "/hardware-legend-detectors.png");
}

TEST_F(LegendOnInstrumentTest, TheExtentLinesShowTheImageAndVoxelSizesWithUnits) {
    CModelScanner& scanner = *app->GetScanner();
    const auto caption = [&](UINT id) { return Cell(*legend, RowOf(id), 1); };
    // The scan settings announce the new mode's extents; each extent is captioned with its own dimension.
    scanner.SetScanMode(L"xyzt");
    EXPECT_TRUE(platform::DeliverMessagesUntil([&] { return caption(kDimension3) == "Image Dim. z"; }, 5s));
    EXPECT_EQ(caption(kDimension1), "Image Dim. x");
    EXPECT_EQ(caption(kDimension2), "Image Dim. y");
    EXPECT_EQ(caption(kImageSize), "Image Dim.");
    EXPECT_EQ(Unit(kDimension1), "mm");
    // The joined line shows each extent as its own line does.
    QStringList extents;
    for (UINT id : {kDimension1, kDimension2, kDimension3})
        extents << Value(id) + " " + Unit(id);
    EXPECT_EQ(Value(kImageSize), extents.join(" x "));
    EXPECT_TRUE(Unit(kImageSize).isEmpty());

    // Without a z extent the voxel has two sizes; both in micrometres.
    EXPECT_EQ(caption(kVoxel), "Voxel-Size");
    EXPECT_EQ(Unit(kVoxel), "\u00b5mx\u00b5m");
    EXPECT_EQ(Value(kVoxel).count(" x"), 1);

    // The speed line shows the speed with its unit, as the speed panel lists it, and follows a change,
    // also to a speed between the listed ones.
    const auto withUnit = [&](LONG speed) {
        return QString::number(speed) + u' ' + QString::fromStdWString(scanner.GetScanSpeedUnit().Str());
    };
    CDiscreteSpeedArray speeds;
    scanner.GetScanSpeeds(speeds);
    ASSERT_GE(speeds.size(), 2u);
    const LONG index = FindSpeed(speeds, scanner.GetScanSpeed());
    ASSERT_GE(index, 0);
    EXPECT_EQ(Value(kSpeed), withUnit(speeds[size_t(index)].id));
    const CDiscreteSpeed& other = speeds[index == 0 ? 1 : 0];
    scanner.SetScanSpeed(other.id);
    EXPECT_TRUE(Shows(kSpeed, withUnit(other.id)));
    LONG between = other.id + 1;
    while (FindSpeed(speeds, between) >= 0)
        ++between;
    scanner.SetScanSpeed(between);
    ASSERT_EQ(scanner.GetScanSpeed(), between);
    EXPECT_TRUE(Shows(kSpeed, withUnit(between)));
    // The row drawn afresh shows the same.
    const int speedRow = RowOf(kSpeed);
    legend->SetValueText(speedRow, L"kept");
    dynamic_cast<CEntryObj&>(*legend->GetDisplayedEntries()[size_t(speedRow - 1)]).RefreshLegendRow();
    EXPECT_EQ(Value(kSpeed), withUnit(between));

    frame->resize(1000, 900);
    QDir().mkpath(PANELS_LEGEND_ARTIFACT_DIR);
    frame->grab().save(QString(PANELS_LEGEND_ARTIFACT_DIR) + "/hardware-legend-extents.png");
}

TEST_F(LegendOnInstrumentTest, TheFilterWheelAndMethodLinesFollowTheSettings) {
    ASSERT_GE(RowOf(kFilterWheel), 1);
    EXPECT_EQ(Cell(*legend, RowOf(kFilterWheel), 1), "Polarizer");
    EXPECT_EQ(Value(kFilterWheel), "Pol");
    // Another wheel's turn leaves the row; its own turn shows the filter now in the light path.
    app->GetHardware()->GetSettings()->SetFilter(kWheelKind, 1);
    legend->SetValueText(RowOf(kFilterWheel), L"kept");
    PublishFromWorker([] { CLPublisher::PublishNew(new TM_HW_FilterWheelTurned(kWheelKind + 1)); });
    EXPECT_EQ(Value(kFilterWheel), "kept");
    PublishFromWorker([] { CLPublisher::PublishNew(new TM_HW_FilterWheelTurned(kWheelKind)); });
    EXPECT_EQ(Value(kFilterWheel), "Open");

    app->GetHardware()->GetSettings()->SetSettingName(L"/data/settings/FITC Ratio.set");
    PublishFromWorker([] { CLPublisher::PublishNew(new TM_HW_FilterSettingChanged); });
    EXPECT_EQ(Value(kMethod), "FITC Ratio");
}

} // namespace
