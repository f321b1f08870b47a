/*
 * Starts the simulated instrument, the application and a shown main frame for each test, and takes
 * them down again in an order that leaves nothing running on destroyed objects. SetUp installs the
 * message queue and the managers before the instrument and the application start, and creates the
 * frame last. TearDown first waits for scans and jobs, then removes the frame, the queue, the
 * application and the managers. Tests work through the frame, app and boxes members and use
 * DrainUntil to let queued messages run.
 */
#pragma once
// The operator's road on the simulated instrument: the program's main frame over the scan path with
// three galvos and the managers the program makes at start-up; a test may add devices before the
// instrument starts. Looks up tree leaves and the running application.

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/QuantificationManager.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_QuantTable.h"
#include "commands/core/CommandLogic.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/ShownMainFrame.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

class MainFrameOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    MainFrameOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // Devices a test adds to the instrument before it starts.
    virtual void AddDevices() {}
    // A derived test that overrides this has to call it first, since the members are filled here.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        AddDevices();
        // Set before the managers and the instrument are started, so that whatever they post finds
        // the main queue.
        platform::GuiQueue::SetMain(queue);
        // The program makes these at start-up.
        CApp_ImageManager::CreateInstance();
        CApp_QuantificationManager::CreateInstance();
        CApp_TableManager::CreateInstance();
        CApp_ExperimentActionManager::CreateInstance();
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
        frame = ShownMainFrame(Root());
        // A failure ends SetUp only. TearDown still runs, which is why it checks the frame before
        // closing it.
        ASSERT_NE(frame, nullptr);
        frame->resize(1280, 960);
    }
    void TearDown() override {
        // Running scans and jobs use the objects destroyed below, so they have to finish first. A
        // timeout is reported, but the clean-up goes on.
        EXPECT_TRUE(
            DrainUntil([this] { return !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy(); }));
        if (frame)
            frame->OnClose();
        frame.reset();
        // Widgets marked for later deletion go now, while the queue and the application still
        // exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CCommandManager::SetTableRows({});
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        // The managers go in the reverse order of their creation.
        CApp_ExperimentActionManager::ReleaseInstance();
        CApp_TableManager::ReleaseInstance();
        CApp_QuantificationManager::ReleaseInstance();
        CApp_ImageManager::DestroyInstance();
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // Delivers messages in slices of one second, at most 20 of them, and stops as soon as the
    // condition holds. False means that about 20 seconds passed without it.
    static bool DrainUntil(const std::function<bool()>& done) {
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, std::chrono::seconds(1)))
                return true;
        return false;
    }
    CApp_ApplicationManager& Manager() const { return *frame->GetApplicationManager(); }
    // Null when the current application is of another type, so a test should check the result
    // before using it.
    template <class App> App* Current() const {
        return dynamic_cast<App*>(Manager().GetCurrentApplication());
    }
    // Searches depth first, the node itself before its children, and returns the first match or
    // null. The start node must not be null. The result points into the tree and is valid only as
    // long as the tree is.
    static const CApp_Application_Tree::SNode* Find(const CApp_Application_Tree::SNode* node,
                                                    const wchar_t* id) {
        if (node->data.treeId == id)
            return node;
        for (const auto& child : node->children)
            if (const CApp_Application_Tree::SNode* found = Find(child.get(), id))
                return found;
        return nullptr;
    }

    // Shared, because SetMain is given the same queue that the fixture keeps and closes.
    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    std::unique_ptr<CFrameMain> frame;
    platform::testing::MessageBoxRecorder boxes;
};
