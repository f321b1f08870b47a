#pragma once
// The physiology wizard's window as the operator opens it from the tree of operations, on the simulated
// instrument's scan engine: the virtual scanner settings store that holds the jobs, the managers of the
// quantification and the report, and a face of the program for the scan control that records what it was
// asked, runs the landed physiology job and shows the test's images as the viewer's and the experiment's.

#include "Applications/bleachwizards/App_PhysiologyInstrument.h"
#include "Applications/bleachwizards/tests/WizardReportTestSupport.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/physiology/App_Application_Physiology.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/reports/App_ExperimentAction.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "jobs/MirellJobPhysiologie.h"
#include "jobs/ScannerInstrument.h"
#include "scanning/engine/ScanND.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingPhysiologyInstrument : public CApp_PhysiologyInstrument {
public:
    bool IsSequentialScan() const override { return false; }
    void EnableSequentialScan(bool) override {}
    void LockSequentialScan(bool lock) override { sequentialLocked = lock; }
    bool IsScanRunning() const override { return scanRunning; }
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
    DWORD GetPhysiologyFrameCount(double&) const override { return 0; }
    void StopScanning() override {
        calls.push_back("stop scan");
        scanRunning = false;
    }
    void SetVirtualMode(bool on, DWORD recordId, bool capture) override {
        calls.push_back(std::string("virtual ") + (on ? "on " : "off ") + std::to_string(recordId) +
                        (capture ? " capture" : ""));
    }
    void PublishVirtualRealAccessChanged() override { calls.push_back("access changed"); }
    CNDMultiDimImage* GetActiveImage() const override { return activeImage; }
    // The images tagged with the measurement, in their order.
    std::vector<CNDMultiDimImage*> FindMeasurementImages(const CString& kind, const CString& measurementId,
                                                         DWORD role) const override {
        std::vector<CNDMultiDimImage*> found;
        for (CNDMultiDimImage* image : experimentImages) {
            CString name, id;
            DWORD imageRole = 0;
            if (image->GetDescription()->GetExperimentInformation(name, id, imageRole) && name == kind &&
                id == measurementId && imageRole == role)
                found.push_back(image);
        }
        return found;
    }
    void RefreshViewerROISet(int32_t setId) override {
        calls.push_back("refresh region set " + std::to_string(setId));
    }
    // The calls whose text begins so, in their order.
    std::vector<std::string> CallsOf(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    static constexpr int32_t kHandle = 7;
    CMirellJobPhysiologie* job = nullptr;
    bool sequentialLocked = false;
    bool scanRunning = false;
    std::vector<std::string> calls;
    CNDMultiDimImage* activeImage = nullptr;
    std::vector<CNDMultiDimImage*> experimentImages;
};

class PhysiologyWizardTest : public WizardReportTest {
protected:
    void SetUp() override {
        WizardReportTest::SetUp();
        CreateQuantificationManager();
        instrument->job = &job;
        CApp_PhysiologyInstrument::SetFactory([this] { return instrument; });
        recordInstrument = std::make_unique<CScannerInstrument>(CScanND::GetInstance()->GetResponder());
        CVirtualScannerSettings::SetInstrument(recordInstrument.get());
        CApp_ExperimentActionManager::CreateInstance();
    }
    void TearDown() override {
        // The window and the manager that keeps the record (and with it the jobs) go before the store,
        // the images before the store they live in.
        Close();
        DestroyQuantificationManager();
        instrument->activeImage = nullptr;
        instrument->experimentImages.clear();
        recordings.clear();
        WizardReportTest::TearDown();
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
    using WizardReportTest::Write;
    static uint32_t Id(CApp_Application_Physiology& app, size_t index) {
        return app.GetValidator()->GetIds()[index];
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

    // An 8 x 8 recording of the frames, tagged as an image of the measurement in the kind, whose
    // "RelativeTime" list gives the frame numbers from the first at half a second each, for as many
    // frames as are stamped.
    CNDMultiDimImage* AddRecording(const CString& kind, const CString& measurementId, uint32_t frames,
                                   int32_t firstFrame = 0, uint32_t stamped = ~0u) {
        auto image =
            StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, frames}, {NDKind::Channel, 1}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t i) { return uint8_t(i % 64 + i / 64); });
        image->SetNameAndComment(CString::FromUtf8("recording " + std::to_string(recordings.size())), L"");
        image->GetDescription()->SetExperimentInformation(kind, measurementId, 1);
        CNDRelativeTimeStamps stamps(image->GetDescription());
        for (uint32_t f = 0; f < std::min(frames, stamped); ++f)
            stamps.AddTimeStamp({f / 2.0, firstFrame + int32_t(f)});
        recordings.push_back(std::move(image));
        instrument->experimentImages.push_back(recordings.back().get());
        return recordings.back().get();
    }

    CVirtualScannerSettingsStore store;
    std::vector<std::unique_ptr<CNDMultiDimImage>> recordings;
    std::shared_ptr<RecordingPhysiologyInstrument> instrument =
        std::make_shared<RecordingPhysiologyInstrument>();
    std::unique_ptr<CScannerInstrument> recordInstrument;
    CMirellJobPhysiologie job{RecordingPhysiologyInstrument::kHandle};
};
