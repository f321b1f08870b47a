// The workspace's viewer frames: made for each kind of window model, cascaded across the kinds,
// refreshed from their models on a GUI update, and the main window's answers to the bus messages.

#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/SurfaceData.h"

#include "Applications/core/GloWait.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/QuantificationViewerFace.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/QtTestApp.h"

#include <QMainWindow>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A model that also carries the image viewer face. The surface has to tell the window kinds apart
// by these faces, as a bare CModel is refused below. The frame creator of the fixture takes just
// the model's address, so null serves for image and document.
class Viewer : public CModel, public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
};

// Adds no members: its second base alone sets it apart from a plain CModel.
class Quantification : public CModel, public CQuantificationViewerFace {};

// A document frame that records its refreshes; the refresh of the failing model throws.
class Frame : public QWidget, public CDocumentFrameFace {
public:
    // Keeps a reference to the caller's list, so that list must outlive the frame. The failing
    // model is copied as a pointer here, which means a later change in the fixture does not reach
    // a frame already made.
    Frame(CModel* model, std::vector<CModel*>& refreshed, const CModel* failing)
        : m_model(model), m_refreshed(refreshed), m_failing(failing) {}
    bool CloseWithConfirmation() override { return true; }
    // Throws before it records, so the failing model never shows up in the refreshed list.
    void UpdateFromModel() override {
        if (m_model == m_failing)
            throw std::runtime_error("The frame's view is gone.");
        m_refreshed.push_back(m_model);
    }

private:
    CModel* m_model;
    std::vector<CModel*>& m_refreshed;
    const CModel* m_failing;
};

// The main window's side: what the surface asked of it, in order.
struct MainWindow : CUISupportFrame {
    // Null until a test fills the window member; the cases that need a parent for docked panels
    // make a QMainWindow first.
    QWidget* GetFrameWindow() override { return window.get(); }
    RECT GetFreeClientRect() override { return {}; }
    void RecalcLayout() override {}
    void BeginWait() override {}
    void EndWait() override {}
    void OnButtonPressed(UINT) override {}
    void OnGripperPressed(int, POINT) override {}
    void CloseProgressWindow() override { calls.emplace_back("close progress"); }
    void ShowMainWindow(bool show) override { calls.emplace_back(show ? "show main" : "hide main"); }
    void ShowHardwareTree() override { calls.emplace_back("show tree"); }
    void CloseHardwareTree() override { calls.emplace_back("close tree"); }
    void UpdateWindowMenu() override { calls.emplace_back("window menu"); }
    std::vector<std::string> calls;
    // The parent of the docked panels, where a test gives one.
    std::unique_ptr<QMainWindow> window;
};

// The bytes one record writes.
template <class Record> std::vector<BYTE> Written(Record&& record) {
    // The stream is declared outside the inner block so that it outlives the archive. The archive
    // is closed and destroyed before the bytes are read, so nothing is still held in its buffer.
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        record(archive);
        archive.Close();
    }
    return stream.Bytes();
}

class ViewerModes : public CPanelModeSource {
public:
    // Answers the changeable mode for the viewer kind and a fixed 5 for every other panel. A test
    // can thus hide the viewers by setting viewers to 0 without touching the other panels.
    int GetPanelMode(int kind) const override {
        return kind == CDescriptorSurface::kViewerPanelKind ? viewers : 5;
    }
    int viewers = 5;
};

class SurfaceViewerFramesTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // SetFrameCreator hands back the creator it replaces, which is kept to be put back in
        // TearDown. The lambdas capture this fixture, so they must not stay installed after it is
        // gone.
        m_viewerCreator = CDescriptorMirellViewer::SetFrameCreator(
            [this](CDescriptorMirellViewer& descriptor) { return MakeFrame(descriptor.GetModel()); });
        m_quantificationCreator = CDescriptorMirellQuantification::SetFrameCreator(
            [this](CDescriptorMirellQuantification& descriptor) { return MakeFrame(descriptor.GetModel()); });
        // Registers the address of a fixture member; TearDown has to register null before that
        // member dies.
        CPanelModeSource::Register(&modes);
    }
    void TearDown() override {
        CPanelModeSource::Register(nullptr);
        CDescriptorMirellViewer::SetFrameCreator(m_viewerCreator);
        CDescriptorMirellQuantification::SetFrameCreator(m_quantificationCreator);
        // The message manager is one instance for the whole process. Dropping it keeps a text
        // logged in one test from being the last entry another test finds.
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
    // Numbers the titles from 1 in the order the frames are made, so a title tells when its window
    // was created. The value of failing is read here, so a test sets it before it announces the
    // model.
    QWidget* MakeFrame(CModel* model) {
        auto* frame = new Frame(model, refreshed, failing);
        frame->setWindowTitle(QStringLiteral("Window %1").arg(++m_made));
        return frame;
    }
    // Sends one update that names all the given models, a null among them included. The message
    // lives on the stack for the length of the call.
    void Update(std::initializer_list<CModel*> models) {
        TM_APPLOGIC_UpdateGUI update;
        for (CModel* model : models)
            update.AddModel(model);
        surface.OnMessage(&update);
    }

    ViewerModes modes;
    std::vector<CModel*> refreshed;
    const CModel* failing = nullptr;
    CSurfaceData data;
    MainWindow main;
    // Declared after the data, the main window and the refreshed list, so it is destroyed before
    // them. It is given the addresses of the first two, and the frames write into the third.
    CDescriptorSurface surface{&data, &main};

private:
    CDescriptorMirellViewer::FrameCreator m_viewerCreator;
    CDescriptorMirellQuantification::FrameCreator m_quantificationCreator;
    int m_made = 0;
};

TEST_F(SurfaceViewerFramesTest, ImageAndQuantificationWindowsCascadeTogetherAndAreListedInCreationOrder) {
    Viewer first, second, third;
    Quantification quantification;
    EXPECT_FALSE(surface.HasImageViewer());
    // The quantification goes in third, between two viewers, so that a cascade counted per kind
    // would give other offsets than one counted across the kinds.
    for (CModel* model : std::initializer_list<CModel*>{&first, &second, &quantification, &third})
        EXPECT_TRUE(surface.CreateViewerDescriptor(model));
    CModel plain;
    // A model with neither face gets no descriptor and must not use up a cascade step or a title
    // number.
    EXPECT_FALSE(surface.CreateViewerDescriptor(&plain));
    EXPECT_TRUE(surface.HasImageViewer());

    std::vector<int> offsets;
    // The offset is asked of each concrete descriptor class, hence the two casts. A descriptor
    // matching neither would be missing from the list and fail the comparison.
    for (const auto& descriptor : surface.GetViewerDescriptorList()) {
        if (auto* viewer = dynamic_cast<CDescriptorMirellViewer*>(descriptor.get()))
            offsets.push_back(viewer->GetCascadeOffset());
        if (auto* window = dynamic_cast<CDescriptorMirellQuantification*>(descriptor.get()))
            offsets.push_back(window->GetCascadeOffset());
    }
    // Each window stands 20 further than the one before, whatever its kind: the quantification
    // gets 40 and the last viewer 60. Counting per kind would give 0, 20, 0, 40.
    EXPECT_EQ(offsets, (std::vector<int>{0, 20, 40, 60}));

    std::vector<QString> titles;
    for (const QWidget* window : surface.GetViewerWindows())
        titles.push_back(window->windowTitle());
    EXPECT_EQ(titles, (std::vector<QString>{"Window 1", "Window 2", "Window 3", "Window 4"}));
    EXPECT_EQ(surface.GetViewerWindow(&quantification)->windowTitle(), "Window 3");
    EXPECT_EQ(surface.GetViewerWindow(&plain), nullptr);
    EXPECT_EQ(surface.GetViewerWindow(nullptr), nullptr);
    // The models are locals and die before the fixture's surface does, so they are taken out of it
    // first.
    for (CModel* model : std::initializer_list<CModel*>{&first, &second, &quantification, &third})
        EXPECT_TRUE(surface.OnRemoveModel(model));
}

TEST_F(SurfaceViewerFramesTest, AGuiUpdateRefreshesOnlyTheFramesOfTheModelsItNamesWhileViewersAreShown) {
    Viewer one, other;
    Quantification quantification;
    for (CModel* model : std::initializer_list<CModel*>{&one, &other, &quantification})
        surface.OnNewModel(model);

    Update({&one});
    EXPECT_EQ(refreshed, std::vector<CModel*>{&one});
    refreshed.clear();
    // The null entry is passed over and does not stop the quantification's refresh.
    Update({&quantification, nullptr});
    EXPECT_EQ(refreshed, std::vector<CModel*>{&quantification});
    refreshed.clear();
    // The running application hides the viewer windows.
    modes.viewers = 0;
    // Both models still have their descriptors; the mode alone keeps their frames from being
    // refreshed.
    Update({&one, &other});
    EXPECT_TRUE(refreshed.empty());
    for (CModel* model : std::initializer_list<CModel*>{&one, &other, &quantification})
        surface.OnRemoveModel(model);
}

TEST_F(SurfaceViewerFramesTest, ARefreshThatFailsIsLoggedAndTheOtherModelsFramesStillRefresh) {
    Viewer broken, sound;
    // Set before the models are announced, because a frame takes the failing pointer when it is
    // made.
    failing = &broken;
    surface.OnNewModel(&broken);
    surface.OnNewModel(&sound);

    // The broken model is both created and named first, so its exception would keep the other
    // frame from refreshing if it left the loop.
    Update({&broken, &sound});
    EXPECT_EQ(refreshed, std::vector<CModel*>{&sound});
    const CLMessageBase* logged = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(logged->GetText(), CString(L"The frame's view is gone."));
    surface.OnRemoveModel(&broken);
    surface.OnRemoveModel(&sound);
}

TEST_F(SurfaceViewerFramesTest, EachMessageReachesItsHandlerAndTheWindowMenuFollowsTheModels) {
    struct Case {
        // A factory instead of a ready message, so each message is made just before it is sent.
        std::function<CLSubscriptive*()> message;
        std::vector<std::string> calls;
    };
    Viewer viewer;
    // The cases share one surface and run in this order, so later ones build on earlier ones: the
    // viewer is added, added again, removed and removed again. An empty list means the main window
    // must hear nothing.
    const Case cases[] = {
        {[] { return new TM_GLO_Progress_Dialog(false); }, {"close progress"}},
        {[] { return new TM_GLO_Progress_Dialog(true); }, {}},
        {[] { return new TM_APPLOGIC_ShowApplication(false); }, {"hide main"}},
        {[] { return new TM_APPLOGIC_ShowApplication(true); }, {"show main"}},
        {[] { return new TM_APPLOGIC_ShowHWTree(true); }, {"show tree"}},
        {[] { return new TM_APPLOGIC_ShowHWTree(false); }, {"close tree"}},
        {[&] { return new TM_APPLOGIC_NewModel(&viewer); }, {"window menu"}},
        // A model that has its window already only rebuilds the menu.
        {[&] { return new TM_APPLOGIC_NewModel(&viewer); }, {"window menu"}},
        {[&] { return new TM_APPLOGIC_RemoveModel(&viewer); }, {"window menu"}},
        {[&] { return new TM_APPLOGIC_RemoveModel(&viewer); }, {"window menu"}},
        {[] { return new TM_APPLOGIC_RemoveModel(nullptr); }, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        main.calls.clear();
        CLSubscriptive* message = cases[i].message();
        surface.OnMessage(message);
        // The message came from new and is given up through Release, not delete, after the surface
        // has handled it.
        message->Release();
        EXPECT_EQ(main.calls, cases[i].calls);
    }
    EXPECT_EQ(surface.FindWindowDescriptor(&viewer), nullptr);
}

TEST_F(SurfaceViewerFramesTest, AWorkspaceCreatesThePanelsItsVersionHolds) {
    // A second surface with its own data and no main window does the writing, so the surfaces that
    // read start without its state.
    CSurfaceData writtenData;
    CDescriptorSurface written(&writtenData);
    SMainWindowPlacement placement;
    const std::vector<BYTE> six =
        Written([&](CArchive& archive) { written.SerializeWorkspace(archive, placement, 1280); });
    // Version 5 ends before the legend's record, version 4 before the document tree's too.
    const size_t legend = Written([&](CArchive& archive) {
                              CDescriptorDockLegende(&writtenData).Serialize(archive, written);
                          }).size();
    // Both record lengths are measured by writing the records, so the cuts follow a change in what
    // these descriptors store.
    const size_t tree =
        Written([&](CArchive& archive) { CDescriptorDocumentTreeView().Serialize(archive, written); }).size();
    struct Case {
        WORD version;
        // The number of bytes dropped from the end of the version 6 workspace: nothing for 6, the
        // legend for 5, the legend and the tree for 4.
        size_t cut;
        bool tree, legend;
    };
    for (const Case& c :
         {Case{4, legend + tree, false, false}, Case{5, legend, true, false}, Case{6, 0, true, true}}) {
        SCOPED_TRACE(c.version);
        // Made anew for each version and declared before the surface that reads, so the parent of
        // the panels outlives that surface.
        MainWindow window;
        window.window = std::make_unique<QMainWindow>();
        CDescriptorSurface read(&data, &window);
        std::vector<BYTE> bytes(six.begin(), six.end() - std::ptrdiff_t(c.cut));
        // The version stands at the start of the bytes, and 4 to 6 fit in its first byte. Without
        // this the reader would expect records that were cut off.
        bytes[0] = BYTE(c.version);
        platform::MemoryArchiveStream stream(std::move(bytes));
        CArchive archive(stream, CArchive::load);
        read.SerializeWorkspace(archive, placement, 1280);
        // The descriptors are there for every version; what depends on the version is whether
        // reading gave them a frame or a legend.
        EXPECT_EQ(read.FindDocumentTreeDescriptor()->GetFrame() != nullptr, c.tree);
        EXPECT_EQ(read.FindDockLegendDescriptor()->GetLegend() != nullptr, c.legend);
    }
}

} // namespace
