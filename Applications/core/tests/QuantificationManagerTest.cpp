#include "Applications/core/QuantificationManager.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class QuantificationManagerTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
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

} // namespace
