#pragma once
// The image-tool tests: the application object with the real store service, an experiment whose
// window is the active image window, and the test operations in place of the tools.

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagetool/ModelImageTool.h"
#include "automation/imagetool/tests/ImageToolTestOperations.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>
#include <memory>

namespace imagetool_testing {

class ImageToolTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        m_registration = std::make_unique<CTestToolRegistration>();
    }
    void TearDown() override {
        DocumentsTest::TearDown();
        m_registration.reset();
        platform::GuiQueue::SetMain(nullptr);
    }

    SRunLog& Log() { return m_registration->Log(); }

    // The application's image-tool object, made on first use.
    CModelImageTool& Tool() {
        IDispatch* dispatch = nullptr;
        EXPECT_EQ(Root().get_ImageTool(&dispatch), S_OK);
        auto* tool = dynamic_cast<CModelImageTool*>(dispatch);
        if (dispatch)
            dispatch->Release();
        return *tool;
    }

    // An experiment with an 8 x 8 image of that name, shown in its window, which is the active one.
    CModelExperiment& ExperimentWith(const wchar_t* imageName) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, imageName, {{NDKind::X, 8}, {NDKind::Y, 8}});
        Window(experiment).SelectImage(imageName);
        Window(experiment).Activate();
        return experiment;
    }
    static CModelImageViewer& Window(CModelExperiment& experiment) {
        return *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    }
    // The path by which a tool finds the image.
    static CString PathOf(CModelExperiment& experiment, const wchar_t* imageName) {
        CNDImageCollection* images = experiment.GetImageCollection();
        for (int32_t i = 0; i < images->GetCount(); ++i) {
            if (images->GetAt(i)->GetName() == imageName)
                return CSpezExperimentsAnalyser::MakeImagePath(&experiment, images->GetAt(i));
        }
        return {};
    }
    static std::vector<CString> ImageNames(CModelExperiment& experiment) {
        std::vector<CString> names;
        CNDImageCollection* images = experiment.GetImageCollection();
        for (int32_t i = 0; i < images->GetCount(); ++i)
            names.push_back(images->GetAt(i)->GetName());
        return names;
    }

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<CTestToolRegistration> m_registration;
};

} // namespace imagetool_testing
