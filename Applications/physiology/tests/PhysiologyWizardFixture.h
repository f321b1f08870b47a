#pragma once
// The physiology wizard's window as the operator opens it from the tree of operations, on the simulated
// instrument's scan engine: the virtual scanner settings store that holds the jobs, and a face of the
// program for the scan control that records what it was asked and runs the landed physiology job.

#include "Applications/bleachwizards/App_PhysiologyInstrument.h"
#include "Applications/bleachwizards/tests/WizardApplicationTestSupport.h"
#include "Applications/physiology/App_Application_Physiology.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/reports/App_ExperimentAction.h"
#include "jobs/MirellJobPhysiologie.h"
#include "jobs/ScannerInstrument.h"
#include "scanning/engine/ScanND.h"

#include <string>
#include <vector>

class RecordingPhysiologyInstrument : public CApp_PhysiologyInstrument {
public:
    bool IsSequentialScan() const override { return false; }
    void EnableSequentialScan(bool) override {}
    void LockSequentialScan(bool lock) override { sequentialLocked = lock; }
    bool IsScanRunning() const override { return false; }
    void GetScanFormat(LONG& width, LONG& height) const override { width = 512, height = 512; }
    void SetScanMode(const CString& name) override { calls.push_back("mode " + name.ToUtf8()); }
    bool GetElapsedScanTime(double& seconds) const override {
        seconds = 0.0;
        return false;
    }
    int32_t CreatePhysiologyJob() override { return kHandle; }
    CMirellJobPhysiologie* FindPhysiologyJob(int32_t handle) const override {
        return handle == kHandle ? job : nullptr;
    }
    bool SelectJob(int32_t handle) override { return handle == kHandle; }
    bool StartCurrentJob() override {
        calls.push_back("start");
        return true;
    }
    bool IsSafetyInterlockActive() const override { return false; }
    bool NewExperiment() override { return true; }
    CMirellExperiment* RememberActiveExperiment() override { return nullptr; }
    bool ShowLastImage(const CString&, const CString&, DWORD) override { return true; }

    static constexpr int32_t kHandle = 7;
    CMirellJobPhysiologie* job = nullptr;
    bool sequentialLocked = false;
    std::vector<std::string> calls;
};

class PhysiologyWizardTest : public WizardApplicationTest {
protected:
    void SetUp() override {
        WizardApplicationTest::SetUp();
        instrument->job = &job;
        CApp_PhysiologyInstrument::SetFactory([this] { return instrument; });
        recordInstrument = std::make_unique<CScannerInstrument>(CScanND::GetInstance()->GetResponder());
        CVirtualScannerSettings::SetInstrument(recordInstrument.get());
        CApp_ExperimentActionManager::CreateInstance();
    }
    void TearDown() override {
        // The window and the manager that keeps the record (and with it the jobs) go before the store.
        WizardApplicationTest::TearDown();
        CApp_ExperimentActionManager::ReleaseInstance();
        CVirtualScannerSettings::SetInstrument(nullptr);
        CApp_PhysiologyInstrument::SetFactory(nullptr);
    }
    CApp_Application_Physiology* Open() {
        const CApp_Application_Tree::SNode* node = Find(tree.GetRoot(), L"__APP_PHYSIOLOGY");
        EXPECT_NE(node, nullptr);
        if (!node || !node->data.description)
            return nullptr;
        EXPECT_EQ(node->data.nodeId, 0x90000366u);
        manager->SelectApplication(node->data.description);
        queue->Drain();
        return dynamic_cast<CApp_Application_Physiology*>(manager->GetCurrentApplication());
    }
    static uint32_t Step(CApp_Application_Physiology& app) {
        uint32_t step = 0;
        EXPECT_TRUE(app.GetOwnSubject().GetValue(app.GetCommonIds()[SWizardCommonIds::eStepID], step));
        return step;
    }
    template <typename T> static T Read(CApp_Application_Physiology& app, size_t index) {
        T value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValue(app.GetValidator()->GetIds()[index], value)) << index;
        return value;
    }
    template <typename T> static void Write(CApp_Application_Physiology& app, size_t index, const T& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValue(app.GetValidator()->GetIds()[index], value)) << index;
        app.GetOwnChangeManager().Update();
    }

    CVirtualScannerSettingsStore store;
    std::shared_ptr<RecordingPhysiologyInstrument> instrument =
        std::make_shared<RecordingPhysiologyInstrument>();
    std::unique_ptr<CScannerInstrument> recordInstrument;
    CMirellJobPhysiologie job{RecordingPhysiologyInstrument::kHandle};
};
