/*
 * Checks small pieces the scan engine is built on: the nesting scan lock, the lists of sequential
 * and z-use modes, the pinhole values in a scanner setting and the single manager of setting
 * lists. The lock and the manager are reached globally, so a test that takes one gives it back
 * before it ends, with as many leaves as enters and a Destroy after Create.
 */
#include "scanning/engine/ScanRecords.h"

#include "automation/core/ScannerSetting.h"
#include "automation/reports/tests/ValidityMark.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/core/AiryDiscFace.h"
#include "scanning/engine/ScanND.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ScanRecordsTest : public platform::testing::HermeticTest {};

TEST_F(ScanRecordsTest, TheScanLockNestsOnOneThread) {
    EnterScanLock();
    // The same thread already holds the lock here, so a lock that did not nest would block on this
    // line.
    EnterScanLock();
    EXPECT_EQ(GetScanLockDepth(), 2);
    LeaveScanLock();
    LeaveScanLock();
    EXPECT_EQ(GetScanLockDepth(), 0);
}

TEST_F(ScanRecordsTest, SequentialModesAreFoundAndRemovedByValueOrRange) {
    CSequentialModeArray modes;
    for (const auto& [name, value] :
         {std::pair{L"Line", 0}, {L"Frame", 1}, {L"Stack", 2}, {L"Frame again", 1}})
        modes.emplace_back(name, value);
    // Value 1 stands at indexes 1 and 3; the search returns the first of them.
    EXPECT_EQ(modes.FindByValue(1), 1);
    EXPECT_EQ(modes.FindByValue(7), -1);
    EXPECT_FALSE(modes.RemoveByValue(7));
    EXPECT_EQ(modes.size(), 4u);
    // One match goes, not both. What is left is Line, Stack, Frame again, so value 1 is now found
    // at index 2.
    EXPECT_TRUE(modes.RemoveByValue(1));
    EXPECT_EQ(modes[1].m_name, L"Stack");
    EXPECT_EQ(modes.FindByValue(1), 2);
    // With three entries left, two from index 2 on would run past the end. The call throws and
    // removes nothing, which the next removal relies on.
    EXPECT_THROW(modes.RemoveAt(2, 2), std::invalid_argument);
    modes.RemoveAt(0, 2);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].m_name, L"Frame again");
}

TEST_F(ScanRecordsTest, TheZUseModesAreTheGalvoAndTheWideDrive) {
    CZUseArray modes;
    modes.AddGalvo();
    modes.AddWide();
    EXPECT_EQ(modes, (CZUseArray{{{1, L"z-Galvo"}, {2, L"z-Wide"}}}));
}

// A configurator with a pinhole at 2.5 Airy units, 100 µm.
class CTestAiryDisc : public CAiryDiscFace {
public:
    void SetPinholeAiry(double airy) override { applied.push_back(airy); }
    LONG GetPinholePosition() const override { return 40; }
    double GetPinholeAiry() const override { return 2.5; }
    void SetPinholePhysical(double) override {}
    void SetPinholeDev(LONG) override {}
    bool HasPinhole() const override { return true; }
    double GetPinholeMetres() const override { return 1e-4; }
    // The Airy values handed over, in order. The getters keep their fixed answers, so this list is
    // the sole trace of a setting being applied.
    std::vector<double> applied;
};

TEST_F(ScanRecordsTest, TheAiryDiscValuesAreWrittenAlwaysAndReadBackUnderThePinholeGroup) {
    CAiryDiscInterface without;
    CScannerSetting setting;
    // With no configurator behind it the interface still writes one record, an Airy value of 1.0.
    without.WriteSetting(setting);
    ASSERT_EQ(setting.size(), 1u);
    CLVariant value;
    DWORD data = 0;
    double stored = 0.0;
    ASSERT_TRUE(setting.GetValue(L"dblPinholeAiry", value, data));
    EXPECT_EQ(value.GetAsDouble(stored), VT_R8);
    EXPECT_EQ(stored, 1.0);
    EXPECT_FALSE(without.HasPinhole());

    CTestAiryDisc configurator;
    CAiryDiscInterface with(&configurator);
    CScannerSetting written;
    with.WriteSetting(written);
    ASSERT_TRUE(written.GetValue(L"dblPinhole", value, data));
    value.GetAsDouble(stored);
    EXPECT_EQ(stored, 1e-4);

    CInstrumentSettingsMask mask;
    mask.Initialize();
    // With the group masked out, the Airy value in the setting must not reach the configurator.
    mask.SetGroup(CAiryDiscInterface::kGroupPinhole, false);
    with.ReadSetting(setting, mask);
    EXPECT_TRUE(configurator.applied.empty());
    mask.SetGroup(CAiryDiscInterface::kGroupPinhole, true);
    // The setting written from this configurator applies no Airy value even with the group on,
    // while the one with 1.0 does in the next step.
    with.ReadSetting(written, mask);
    EXPECT_TRUE(configurator.applied.empty());
    with.ReadSetting(setting, mask);
    EXPECT_EQ(configurator.applied, std::vector<double>{1.0});
}

TEST_F(ScanRecordsTest, TheListManagerIsOneForTheProcessWithIdsNeverZero) {
    // GetInstance does not create the manager, so this also needs earlier tests to have destroyed
    // theirs.
    EXPECT_EQ(CApp_VirtualScannerSettingListManager::GetInstance(), nullptr);
    CApp_VirtualScannerSettingListManager* manager = CApp_VirtualScannerSettingListManager::Create();
    EXPECT_EQ(CApp_VirtualScannerSettingListManager::Create(), manager);
    const int32_t first = manager->Add(L"first", std::make_unique<CApp_VirtualScannerSettingList>());
    const int32_t second = manager->Add(L"second", std::make_unique<CApp_VirtualScannerSettingList>());
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->GetName(second), L"second");
    EXPECT_NE(manager->Get(first), nullptr);
    CApp_VirtualScannerSettingListManager::Destroy();
    EXPECT_EQ(CApp_VirtualScannerSettingListManager::GetInstance(), nullptr);
}

TEST_F(ScanRecordsTest, AListDeletedWhileRegisteredIsForgottenOnLookup) {
    CApp_VirtualScannerSettingListManager* manager = CApp_VirtualScannerSettingListManager::Create();
    CApp_VirtualScannerSettingList list;
    const int32_t id = manager->RegisterName(L"CApp_VirtualScannerSettingList");
    manager->SetObject(id, &list);
    ASSERT_EQ(manager->GetObject(id), &list);
    ASSERT_EQ(manager->GetCount(), 1u);

    // The list itself stays alive on the stack; clearing its mark plays the deletion, and the
    // lookup has to notice it by the mark.
    ClearValidityMark(&list);
    EXPECT_EQ(manager->GetObject(id), nullptr);
    EXPECT_EQ(manager->GetCount(), 0u) << "the entry forgets the list";
    // The lookup drops the object but not the name: the id stays registered until Unregister,
    // although the count is already 0.
    EXPECT_TRUE(manager->IsRegistered(id));
    manager->Unregister(id);
    EXPECT_FALSE(manager->IsRegistered(id));
    CApp_VirtualScannerSettingListManager::Destroy();
}

} // namespace
