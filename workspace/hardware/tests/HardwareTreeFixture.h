#pragma once
// The simulated instrument's hardware tree in a container of the test's own, a test window, and the
// TM_UI_HWTreeUpdate kinds the controls publish, in order.

#include "automation/core/ScanEnumerations.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/optics/SimulatorClasses.h"
#include "drivers/optics/simtree/SimulatorTree.h"
#include "foundation/LSubscriber.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/hardware/HWTreeUpdate.h"

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class UpdateRecorder : public CLSubscriber {
public:
    UpdateRecorder() { Subscribe(typeid(TM_UI_HWTreeUpdate), 0); }
    ~UpdateRecorder() override { Unsubscribe(typeid(TM_UI_HWTreeUpdate)); }

    void OnMessage(CLSubscriptive* message) override {
        const LONG kind = static_cast<TM_UI_HWTreeUpdate*>(message)->GetKind();
        kinds.push_back(kind);
        if (onKind)
            onKind(kind);
    }
    // The kinds seen since the last call.
    std::vector<LONG> Take() { return std::exchange(kinds, {}); }

    std::vector<LONG> kinds;
    std::function<void(LONG)> onKind;
};

// Keeps a picture of a test window in the build's artifacts folder.
inline void SaveArtifact(QWidget& window, const std::string& name) {
    std::filesystem::create_directories(WORKSPACE_HARDWARE_ARTIFACT_DIR);
    window.grab().save(QString::fromStdString(std::string(WORKSPACE_HARDWARE_ARTIFACT_DIR) + "/" + name));
}

class HardwareTreeFixture : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        GetSimulatorClasses();
        BuildSimulatorTree(container, eMirell_Belmor);
        window = std::make_unique<QWidget>();
        window->resize(500, 900);
        recorder.emplace();
    }
    void TearDown() override {
        recorder.reset();
        window.reset();
        DeviceTest::TearDown();
    }

    // The first device of the class, in tree order.
    CDevice* FirstOfClass(const wchar_t* className) const {
        for (CDevice* device : container.GetDevices())
            if (device->GetClassName() == className)
                return device;
        ADD_FAILURE() << "no device of class " << CString(className).ToUtf8();
        return nullptr;
    }

    CDeviceTreeContainer container;
    std::unique_ptr<QWidget> window;
    std::optional<UpdateRecorder> recorder;
};
