/*
 * Checks the process-wide quantification manager through its create, get and destroy functions,
 * and its lookup of an object it does not own. GetQuantificationManager gives null before creation
 * and after destruction, so each test creates the manager first and the fixture destroys it at the
 * end.
 */
#include "Applications/core/QuantificationManager.h"

#include "automation/reports/tests/ValidityMark.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class QuantificationManagerTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        // Also runs after a test that has destroyed the manager itself, so a second call must do
        // no harm.
        DestroyQuantificationManager();
        HermeticTest::TearDown();
    }
};

TEST_F(QuantificationManagerTest, OneManagerLivesFromCreationToDestruction) {
    EXPECT_EQ(GetQuantificationManager(), nullptr);
    ASSERT_TRUE(CreateQuantificationManager());
    CApp_QuantificationManager* manager = GetQuantificationManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(CLValidObject<1>::IsValid(manager));
    const int32_t id = manager->Add(L"FRET", std::make_unique<CApp_Quantification>());

    // A second creation keeps the first manager and what it holds.
    EXPECT_TRUE(CreateQuantificationManager());
    EXPECT_EQ(GetQuantificationManager(), manager);
    EXPECT_NE(manager->Get(id), nullptr);

    DestroyQuantificationManager();
    EXPECT_EQ(GetQuantificationManager(), nullptr);
}

TEST_F(QuantificationManagerTest, AQuantificationDeletedWhileRegisteredIsForgottenOnLookup) {
    ASSERT_TRUE(CreateQuantificationManager());
    CApp_QuantificationManager& manager = *GetQuantificationManager();
    CApp_Quantification quantification;
    const int32_t id = manager.RegisterName(L"CApp_SubValidator_QuantOneSingleImage");
    manager.SetObject(id, &quantification);
    ASSERT_EQ(manager.GetObject(id), &quantification);
    ASSERT_EQ(manager.GetCount(), 1u);

    // Clearing the mark makes a living object look deleted, so the lookup can be tested without
    // touching freed memory. The lookup drops the object, taking the count from 1 to 0, but the id
    // stays registered until Unregister.
    ClearValidityMark(&quantification);
    EXPECT_EQ(manager.GetObject(id), nullptr);
    EXPECT_EQ(manager.GetCount(), 0u) << "the entry forgets the object";
    EXPECT_TRUE(manager.IsRegistered(id));
    manager.Unregister(id);
    EXPECT_FALSE(manager.IsRegistered(id));
}

} // namespace
