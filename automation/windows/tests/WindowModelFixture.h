#pragma once
// Image windows of an experiment on the real application object and store service, driven by name
// through IDispatch as a macro drives them; a stand-in for the scanner's modes and a counter of refreshes.

#include "automation/core/ModelMessages.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/core/testing/ScannerModes.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

namespace window_testing {

using scanner_testing::CScannerModes;

// Counts the refresh messages published while it lives.
class UpdateRecorder : public CLSubscriber {
public:
    UpdateRecorder() { Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDirect); }
    ~UpdateRecorder() override { Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// The test's thread is the GUI thread.
class WindowModelTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
    }
    void TearDown() override {
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    // The first window of a new experiment, showing a new image of that size when one is asked for.
    CModelImageViewer& NewWindow(uint32_t width = 0, uint32_t height = 0, uint32_t channels = 0) {
        CModelExperiment& experiment = AddExperiment();
        if (width > 0 && channels > 0)
            AddImage(experiment, L"Shown",
                     {{NDKind::X, width}, {NDKind::Y, height}, {NDKind::Channel, channels}});
        else if (width > 0)
            AddImage(experiment, L"Shown", {{NDKind::X, width}, {NDKind::Y, height}});
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        if (width > 0)
            viewer.SelectImage(L"Shown");
        return viewer;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

} // namespace window_testing
