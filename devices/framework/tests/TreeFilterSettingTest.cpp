// The tree-wide save and restore of an instrument parameter setting: which devices take part, how
// failures are counted, and that the change is announced only once the motors have come to rest.

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriber.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What the devices and the bus did, in order.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

// A motorised device that records every restore and ready question; it can fail, refuse to take part
// and keep its motor busy for a number of questions.
class CSettingDevice : public CLogicalDevice, public CMotorState {
    DECLARE_DYNAMIC(CSettingDevice)
public:
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask&) override {
        for (int i = 0; i < m_records; ++i) {
            CFilterSettingRecord record;
            record.m_csClassName = GetClassName();
            record.m_csObjectName = GetName();
            record.m_dwData = DWORD(m_value);
            setting.AddRecord(record);
        }
    }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override {
        Log().push_back("load " + Utf8(GetName()));
        if (m_failure != 0)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(m_failure, L"Test", __LINE__));
        return m_moves;
    }
    bool TakesPartInFilterSetting() const override { return m_takesPart; }
    bool IsMotorReady(int) override {
        Log().push_back("ready? " + Utf8(GetName()));
        return m_busyQuestions-- <= 0;
    }

    DWORD m_failure = 0;
    bool m_moves = false;
    bool m_takesPart = true;
    int m_busyQuestions = 0;
    int m_records = 1;
    LONG m_value = 0;
};
IMPLEMENT_DYNAMIC(CSettingDevice, CLogicalDevice)

class ChangeRecorder : public CLSubscriber {
public:
    ChangeRecorder() { Subscribe(typeid(TM_HW_FilterSettingChanged), kSubscribeDirect); }
    ~ChangeRecorder() override { Unsubscribe(typeid(TM_HW_FilterSettingChanged)); }
    void OnMessage(CLSubscriptive*) override { Log().push_back("changed"); }
};

// root - top - level2 (activated) - level3 (not activated)
//                                 - folder (takes no part) - hidden
//            - idle (level 2, not activated) - unvisited
class TreeFilterSettingTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Log().clear();
        // Subscriptions need the router that the fixture starts.
        changes.emplace();
        root = Add("root", nullptr);
        top = Add("top", root);
        level2 = Add("level2", top);
        level3 = Add("level3", level2);
        folder = Add("folder", level2);
        folder->m_takesPart = false;
        hidden = Add("hidden", folder);
        idle = Add("idle", top);
        unvisited = Add("unvisited", idle);
        container.SetActivated(level2, true);
        container.SetActivated(unvisited, true);
        container.SetMotorSettlePauses(3);
    }
    void TearDown() override {
        container.DeleteAllDevices();
        changes.reset();
        DeviceTest::TearDown();
    }

    CSettingDevice* Add(const char* name, CDevice* parent) {
        auto* device =
            static_cast<CSettingDevice*>(container.AddDevice(parent, CDeviceOwner(new CSettingDevice)));
        device->SetName(CString::FromUtf8(name));
        return device;
    }
    std::optional<ThrownError> Restore() {
        return ErrorOf([&] { container.LoadFilterSetting(setting, mask); });
    }

    CDeviceTreeContainer container;
    CFilterSetting setting;
    CInstrumentSettingsMask mask;
    std::optional<ChangeRecorder> changes;
    CSettingDevice *root, *top, *level2, *level3, *folder, *hidden, *idle, *unvisited;
};

TEST_F(TreeFilterSettingTest, ARestoreVisitsTheTopLevelsAndTheActivatedSubTreesChildrenFirst) {
    level3->m_failure = E_HW_CONFIGERROR;
    EXPECT_FALSE(Restore());
    // The failing level-3 device does not count: only the level-2 top of a sub-tree does. The folder
    // and what lies below it get nothing, as does the sub-tree of the level-2 device left inactive.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"load root", "load top", "load level3", "load level2", "changed"}));
}

TEST_F(TreeFilterSettingTest, TheChangeIsAnnouncedOnceTheLastMotorIsReady) {
    level3->m_moves = true;
    level3->m_busyQuestions = 2;
    level2->m_moves = true;
    top->m_moves = true;
    EXPECT_FALSE(Restore());
    EXPECT_EQ(Log(), (std::vector<std::string>{"load root", "load top", "load level3", "load level2",
                                               "ready? top", "ready? level3", "ready? level3",
                                               "ready? level3", "ready? level2", "changed"}));
    EXPECT_EQ(container.GetMotorStates().size(), 3u);
}

TEST_F(TreeFilterSettingTest, ACountedFailureIsRaisedAfterTheChangeWasAnnounced) {
    level2->m_failure = E_HW_CONFIGERROR;
    // Failures of the two top levels do not count.
    top->m_failure = E_HW_CONFIGERROR;
    const auto error = Restore();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_FS_EXECUTION);
    EXPECT_EQ(Log().back(), "changed");
}

TEST_F(TreeFilterSettingTest, AMotorThatNeverComesToRestCountsAsAFailureWithAWarning) {
    level2->m_moves = true;
    level2->m_busyQuestions = 1000;
    const size_t messages = GeneralMessageCount();
    const auto error = Restore();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_FS_EXECUTION);
    // The warning for the motor and the failure itself.
    EXPECT_EQ(GeneralMessageCount(), messages + 2);
    // The first question and one after each of the three pauses.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "ready? level2"), 4);
    EXPECT_EQ(Log().back(), "changed");
}

TEST_F(TreeFilterSettingTest, ASettingOfAnotherSystemEndsTheRestoreAtOnce) {
    for (const DWORD code : {E_HW_FS_TYPE, E_PHD_TOVARO_CANNOTFINDOBJECTIVE}) {
        Log().clear();
        root->m_moves = true;
        root->m_failure = code;
        const auto error = Restore();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, code);
        EXPECT_EQ(Log(), (std::vector<std::string>{"load root"}));
    }
    Log().clear();
    root->m_failure = 0;
    level3->m_failure = E_HW_FS_TYPE;
    EXPECT_EQ(Restore()->code, E_HW_FS_TYPE);
    EXPECT_EQ(Log().back(), "load level3");
}

TEST_F(TreeFilterSettingTest, SavingCollectsTheSameLevelsAndKeepsTheFirstRecordsOfAKey) {
    CFilterSettingRecord stale;
    stale.m_csClassName = L"Stale";
    setting.AddRecord(stale);
    level3->SetName(L"twin");
    level3->m_value = 3;
    level3->m_records = 2;
    level2->SetName(L"twin");
    level2->m_value = 2;
    container.SaveFilterSetting(setting, mask);
    // The folder's sub-tree contributes; the inactive level-2 device's does not.
    for (const char* name : {"root", "top", "folder", "hidden"})
        EXPECT_EQ(setting.FindRecords(CString(L"CSettingDevice") + CString::FromUtf8(name)).size(), 1u)
            << name;
    EXPECT_TRUE(setting.FindRecords(L"CSettingDeviceunvisited").empty());
    EXPECT_TRUE(setting.FindRecords(L"Stale").empty());
    // level3 is saved before its parent: both its records stay, level2's are dropped.
    const std::vector<CFilterSettingRecord> twins = setting.FindRecords(L"CSettingDevicetwin");
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0].m_dwData, 3u);
    EXPECT_EQ(twins[1].m_dwData, 3u);
}

} // namespace
