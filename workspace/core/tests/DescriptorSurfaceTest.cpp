/*
 * Checks how CDescriptorSurface stores and loads a workspace, how it answers wait messages and new
 * models, and where two status bars end their parts. The layout tests push bytes through
 * SerializeWorkspace: Written stores a surface into memory, Read loads bytes into one, and
 * Workspace builds a head by hand so that one field at a time can be out of range. The fixture's
 * surface works on the fixture's CSurfaceData, so a load shows its effect there and in the
 * placement passed by reference. The model tests pair OnNewModel with OnRemoveModel, as the models
 * die before the surface does.
 */
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DescriptorMirellAnnotation.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"

#include "Applications/core/GloWait.h"
#include "automation/core/AnnotationViewerFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

constexpr LONG kDesktopRight = 1280;

std::vector<BYTE> Written(CDescriptorSurface& surface, SMainWindowPlacement placement) {
    platform::MemoryArchiveStream stream;
    {
        // The archive lives in a scope of its own and is closed there, so what it buffers has
        // reached the stream before Bytes is taken.
        CArchive archive(stream, CArchive::store);
        surface.SerializeWorkspace(archive, placement, kDesktopRight);
        archive.Close();
    }
    return stream.Bytes();
}

// The placement is the load's output: its move flag and rectangle tell whether the stored position
// is to be used. A load that fails leaves by the CLErrorPtr it throws.
void Read(CDescriptorSurface& surface, std::vector<BYTE> bytes, SMainWindowPlacement& placement) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    surface.SerializeWorkspace(archive, placement, kDesktopRight);
}

// A workspace of the version up to the bar count, with the rectangle and the window flags.
std::vector<BYTE> Workspace(WORD version, WORD barsVersion, DWORD minimized, RECT rect, DWORD bars) {
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        // The casts fix the width of each field: 2 + 2 for the versions, 4 + 4 for the flags, 16
        // for the rectangle and 4 for the count make 32 bytes.
        archive << version << barsVersion << minimized << DWORD(0) << LONG(rect.left) << LONG(rect.top)
                << LONG(rect.right) << LONG(rect.bottom) << bars;
        archive.Close();
    }
    return stream.Bytes();
}

class DescriptorSurfaceTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        // The message manager is one instance shared by the process; the errors a test raised go
        // with it before the next test starts.
        CLMessageManager::DestroyInstance();
        HermeticTest::TearDown();
    }
    // The code, source (the message manager keeps the file name of a source path) and line of the error
    // the bytes raise.
    void ExpectFormatError(std::vector<BYTE> bytes, const wchar_t* source, int line) {
        SMainWindowPlacement placement;
        try {
            Read(surface, std::move(bytes), placement);
            // Reached only if the load did not throw; without it, accepted bytes would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), 0x20005300u);
            EXPECT_EQ(error->GetFile(), CString(source));
            EXPECT_EQ(error->GetLine(), line);
        }
    }

    CSurfaceData data;
    CDescriptorSurface surface{&data};
};

// The rectangle is stored as four little-endian LONGs: 820 is 0x334 and gives 0x34, 3, 0, 0, and
// 630 is 0x276 and gives 0x76, 2, 0, 0.
TEST_F(DescriptorSurfaceTest, TheLayoutIsWrittenAsVersionSixAndReadBack) {
    data.SetUserName(L"Operator");
    SMainWindowPlacement placement;
    placement.rect = {20, 30, 820, 630};
    const std::vector<BYTE> bytes = Written(surface, placement);
    // Version, then the bar section: version, two flags, the rectangle, no bars; the hide pool.
    const std::vector<BYTE> head{6, 0,    1, 0, 0, 0,    0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0,
                                 0, 0x34, 3, 0, 0, 0x76, 2, 0, 0, 0, 0, 0, 0,  1, 0, 0, 0,  0, 0};
    // The surface data follows the head, so the stream must be longer; this also keeps the
    // iterator range below within the vector.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);

    // A second surface over fresh data does the reading, so the name found there can only come
    // from the bytes.
    CSurfaceData readData;
    CDescriptorSurface reader(&readData);
    SMainWindowPlacement read;
    Read(reader, bytes, read);
    EXPECT_EQ(readData.GetUserName(), CString(L"Operator"));
    EXPECT_TRUE(read.move);
    EXPECT_EQ(read.rect, placement.rect);
    EXPECT_FALSE(reader.IsMinimized());
}

TEST_F(DescriptorSurfaceTest, AMinimisedWindowWritesTheDefaultRectangleAndIsNotMovedWhenRead) {
    SMainWindowPlacement placement;
    placement.minimized = true;
    placement.rect = {1, 2, 3, 4};
    SMainWindowPlacement read;
    // The same surface writes and then reads. The rectangle 1, 2, 3, 4 must not turn up again,
    // since the default one is stored in its place.
    Read(surface, Written(surface, placement), read);
    EXPECT_TRUE(surface.IsMinimized());
    EXPECT_FALSE(read.move);
    EXPECT_EQ(read.rect, SMainWindowPlacement::kDefaultRect);
}

// The left edge equals kDesktopRight, 1280, so a window that starts exactly at the desktop's edge
// already counts as beyond it.
TEST_F(DescriptorSurfaceTest, ARectangleBeyondTheDesktopIsIgnored) {
    auto bytes = Workspace(6, 1, 0, {kDesktopRight, 0, kDesktopRight + 100, 100}, 0);
    // The rest: the hide pool and the surface data.
    CSurfaceData defaults;
    CDescriptorSurface writer(&defaults);
    const auto whole = Written(writer, {});
    // Skips the writer's own 32 bytes up to the bar count, as the hand-made head takes their
    // place; what is left completes a readable workspace.
    bytes.insert(bytes.end(), whole.begin() + 2 + 2 + 8 + 16 + 4, whole.end());
    SMainWindowPlacement read;
    Read(surface, bytes, read);
    EXPECT_FALSE(read.move);
}

TEST_F(DescriptorSurfaceTest, OldWorkspacesAreIgnoredAndUnreadableOnesFail) {
    data.SetUserName(L"Kept");
    for (WORD version : {WORD(1), WORD(2), WORD(3)}) {
        SMainWindowPlacement placement;
        // Two bytes suffice: for these versions the load stops after the version, touches neither
        // placement nor data, and raises nothing.
        Read(surface, {BYTE(version), 0}, placement);
        EXPECT_FALSE(placement.move);
        EXPECT_EQ(data.GetUserName(), CString(L"Kept"));
    }
    // The version is a little-endian WORD, so these bytes are 7, one above the version written; 0
    // fails at the same place.
    ExpectFormatError({7, 0}, L"DescriptorSurface", 524);
    ExpectFormatError({0, 0}, L"DescriptorSurface", 524);
    ExpectFormatError(Workspace(6, 2, 0, {}, 0), L"DescriptorSurface", 320);
    // A valid head followed by a hide pool whose version is 2 where 1 is written: the error then
    // comes from the pool and not from the surface.
    auto hidden = Workspace(6, 1, 0, {}, 0);
    for (BYTE byte : {2, 0, 0, 0, 0, 0})
        hidden.push_back(byte);
    ExpectFormatError(hidden, L"ButtonBarHidePool", 85);
    EXPECT_EQ(data.GetUserName(), CString(L"Kept"));
}

// The messages true, true, false, true, false reach the frame as begin, end, begin, end.
TEST_F(DescriptorSurfaceTest, WaitMessagesBlockOnceAndEndAtZero) {
    // Only the two wait calls matter here: they note 1 for a begin and 0 for an end, in order; the
    // rest does nothing.
    struct Frame : CUISupportFrame {
        QWidget* GetFrameWindow() override { return nullptr; }
        RECT GetFreeClientRect() override { return {}; }
        void RecalcLayout() override {}
        void BeginWait() override { calls.push_back(1); }
        void EndWait() override { calls.push_back(0); }
        void OnButtonPressed(UINT) override {}
        void OnGripperPressed(int, POINT) override {}
        std::vector<int> calls;
    } frame;
    // A surface of its own is needed, because the fixture's is made without a frame.
    CDescriptorSurface waiting(&data, &frame);
    for (bool wait : {true, true, false, true, false}) {
        TM_GLO_Wait message(wait);
        waiting.OnMessage(&message);
    }
    // The second begin is not nested: the first end already ends the wait.
    EXPECT_EQ(frame.calls, (std::vector<int>{1, 0, 1, 0}));
}

// For a width of 1000 the parts end 400, 350, 300, 200 and 20 before the right edge.
TEST(StatusBarPartsTest, TheMainBarsPartsEndAtFixedDistancesFromTheRight) {
    EXPECT_EQ(CEnhStatusBar::PartEdges(1000), (std::vector<int>{600, 650, 700, 800, 980}));
}

// The edges are counted back from the right reserve. For 0 to 859 the step is (859 - 153) / 7 =
// 100 and the last edge 859 - 53 = 806; the remainder of 6 falls to the first part, which ends at
// 806 - 7 * 100 = 106. For 0 to 145 the step is -8 / 7 = -1, so the edges run down from 99 to 92.
TEST(StatusBarPartsTest, ThePanelBoxBarStepsByASeventhOfTheRoomBetweenItsReserves) {
    struct Case {
        int left, right;
        std::vector<int> edges;
    };
    // Reserves: 90 + 10 on the left, 48 + 5 on the right.
    for (const Case& c :
         {Case{0, 853, {100, 200, 300, 400, 500, 600, 700, 800}},
          Case{0, 859, {106, 206, 306, 406, 506, 606, 706, 806}},
          Case{10, 863, {110, 210, 310, 410, 510, 610, 710, 810}},
          // Narrower than the reserves: the step goes negative, rounded toward zero.
          Case{0, 145, {99, 98, 97, 96, 95, 94, 93, 92}}, Case{0, 139, {100, 98, 96, 94, 92, 90, 88, 86}}})
        EXPECT_EQ(CPanelBoxBar::PartEdges(c.left, c.right), c.edges) << c.right;
}

} // namespace

namespace {

// A model that is also a viewer face gets a descriptor from OnNewModel, even with no image and no
// document.
class Viewer : public CModel, public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
};

// Viewer n stands n * 20 further, up to 500 for index 25; the 27th begins again at 0.
TEST_F(DescriptorSurfaceTest, EachNewViewerCascadesFurtherUntilTheLimitThenStartsAgain) {
    std::vector<std::unique_ptr<Viewer>> viewers(27);
    std::vector<int> offsets;
    for (auto& viewer : viewers) {
        viewer = std::make_unique<Viewer>();
        surface.OnNewModel(viewer.get());
        offsets.push_back(surface.FindViewer(viewer.get())->GetCascadeOffset());
    }
    EXPECT_EQ(offsets[1], 20);
    EXPECT_EQ(offsets[25], 500);
    EXPECT_EQ(offsets[26], 0);
    // The vector dies before the fixture's surface, so the models are taken out while they still
    // exist.
    for (auto& viewer : viewers)
        surface.OnRemoveModel(viewer.get());
}

class Page : public CModel, public CAnnotationViewerFace {
public:
    void ActivateView() override { ++activations; }
    int activations = 0;
};

TEST_F(DescriptorSurfaceTest, AnAnnotationPageGetsItsFrameFromTheAnnotationCreatorAndLosesItWithItsModel) {
    Page page;
    std::vector<CModel*> made;
    // The creator is static and this one refers to the local vector, so the previous creator is
    // kept and put back at the end.
    const auto previous =
        CDescriptorMirellAnnotation::SetFrameCreator([&](CDescriptorMirellAnnotation& descriptor) {
            made.push_back(descriptor.GetModel());
            return nullptr;
        });
    Viewer viewer;
    surface.OnNewModel(&viewer);
    surface.OnNewModel(&page);
    // Announcing the same page twice must not make a second frame: the creator is asked once.
    surface.OnNewModel(&page);
    EXPECT_EQ(made, std::vector<CModel*>{&page});
    auto* descriptor = dynamic_cast<CDescriptorMirellAnnotation*>(surface.FindWindowDescriptor(&page));
    // The viewer came first and stands at 0, so the page takes the next step.
    ASSERT_NE(descriptor, nullptr);
    // It cascades with the viewers.
    EXPECT_EQ(descriptor->GetCascadeOffset(), 20);
    surface.OnRemoveModel(&page);
    EXPECT_EQ(surface.FindWindowDescriptor(&page), nullptr);
    EXPECT_NE(surface.FindWindowDescriptor(&viewer), nullptr);
    surface.OnRemoveModel(&viewer);
    CDescriptorMirellAnnotation::SetFrameCreator(previous);
}

} // namespace
