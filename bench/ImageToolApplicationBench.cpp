// Apply of the constant arithmetic (+100) on a 2048 x 2048 16-bit image through the image-tool
// application (Apply pressed on its form: the parameters travel from the form to the operation, the run
// places the result in the experiment), against the same operation run directly through the image-tool
// model in the same run (goal: at most 1.1 times: the application adds no copy of the image). The
// results are removed from the experiment outside the timing. On the real service, offscreen.

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/imagetools/App_Application_ImageTool_Calculation.h"
#include "Applications/imagetools/tests/DocumentAreaHost.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagetool/ModelImageTool.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// World builds one experiment with one source image and keeps it for the whole run, and both cases
// reach it through s_world. The first selects document and application in Open and clicks the
// form's button; the second drives the tool model with the same source path and constant. After an
// iteration both call RemoveResults with the clock paused, so images don't pile up and the next
// run starts from the same collection.
constexpr uint32_t kSide = 2048;

// The documents' world of the tests, kept for the whole run.
class World : public documents_testing::DocumentsTest {
public:
    // No test runner drives the fixture, so SetUp and TearDown are called from the constructor and
    // destructor. By the time this body runs, the member initialisers have built the QApplication,
    // which must exist before a widget is made.
    World() {
        SetUp();
        platform::GuiQueue::SetMain(queue);
        CApp_ImageManager::CreateInstance();
        host = std::make_unique<DocumentAreaHost>();
        host->resize(1000, 800);
        host->show();
        manager = std::make_unique<CApp_ApplicationManager>(nullptr, host.get());
        experiment = &AddExperiment();
        // Odd bytes are 0x01 and even ones the low byte of i * 7, so sample 1 (bytes 2 and 3,
        // little-endian) is 0x010E = 270. Samples stay between 256 and 510, so adding 100 stays
        // far below the 16-bit maximum.
        CNDMultiDimImage& image = AddImage(*experiment, L"Source", {{NDKind::X, kSide}, {NDKind::Y, kSide}},
                                           2, [](uint64_t i) { return BYTE(i % 2 ? 0x01 : i * 7); });
        CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
        window.SelectImage(L"Source");
        window.Activate();
        source = CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
        sourceCount = experiment->GetImageCollection()->GetCount();
    }
    // The manager goes before the host it was given. Qt's deferred deletions are then sent
    // explicitly, as processEvents alone does not run them, while the host still exists. The
    // global queue is cleared before the queue member dies.
    ~World() override {
        manager.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        TearDown();
    }
    void TestBody() override {}

    // Made first, gone last: the windows live inside it.
    static inline int s_argc = 1;
    static inline char s_name[] = "imagetool_application_bench";
    // QApplication keeps referring to argc and argv, so both are static and outlive it.
    static inline char* s_argv[] = {s_name, nullptr};
    std::unique_ptr<QApplication> application = [] {
        // The platform plug-in is chosen while QApplication is constructed, so the variable must
        // be set before that.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::make_unique<QApplication>(s_argc, s_argv);
    }();

    // The source goes into the document selection first, then the leaf with the wanted treeId into
    // the application selection. The queue is drained before the current application is read, so
    // that work queued by the selections has run. The result is null when the current application
    // is not an image tool.
    CApp_Application_ImageTool* Open() {
        manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().documentTreeSel, source);
        const CApp_Application_Tree::SNode* group =
            manager->GetTree().FindNode(L"__Processing\\__Arithmetics\\__ConstantArithmetics");
        for (const auto& leaf : group->children)
            if (leaf->data.treeId == L"__ArithImageConstGray")
                manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationTreeSel,
                                                          manager->GetTree().GetNodePath(leaf.get()));
        queue->Drain();
        return dynamic_cast<CApp_Application_ImageTool*>(manager->GetCurrentApplication());
    }
    // Every image the runs added.
    void RemoveResults() {
        // Results are expected behind the source, so removal goes from the end: with sourceCount 1
        // and a count of 3, index 2 goes first, then index 1.
        CNDImageCollection* images = experiment->GetImageCollection();
        while (images->GetCount() > sourceCount)
            experiment->RemoveImage(images->GetAt(images->GetCount() - 1), true);
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<DocumentAreaHost> host;
    std::unique_ptr<CApp_ApplicationManager> manager;
    platform::testing::MessageBoxRecorder boxes;
    CModelExperiment* experiment = nullptr;
    CString source;
    int32_t sourceCount = 0;
};

World* s_world = nullptr;

QAbstractButton* ApplyButton(QWidget& app) {
    for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Apply"))
            return button;
    return nullptr;
}

void BM_ApplyThroughTheApplication(benchmark::State& state) {
    CApp_Application_ImageTool* app = s_world->Open();
    QAbstractButton* apply = app ? ApplyButton(*app) : nullptr;
    if (!apply || !app->GetOwnSubject().SetValueByName(L"ConstValue", 100.0)) {
        state.SkipWithError("no application");
        return;
    }
    app->GetOwnChangeManager().Update();
    for (auto _ : state) {
        apply->click();
        // The result views draw at the next paint: an apply is done when the operator sees its result.
        QApplication::processEvents();
        state.PauseTiming();
        // Must be read before RemoveResults, which puts the count back to sourceCount and would
        // make this false.
        const bool added = s_world->experiment->GetImageCollection()->GetCount() > s_world->sourceCount;
        s_world->RemoveResults();
        state.ResumeTiming();
        if (!added) {
            state.SkipWithError("the run added no image");
            break;
        }
    }
    s_world->manager->ResetApplications();
    s_world->queue->Drain();
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_ApplyThroughTheApplication)->Unit(benchmark::kMillisecond);

void BM_TheOperationDirectly(benchmark::State& state) {
    CModelImageTool* model = CApp_Application_ImageTool::GetModel();
    CLSubject parameters(true);
    if (!model || !model->SelectTool(42013) || !model->GetParameters(parameters)) {
        state.SkipWithError("no model");
        return;
    }
    parameters.SetValueByName(L"Source_Image", s_world->source);
    parameters.SetValueByName(L"ConstValue", 100.0);
    for (auto _ : state) {
        // All four steps are timed, and && stops at the first that fails, so Execute is not
        // reached without a successful Prepare.
        const bool ran = model->SelectTool(42013) && model->SetParameters(parameters) && model->Prepare() &&
                         model->Execute(true);
        state.PauseTiming();
        s_world->RemoveResults();
        state.ResumeTiming();
        if (!ran) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_TheOperationDirectly)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_ApplyThroughTheApplication", "BM_TheOperationDirectly", 1.1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_world);
}
