#pragma once
// Image windows of an experiment on the real application object and store service, driven by name
// through IDispatch as a macro drives them; a stand-in for the scanner's modes.

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/core/ScannerViewFace.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

namespace window_testing {

// The scanner's modes as a test sets them; registered for its lifetime.
class CScannerModes : public CScannerViewFace {
public:
    CScannerModes() : m_previous(CScannerViewFace::Get()) { CScannerViewFace::Set(this); }
    ~CScannerModes() { CScannerViewFace::Set(m_previous); }
    LONG GetScanDirectionY() const override { return 1; }
    bool IsRoiScanEnabled() const override { return roiScan; }
    LONG GetZoomDisplayValue(double) const override { return 0; }
    bool IsZoomInEnabled() const override { return zoomIn; }
    bool IsBleachEnabled() const override { return bleach; }

    bool roiScan = false;
    bool zoomIn = false;
    bool bleach = false;

private:
    CScannerViewFace* m_previous;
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
    CModelImageViewer& NewWindow(uint32_t width = 0, uint32_t height = 0) {
        CModelExperiment& experiment = AddExperiment();
        if (width > 0)
            AddImage(experiment, L"Shown", {{NDKind::X, width}, {NDKind::Y, height}});
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        if (width > 0)
            viewer.SelectImage(L"Shown");
        return viewer;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

} // namespace window_testing
