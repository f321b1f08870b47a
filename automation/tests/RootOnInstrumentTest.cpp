#include "automation/ModelApplication.h"

#include "automation/MirellTypeLib.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/support/ModelHighLevelXYZCalibration.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;

namespace {

// A device whose initialisation always fails, as a device that cannot reach its controller.
class UnreachableDevice : public CDevice {
public:
    void Initialize() override {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"no answer", L"Test", __LINE__));
    }
};

// The root over the simulated instrument, which it brings up itself.
class RootOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    RootOnInstrumentTest() : SimulatedInstrumentTest(u"automation_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
    }
    void TearDown() override {
        CModelApplication::Disconnect();
        CLMessageTable::Clear();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    static IMirell* Application() { return CModelApplication::GetInstance()->GetInterface(); }
    CDevice* AddUnreachableDevice(const wchar_t* name) {
        CDevice* device = GetDeviceTreeContainer()->AddDevice(nullptr, CDeviceOwner(new UnreachableDevice));
        device->SetName(name);
        return device;
    }
};

TEST_F(RootOnInstrumentTest, TheModelsExistFromConstructionAndComeUpWithTheInstrument) {
    CModelApplication* root = CModelApplication::GetInstance();
    const CModel* models[] = {root->GetHardware(), root->GetScanner(), root->GetJobs(),
                              root->GetXYZCalibration()};
    for (const CModel* model : models) {
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetParent(), root);
    }
    EXPECT_FALSE(root->GetJobs()->HasJobs());
    EXPECT_FALSE(root->GetScanner()->IsReady());

    // Every device comes up: no error, and a second run finds the jobs already made.
    EXPECT_NO_THROW(root->Initialize());
    EXPECT_NO_THROW(root->Initialize());
    EXPECT_TRUE(root->IsInitialized());
    EXPECT_TRUE(root->GetScanner()->IsReady());
    CModelJobs* jobs = root->GetJobs();
    EXPECT_EQ(jobs->FindJob(4)->GetDisplayName().GetString(), std::wstring(L"Autogain"));
    EXPECT_EQ(jobs->FindJob(5), nullptr);

    root->DeInitialize();
    EXPECT_FALSE(jobs->HasJobs());
    EXPECT_FALSE(root->IsInitialized());
}

TEST_F(RootOnInstrumentTest, OneFailedDeviceIsNamedInTheErrorAfterTheModelsCameUp) {
    const std::filesystem::path texts = Root() / "texts.txt";
    std::ofstream(texts) << "E_PHD_DEVICEERROR\tDevices not initialised: |\n";
    CLMessageManager::GetInstance()->LoadMessageTexts(texts.c_str(), OwnMessageTokens());
    CDevice* unreachable = AddUnreachableDevice(L"Unreachable Device");

    const Outcome initialized = CallByName(Application(), u"Initialize", DISPATCH_METHOD, {});
    EXPECT_EQ(initialized.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(initialized.description, L"Devices not initialised: Unreachable Device");
    EXPECT_FALSE(unreachable->IsInitialized());
    CModelApplication* root = CModelApplication::GetInstance();
    EXPECT_TRUE(root->WaitForInitialized(0));
    EXPECT_TRUE(root->IsInitialized());
    EXPECT_TRUE(root->GetScanner()->IsReady());

    Outcome hardware = GetProperty(Application(), u"Hardware");
    ASSERT_EQ(hardware.hr, S_OK);
    ASSERT_NE(hardware.result.pdispVal, nullptr);
    Outcome systemType = GetProperty(hardware.result.pdispVal, u"SystemType");
    EXPECT_EQ(systemType.hr, S_OK);

    // Shutting down reaches every model and clears the flag whatever they answer.
    EXPECT_EQ(CallByName(Application(), u"DeInitialize", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_FALSE(root->IsInitialized());
}

TEST_F(RootOnInstrumentTest, TheRootHandsOutItsScannerWhoseSingleScanWaitsForTheJobsEnd) {
    CRecordingScanEngine engine;
    CModelApplication* root = CModelApplication::GetInstance();
    root->Initialize();

    Outcome scanner = GetProperty(Application(), u"Scanner");
    ASSERT_EQ(scanner.hr, S_OK);
    ASSERT_EQ(scanner.result.vt, VT_DISPATCH);
    ASSERT_EQ(
        CallByName(scanner.result.pdispVal, u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))}).hr,
        S_OK);
    EXPECT_FALSE(root->GetJobs()->IsBusy());
    EXPECT_EQ(engine.CallsOf({"mode "}), std::vector<std::string>{"mode 2"});
    engine.scanState = 1;
    EXPECT_EQ(CallByName(scanner.result.pdispVal, u"StopScan", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(engine.CallsOf({"stop scan"}), std::vector<std::string>{"stop scan"});
    root->DeInitialize();
}

} // namespace
