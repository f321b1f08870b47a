/*
 * Checks that a settings change announces the name of its configuration before it applies the
 * settings. The registered settings face and a message listener write to one shared list, so a
 * single comparison covers both content and order. The router has to exist before the listener
 * subscribes and until it has unsubscribed, which the fixture's set-up and tear-down ensure.
 */
#include "jobs/scancore/ISAChangeSetting.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/core/ScanSettingsFace.h"
#include "scanning/core/SequenceConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records, in one list, the names announced and the settings applied.
std::vector<std::wstring> g_events;

class CRecordingSettings : public CScanSettingsFace {
public:
    bool CaptureSetting(CFilterSetting& /*filter*/, CScannerSetting& /*scanner*/) override { return true; }
    bool ApplySetting(CFilterSetting& /*filter*/, const CScannerSetting& /*scanner*/,
                      const CInstrumentSettingsMask& mask) override {
        // The text depends on the mask received, so a mask lost on the way would show as a plain
        // "apply".
        g_events.push_back(mask.IsGroupSet(CInstrumentSettingsMask::kGroupAotf) ? L"apply AOTF" : L"apply");
        return true;
    }
};

class CNameListener : public CLSubscriber {
public:
    CNameListener() { Subscribe(typeid(TM_SCN_IPSNameChanged), kSubscribeDirect); }
    ~CNameListener() override { Unsubscribe(typeid(TM_SCN_IPSNameChanged)); }
    void OnMessage(CLSubscriptive* message) override {
        g_events.push_back(L"name " + static_cast<TM_SCN_IPSNameChanged*>(message)->GetName().Str());
    }
};

class ISAChangeSettingTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        CScanSettingsFace::Register(&m_settings);
        // The list is global and would otherwise carry events from one test into the next.
        g_events.clear();
    }
    void TearDown() override {
        // The registration is a bare pointer to a member of the fixture, so it is withdrawn before
        // that member goes.
        CScanSettingsFace::Register(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    CRecordingSettings m_settings;
};

TEST_F(ISAChangeSettingTest, AnnouncesTheNameThenAppliesUnderTheMaskAndSoDoesItsClone) {
    CNameListener listener;
    CSequenceConfiguration configuration;
    configuration.SetName(L"/data/green.IPS");
    CInstrumentSettingsMask mask;
    mask.Initialize();
    mask.SetGroup(CInstrumentSettingsMask::kGroupAotf, true);

    // An action that was given no configuration succeeds without announcing or applying anything.
    CISAChangeSetting unset;
    EXPECT_TRUE(unset.Execute(nullptr));
    EXPECT_TRUE(g_events.empty());

    CISAChangeSetting action;
    action.SetChangeSetting(&configuration, &mask);
    const std::unique_ptr<CNDInterScanActionBase> clone = action.Clone();
    EXPECT_TRUE(action.Execute(nullptr));
    // The clone was made while the name was still green, yet it must announce red: it refers to
    // the same configuration and holds no copy. The configuration therefore has to outlive the
    // action and its clones.
    configuration.SetName(L"/data/red.IPS");
    EXPECT_TRUE(clone->Execute(nullptr));
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"name /data/green.IPS", L"apply AOTF",
                                                   L"name /data/red.IPS", L"apply AOTF"}));
}

} // namespace
