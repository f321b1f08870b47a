/*
 * Sets up an application with experiments and a registered command dispatcher, and gives the tests
 * an active viewer on a new image. Commands the pages queue stay there until RunQueued executes
 * them; the recorder then gathers their macro lines in one list, which is cleared before each run.
 * Tear-down removes the recorder before the base goes, because its lambda holds the fixture's
 * address.
 */
#include "proppages/tests/ViewerPagesFixture.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "commands/core/CommandLogic.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/testing/QtTestApp.h"

void ViewerPagesTest::SetUp() {
    DocumentsTest::SetUp();
    platform::testing::EnsureWidgetsApplication();
    CCommandDispatcher::Register(&m_dispatcher);
    CCommandLogic::SetMacroRecorder([this](const CString& line) {
        m_recorded.push_back(line.Str());
        return true;
    });
    GetCommandLogic()->StartRecording();
}

void ViewerPagesTest::TearDown() {
    GetCommandLogic()->StopRecording();
    CCommandLogic::SetMacroRecorder({});
    DocumentsTest::TearDown();
}

CModelImageViewer& ViewerPagesTest::ActiveViewer(const std::vector<documents_testing::SDimension>& dimensions,
                                                 int32_t bytesPerSample) {
    CModelExperiment& experiment = AddExperiment();
    // Pixel values step by 7 and wrap at 256: index 36 gives 252, index 37 gives 3.
    AddImage(experiment, L"Shown", dimensions, bytesPerSample,
             [](uint64_t index) { return BYTE(index * 7); });
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Shown");
    viewer.Activate();
    viewer.UpdateGUI();
    return viewer;
}

CModelImageViewer& ViewerPagesTest::TwoChannelViewer() {
    return ActiveViewer({{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}});
}

int ViewerPagesTest::Queued() const {
    return GetCommandLogic()->GetQueueCount();
}

std::vector<std::wstring> ViewerPagesTest::RunQueued() {
    m_recorded.clear();
    GetCommandLogic()->ExecuteQueue();
    std::vector<std::wstring> descriptions;
    // Cuts behind the first quote and blank, so "a' b" leaves "b"; this relies on each line having
    // that pair.
    for (const std::wstring& line : m_recorded)
        descriptions.push_back(line.substr(line.find(L"' ") + 2));
    return descriptions;
}
