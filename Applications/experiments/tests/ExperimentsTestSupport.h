#pragma once
// The experiment applications on the program's application object: a host for the application
// window, the application manager with its tree, the image manager, the test's thread as the GUI
// thread, and on request the simulated digital camera attached to the microscope model's camera.

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_ManagerFaces.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/imagecore/ImageManager.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DigitalCamera.h"
#include "drivers/optics/DrvDigitalCameraSimulator.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace experiments_testing {

// The document area: the hosted window fills it.
class Host : public QWidget, public CApplicationHost {
public:
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        window->setParent(this);
        window->setGeometry(rect());
    }
    void SetHostedExtent(SIZE) override {}
    void ReleaseHostedWindow(bool) override { hosted = nullptr; }
    QWidget* GetHostedWindow() const override { return hosted; }

    QPointer<QWidget> hosted;
};

class ExperimentsTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(queue);
        CApp_ImageManager::CreateInstance();
        host = std::make_unique<Host>();
        host->resize(1100, 800);
        host->show();
        manager = std::make_unique<CApp_ApplicationManager>(nullptr, host.get());
    }
    void TearDown() override {
        manager.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        DetachCamera();
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        DocumentsTest::TearDown();
    }

    static CModelCamera& CameraModel() { return *Root().GetHardware()->GetMicroscope()->GetCamera(); }

    // The simulated camera, initialised, as the microscope model's camera.
    CDrvDigitalCameraSimulator& AttachCamera(float exposureSeconds = 0.0f) {
        auto* driver = AttachCameraOn(new CDrvDigitalCameraSimulator);
        driver->SetExposureTime(exposureSeconds);
        return *driver;
    }
    // A camera on that driver, initialised, as the microscope model's camera.
    template <class Driver> Driver* AttachCameraOn(Driver* newDriver) {
        auto* driver = static_cast<Driver*>(devices.AddDevice(nullptr, CDeviceOwner(newDriver)));
        camera = static_cast<CDigitalCamera*>(devices.AddDevice(driver, CDeviceOwner(new CDigitalCamera)));
        camera->SetPhysicalDevice(driver);
        CameraModel().SetCamera(camera);
        CameraModel().InitializeCamera();
        EXPECT_TRUE(CameraModel().IsCameraReady());
        return driver;
    }
    void DetachCamera() {
        if (!camera)
            return;
        CameraModel().SetCamera(nullptr);
        camera->DeInitialize();
        camera = nullptr;
    }

    // Opens the leaf of the simulated instrument's tree of operations as the tree view does.
    template <class App> App* Open(const wchar_t* treeId) {
        const CApp_Application_Tree::SNode* node = Find(instrumentTree.GetRoot(), treeId);
        EXPECT_NE(node, nullptr) << treeId;
        if (!node || !node->data.description)
            return nullptr;
        manager->SelectApplication(node->data.description);
        queue->Drain();
        return dynamic_cast<App*>(manager->GetCurrentApplication());
    }
    static const CApp_Application_Tree::SNode* Find(const CApp_Application_Tree::SNode* node,
                                                    const wchar_t* id) {
        if (node->data.treeId == id)
            return node;
        for (const auto& child : node->children)
            if (const CApp_Application_Tree::SNode* found = Find(child.get(), id))
                return found;
        return nullptr;
    }

    // Runs the GUI thread's queue and Qt's events until the condition holds; false after 30 s.
    bool Eventually(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            queue->Drain();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    template <typename T> static T Read(CLObserverWithSubject& app, const wchar_t* name) {
        T value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValueByName(name, value)) << name;
        return value;
    }
    template <typename T> static void Write(CLObserverWithSubject& app, const wchar_t* name, const T& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValueByName(name, value)) << name;
        app.GetOwnChangeManager().Update();
    }

    bool SaveShot(QWidget& window, const char* file) {
        QDir().mkpath(EXPERIMENTS_ARTIFACT_DIR);
        return window.grab().save(QString(EXPERIMENTS_ARTIFACT_DIR) + "/" + file);
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    platform::testing::MessageBoxRecorder boxes;
    std::unique_ptr<Host> host;
    std::unique_ptr<CApp_ApplicationManager> manager;
    CDeviceTreeContainer devices;
    // The tree of a simulated instrument (system type 100).
    CApp_Application_Tree instrumentTree{CApp_Application_Tree::SHardware{100, false, false}};
    CDigitalCamera* camera = nullptr;
};

} // namespace experiments_testing
