/*
 * Drives the scanner model's bleach child on a simulated instrument: bleach points loaded from an
 * XML list become ROIs in the image on show and have to survive a change of the scan format. The
 * fixture stands in for the application and the active image window, so a test decides which image
 * the model sees. What a format change posts to the GUI queue is drained by hand before the
 * temporary file, the ROI positions and the model's flags are checked. The ROIs are held by the
 * global bleacher, so tear-down releases that instance too.
 */
#include "jobs/ModelBleach.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/Folders.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/FileText.h"
#include "roi/core/ROIContainer.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/BleachPointFiles.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::testing::ReadFileText;

// The active image window, showing an image of the test's size or none.
class CShownImage : public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return image.get(); }
    CModel* GetDocument() override { return nullptr; }

    std::unique_ptr<CNDMultiDimImage> image;
};

// The scanner model with its bleach child on the simulated instrument, a square xyt field of 512
// pixels zoomed in far enough to pan, and an active window showing a 512 x 512 image.
class ModelBleachTest : public SimulatedInstrumentTest, public CMirellApplicationFace {
protected:
    ModelBleachTest() : SimulatedInstrumentTest(u"jobs_tests") {}
    void SetUp() override {
        // Made the main queue before the base set-up and the engine start, so that what these post
        // lands in the queue the tests drain.
        platform::GuiQueue::SetMain(m_queue);
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 2; ++axis)
            AddGalvo(axis);
        Initialize();
        CScanND::GetInstance()->Initialize();
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(512, 512);
        Responder().SetZoom(800);
        CMirellApplicationFace::Set(this);
        Show(512, 512);
        jobs = CreateJobList();
        scanner = std::make_unique<CModelScanner>(*jobs);
        // Empties the queue of what the set-up itself caused; a test's first Drain then handles
        // the test's own changes.
        Drain();
        platform::testing::WriteFileText(
            Root() / "two.xml",
            BleachListXml(BleachPointXml("a", 25, 25, 1, 0) + BleachPointXml("b", 50, 75, 1, 0)));
    }
    // The model goes before the job list it was built on. The main queue is cleared last, so the
    // base tear-down still finds one.
    void TearDown() override {
        scanner.reset();
        DeleteJobList(jobs);
        CBleacher::ReleaseInstance();
        CMirellApplicationFace::Set(nullptr);
        CScanND::DestroyInstance();
        viewer.image.reset();
        SimulatedInstrumentTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    CModelImageViewerFace* GetActiveImageViewer() const override { return const_cast<CShownImage*>(&viewer); }

    CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }
    // The assignment destroys the former image, so a pointer taken from GetImage before this call
    // must not be used after it.
    void Show(uint32_t width, uint32_t height) {
        viewer.image = TargetImage({{NDKind::X, width}, {NDKind::Y, height}});
    }
    CModelBleach& Bleach() { return *scanner->GetBleachModel(); }
    // Handling one message may post another, so a single pass is not enough; it goes on until a
    // pass handles none.
    void Drain() {
        while (m_queue->Drain() > 0) {
        }
    }
    // Sets a square format and returns with the queue empty, so the caller can check the outcome
    // at once.
    void ChangeFormat(LONG size) {
        Responder().SetScanSize(size, size);
        Drain();
    }
    // A failed assertion in here leaves just this helper; the calling test goes on.
    void LoadTwoRois() { ASSERT_TRUE(Bleach().LoadBleachFile(CString((Root() / "two.xml").c_str()))); }
    std::filesystem::path TemporaryFile() const { return platform::RuntimeDir() / "tmpblch.xml"; }
    // The first contour's position of each bleach ROI.
    std::vector<std::pair<double, double>> Positions() {
        std::vector<std::pair<double, double>> positions;
        for (CROI* roi : *CBleacher::GetBleachRois()->GetROIs())
            positions.emplace_back(roi->GetVertex(0).x, roi->GetVertex(0).y);
        return positions;
    }

    CShownImage viewer;
    CModelJobs* jobs = nullptr;
    std::unique_ptr<CModelScanner> scanner;

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

TEST_F(ModelBleachTest, RoisFollowAFormatChangeThroughTheTemporaryFile) {
    LoadTwoRois();
    ASSERT_TRUE(CBleacher::CanBleach());
    // The list gives positions in percent of the image: 25 percent of 512 pixels is 128, 50
    // percent is 256 and 75 percent is 384.
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{128, 128}, {256, 384}}));
    EXPECT_EQ(Bleach().GetTemporaryFile().Str(), TemporaryFile().wstring());

    ChangeFormat(1024);
    ASSERT_TRUE(std::filesystem::exists(TemporaryFile()));
    EXPECT_TRUE(Bleach().IsTemporaryFileWritten());
    const std::string written = ReadFileText(TemporaryFile());
    // Finding the second point shows that the list was written beyond its first entry.
    EXPECT_NE(written.find("Name=\"b\""), std::string::npos) << written;
    // A second change keeps the file of the first size.
    ChangeFormat(256);
    EXPECT_EQ(ReadFileText(TemporaryFile()), written);

    // The scan format is 256 by now, while the window shows 1024 pixels. The restored ROIs follow
    // the image: 25 percent of 1024 is 256, where the scan format would have given 64.
    Show(1024, 1024);
    EXPECT_TRUE(Bleach().RestoreTemporaryBleachFile());
    EXPECT_FALSE(std::filesystem::exists(TemporaryFile()));
    EXPECT_FALSE(Bleach().IsTemporaryFileWritten());
    EXPECT_EQ(Positions(), (std::vector<std::pair<double, double>>{{256, 256}, {512, 768}}));
    // The first restore used up the file, so a second one finds nothing to read and answers false.
    EXPECT_FALSE(Bleach().RestoreTemporaryBleachFile());
}

TEST_F(ModelBleachTest, AFormatChangeWritesNothingWhenNoRoisCouldFollow) {
    struct SCase {
        const char* what;
        std::function<void()> arrange;
        // What CanBleach answers before the format change. It is true without any ROI, so it
        // speaks of the scan settings and not of whether there is something to bleach.
        bool canBleach;
    };
    const SCase cases[] = {
        {"no bleach ROIs", [] {}, true},
        {"ROI scan on",
         [&] {
             LoadTwoRois();
             Responder().GetRoiInterface().SetRoiScanFlag(true);
             Responder().GetRoiInterface().EnableRoiScan(true);
         },
         false},
        {"an xt scan",
         [&] {
             LoadTwoRois();
             Responder().SetScanMode(L"xt", true);
         },
         false},
    };
    for (const SCase& c : cases) {
        // ROIs loaded by the previous case would otherwise still be there.
        CBleacher::DeleteBleachRois();
        c.arrange();
        EXPECT_EQ(CBleacher::CanBleach(), c.canBleach) << c.what;
        ChangeFormat(1024);
        EXPECT_FALSE(std::filesystem::exists(TemporaryFile())) << c.what;
        EXPECT_FALSE(Bleach().IsTemporaryFileWritten()) << c.what;
        // Undoes what the case arranged. The size returns to 512 as well, or setting 1024 in the
        // next case would change nothing.
        Responder().GetRoiInterface().EnableRoiScan(false);
        Responder().SetScanMode(L"xyt", true);
        ChangeFormat(512);
    }
}

TEST_F(ModelBleachTest, ALinkPlantedAtTheTemporaryNameIsReplacedNotFollowed) {
    LoadTwoRois();
    const std::filesystem::path target = Root() / "victim.txt";
    platform::testing::WriteFileText(target, "keep");
    // The link is in place before the format change writes to that name; a write that followed it
    // would overwrite "keep" in the target. This overload throws when the link cannot be made, so
    // the test cannot pass without one.
    std::filesystem::create_symlink(target, TemporaryFile());
    ChangeFormat(1024);
    EXPECT_EQ(ReadFileText(target), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(TemporaryFile()));
    EXPECT_NE(ReadFileText(TemporaryFile()).find("BleachPointList"), std::string::npos);
}

TEST_F(ModelBleachTest, TheDialogMembersAskTheUserInterfaceAndAnswerOne) {
    COpenRequests open;
    // S_FALSE is 1 and still passes SUCCEEDED, so the exact value is compared.
    EXPECT_EQ(Bleach().OpenDialog(), S_FALSE);
    EXPECT_EQ(Bleach().CloseDialog(), S_FALSE);
    EXPECT_EQ(open.requests, (std::vector<bool>{true, false}));
}

// The change codes of TM_SCN_RoiBleachModified that the configuration publishes, in order.
class CBleachChanges : public CLSubscriber {
public:
    // Delivered directly, the codes can be read right after the calls, without draining the queue.
    CBleachChanges() { Subscribe(typeid(TM_SCN_RoiBleachModified), kSubscribeDirect); }
    // The object lives on a test's stack; a message sent after its end must not reach it.
    ~CBleachChanges() override { Unsubscribe(typeid(TM_SCN_RoiBleachModified)); }
    // The container's own selection notices (code 0) left out.
    void OnMessage(CLSubscriptive* message) override {
        // The unchecked cast holds because the class subscribes to this one message type.
        if (const LONG code = static_cast<TM_SCN_RoiBleachModified*>(message)->GetKind(); code != 0)
            codes.push_back(code);
    }
    std::vector<LONG> codes;
};

TEST_F(ModelBleachTest, PointOperationsWorkOnTheBleachersPointsById) {
    LoadTwoRois();
    CBleachPointIdArray ids;
    ASSERT_EQ(Bleach().GetBleachPointIds(ids), 2);
    // Subscribed after the load, so the notices of loading are not among the codes.
    CBleachChanges changes;

    SBleachPointInfo info;
    // The id is the input here: it picks the point whose values fill the rest of the record.
    info.id = ids[1];
    ASSERT_TRUE(Bleach().GetBleachPoint(info));
    EXPECT_EQ(info.name.Str(), L"b");
    info.name = L"renamed";
    info.duration = 12;
    info.unit = 2;
    Bleach().SetBleachPoint(info);
    SBleachPointInfo back;
    back.id = ids[1];
    Bleach().GetBleachPoint(back);
    EXPECT_EQ(back.name.Str(), L"renamed");
    EXPECT_EQ(back.duration, 12);
    EXPECT_EQ(back.unit, 2);
    // A missing id leaves the record as it was.
    SBleachPointInfo missing;
    missing.id = 999;
    missing.name = L"kept";
    Bleach().GetBleachPoint(missing);
    EXPECT_EQ(missing.name.Str(), L"kept");

    Bleach().SelectBleachPoints({ids[1]});
    CBleachPointIdArray selected;
    EXPECT_TRUE(Bleach().GetSelectedBleachPoints(selected));
    EXPECT_EQ(selected, CBleachPointIdArray{ids[1]});

    EXPECT_FALSE(Bleach().IsBleachPointDefined(ids[0]));
    // Applying succeeds before the point is defined as well as after, so its result does not tell
    // the two states apart.
    EXPECT_TRUE(Bleach().ApplyBleachPoint(ids[0]));
    Bleach().DefineBleachPoints({ids[0]});
    EXPECT_TRUE(Bleach().IsBleachPointDefined(ids[0]));
    EXPECT_FALSE(Bleach().IsBleachPointDefined(ids[1]));
    EXPECT_TRUE(Bleach().ApplyBleachPoint(ids[0]));

    Bleach().RemoveBleachPoints({ids[0]});
    CBleachPointIdArray left;
    EXPECT_EQ(Bleach().GetBleachPointIds(left), 1);
    EXPECT_EQ(left, CBleachPointIdArray{ids[1]});
    Bleach().RemoveAllBleachPoints();
    left.clear();
    EXPECT_EQ(Bleach().GetBleachPointIds(left), 0);
    // The whole list is compared, so a missing, additional or reordered notice fails as well.
    EXPECT_EQ(changes.codes, (std::vector<LONG>{4, 5, 5, 6, 6}));
    EXPECT_TRUE(Bleach().HasImage());
}

TEST_F(ModelBleachTest, TheScannerModelHandsOutItsBleachChildAsBleacher) {
    ASSERT_NE(scanner->GetBleachModel(), nullptr);
    EXPECT_EQ(scanner->GetBleachModel()->GetParent(), scanner.get());
    Bleacher* bleacher = nullptr;
    ASSERT_EQ(Bleach().QueryInterface(IID_Bleacher, reinterpret_cast<void**>(&bleacher)), S_OK);
    // QueryInterface hands out a counted reference, which has to be given back.
    bleacher->Release();
}

} // namespace
