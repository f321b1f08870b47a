/*
 * Checks which groups a mask includes by default, how switching one group carries over to linked
 * ones, and how contexts, copies and the line-average query shape the group table. The fixture
 * creates the subscription router before it initializes the mask, and MaskChanges counts the
 * change messages. SetGroup can publish such messages, while SetAll and ClearAll are expected to
 * stay silent.
 */
#include "jobs/core/InstrumentSettingsMask.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Meant as a local variable of a test body: it then subscribes after SetUp has created the router
// and unsubscribes before TearDown destroys it.
class MaskChanges : public CLSubscriber {
public:
    // Direct delivery lets a test read the count right after SetGroup, with no queue to run first.
    MaskChanges() { Subscribe(typeid(TM_HW_IPSExecutionMask), kSubscribeDirect); }
    ~MaskChanges() override { Unsubscribe(typeid(TM_HW_IPSExecutionMask)); }
    void OnMessage(CLSubscriptive* /*message*/) override { ++count; }
    int count = 0;
};

class InstrumentSettingsMaskTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        mask.Initialize();
    }
    void TearDown() override {
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }

    // As a member of the fixture the mask outlives TearDown, so it is destroyed when the router is
    // already gone.
    CInstrumentSettingsMask mask{CInstrumentSettingsMask::kInstrumentSetting};
};

TEST_F(InstrumentSettingsMaskTest, InitializeIncludesTheTwelveDefaultGroups) {
    const std::vector<DWORD> included = {7000,  8000,  9000,  14000, 29000, 15000,
                                         15500, 16000, 17000, 18000, 22000, 27000};
    ASSERT_EQ(mask.GetGroups().size(), 35u);
    for (const auto& [id, group] : mask.GetGroups()) {
        const bool expected = std::find(included.begin(), included.end(), id) != included.end();
        EXPECT_EQ(mask.IsGroupSet(int(id)), expected) << id;
        EXPECT_EQ(group.GetId(), id);
    }
    // Group 15200 exists and can be switched by its id, but it has no name, and without context
    // bits no flag query matches it.
    EXPECT_EQ(mask.GetGroups().at(15200).GetName(), CString());
    EXPECT_EQ(mask.GetGroups().at(15200).GetContexts(), 0u);
    EXPECT_TRUE(mask.GetGroups().at(9000).HasFlags(CInstrumentSettingsMask::kBleachSettings));
    EXPECT_FALSE(mask.GetGroups().at(31000).HasFlags(CInstrumentSettingsMask::kSequentialMode0));

    EXPECT_FALSE(mask.IsGroupSet(4711));
    EXPECT_FALSE(mask.GetKeepDarkLines());
    EXPECT_EQ(mask.GetContext(), CInstrumentSettingsMask::kInstrumentSetting);
    // Without Initialize even 15000, one of the default groups, reads as not included.
    EXPECT_FALSE(CInstrumentSettingsMask().IsGroupSet(15000));
}

TEST_F(InstrumentSettingsMaskTest, SetGroupDrivesTheLinkedGroups) {
    MaskChanges changes;
    EXPECT_FALSE(mask.SetGroup(4711, true));
    ASSERT_TRUE(mask.SetGroup(CInstrumentSettingsMask::kGroupPmtsKeepOn, true));
    EXPECT_TRUE(mask.IsGroupSet(15200));
    // One count covers two cases: neither the refused id 4711 nor the accepted switch of 15200
    // sends a message.
    EXPECT_EQ(changes.count, 0);

    // Galvo-Zoom switches Speed, Phase, which switches No Auto Phase Calibration: one message each.
    ASSERT_TRUE(mask.SetGroup(20000, true));
    EXPECT_TRUE(mask.IsGroupSet(21000));
    EXPECT_TRUE(mask.IsGroupSet(21001));
    // Three groups change but two messages arrive, one for each link of the chain. Group 21001
    // drives no other group and adds none, as switching it alone below confirms.
    EXPECT_EQ(changes.count, 2);

    // An unchanged state, or the last group of the chain alone, changes nothing else.
    ASSERT_TRUE(mask.SetGroup(20000, true));
    ASSERT_TRUE(mask.SetGroup(21001, false));
    EXPECT_TRUE(mask.IsGroupSet(21000));
    EXPECT_EQ(changes.count, 2);
}

TEST_F(InstrumentSettingsMaskTest, SetAllLeavesTheHiddenGroupOutAndClearAllSetsNothing) {
    MaskChanges changes;
    mask.SetAll();
    for (const auto& [id, group] : mask.GetGroups())
        EXPECT_EQ(group.IsIncluded(), id != 15200) << id;
    mask.ClearAll();
    for (const auto& [id, group] : mask.GetGroups())
        EXPECT_FALSE(group.IsIncluded()) << id;
    // Listeners do not hear of a bulk change, so code that follows the mask through messages alone
    // would miss it.
    EXPECT_EQ(changes.count, 0);
    // RemoveAll drops the records themselves, not just their state, so 9000 is then refused like
    // an unknown id.
    mask.RemoveAll();
    EXPECT_TRUE(mask.GetGroups().empty());
    EXPECT_FALSE(mask.SetGroup(9000, true));
}

TEST(InstrumentSettingMaskRecordTest, HasFlagsAsksForASharedBitAndSetIncludedAnswersThePreviousState) {
    CInstrumentSettingMaskRecord record;
    EXPECT_FALSE(record.IsIncluded());
    record.Set(31000, L"Laser", false, 0x80000001u);
    // The record holds 0x80000001. Asking for 0 shares no bit with it, 0x80000000 shares the top
    // one, and 0x7FFFFFFE is its exact complement.
    EXPECT_FALSE(record.HasFlags(0));
    EXPECT_TRUE(record.HasFlags(0x80000000u));
    EXPECT_FALSE(record.HasFlags(0x7FFFFFFEu));
    // Since the answer is the state before the call, a caller can tell a real change from a
    // repeated one without asking first.
    EXPECT_FALSE(record.SetIncluded(true));
    EXPECT_TRUE(record.SetIncluded(true));
    EXPECT_TRUE(record.SetIncluded(false));
    EXPECT_FALSE(record.IsIncluded());
}

std::vector<std::wstring> Names(const std::vector<CInstrumentSettingMaskRecord>& groups) {
    std::vector<std::wstring> names;
    for (const CInstrumentSettingMaskRecord& group : groups)
        names.push_back(group.GetName().GetString());
    return names;
}

TEST_F(InstrumentSettingsMaskTest, GroupsInAContextComeInIdOrder) {
    EXPECT_EQ(
        Names(mask.GetGroupsInContext(CInstrumentSettingsMask::kBleachSettings)),
        (std::vector<std::wstring>{L"Shutter", L"AOTF", L"FilterWheel", L"Pinhole", L"Speed, Phase",
                                   L"Spectrophotometer", L"Objective", L"Bleach-Settings", L"XY-Stage"}));
    EXPECT_TRUE(mask.GetGroupsInContext(CInstrumentSettingsMask::kSequentialMode0).empty());
    const auto sequential = Names(mask.GetGroupsInContext(CInstrumentSettingsMask::kSequentialMode1));
    EXPECT_NE(std::find(sequential.begin(), sequential.end(), L"Line-Average"), sequential.end());
}

TEST_F(InstrumentSettingsMaskTest, LineAverageIsOfferedOnlyWhenTheInstalledQueryAllows) {
    for (const bool averages : {false, true}) {
        CInstrumentSettingsMask::SetLineAverageQuery([averages] { return averages; });
        // The fixture's mask was initialized before the query was installed, so a new mask is
        // needed to see its effect.
        CInstrumentSettingsMask queried;
        queried.Initialize();
        // A group that the query refuses stays in the table without contexts, which is why at()
        // finds it in both rounds.
        EXPECT_EQ(queried.GetGroups().at(13000).GetContexts(), averages ? 0x1110u : 0u) << averages;
    }
    // The query belongs to the class and not to one mask, so it has to be reset or it would reach
    // into later tests.
    CInstrumentSettingsMask::SetLineAverageQuery(nullptr);
}

TEST_F(InstrumentSettingsMaskTest, CopiesTakeContextAndGroupsAndStayApart) {
    mask.SetGroup(20000, true);
    const std::unique_ptr<CInstrumentSettingsMask> clone = mask.Clone();
    CInstrumentSettingsMask assigned(CInstrumentSettingsMask::kBleachSettings);
    assigned.Initialize();
    // The target starts with another context and with 9000 switched off, so the checks below fail
    // if assignment keeps either of them.
    assigned.SetGroup(9000, false);
    assigned = mask;
    for (const CInstrumentSettingsMask* copy : {clone.get(), &assigned}) {
        EXPECT_EQ(copy->GetContext(), CInstrumentSettingsMask::kInstrumentSetting);
        EXPECT_TRUE(copy->IsGroupSet(21001));
        EXPECT_TRUE(copy->IsGroupSet(9000));
        EXPECT_EQ(copy->GetGroups().size(), 35u);
    }
    clone->SetGroup(8000, false);
    EXPECT_TRUE(mask.IsGroupSet(8000));
}

} // namespace
