/*
 * Checks that the calibration model writes through to the scan engine's calibration object and
 * hands out independent copies. The engine is made on demand by GetInstance, and TearDown destroys
 * it so that no list carries over into the next test. Models are made with new and given up with
 * Release, not delete.
 */
#include "automation/support/ModelHighLevelXYZCalibration.h"

#include "platform/testing/HermeticTest.h"
#include "scanning/configurators/HighLevelXYZCalibration.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <gtest/gtest.h>

namespace {

class ModelHighLevelXYZCalibrationTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        CScanND::DestroyInstance();
        HermeticTest::TearDown();
    }
};

TEST_F(ModelHighLevelXYZCalibrationTest, AListSetThroughTheModelReachesTheEnginesCalibration) {
    CHighLevelXYZCalibration& engines = CScanND::GetInstance()->GetResponder().GetHighLevelXYZCalibration();
    EXPECT_TRUE(engines.GetCalibList().GetEntries().empty());

    auto* model = new CModelHighLevelXYZCalibration;
    CHighLevelXYZCalibList edited;
    // The first value is the one GetFactors is asked for below, the others are the X and Y
    // factors: 1.0 gives 1.02 and 0.98.
    edited.Add({1.0, 1.02, 0.98});
    edited.Add({2.0, 1.04, 0.96});
    edited.SetZFactor(1.1);
    model->SetCalibList(edited);
    // The engine keeps a copy of its own.
    edited.SetFactors({1.0, 5.0, 5.0});
    // The model is given up before the engine is read, so the values must have reached the engine
    // itself.
    model->Release();

    const CHighLevelXYZCalibList current = engines.GetCalibList();
    ASSERT_EQ(current.GetEntries().size(), 2u);
    SHighLevelXYZCalibFactors factors;
    current.GetFactors(1.0, factors);
    EXPECT_EQ(factors.m_dXFactor, 1.02);
    EXPECT_EQ(factors.m_dYFactor, 0.98);
    current.GetFactors(2.0, factors);
    EXPECT_EQ(factors.m_dXFactor, 1.04);
    EXPECT_EQ(current.GetZFactor(), 1.1);
}

TEST_F(ModelHighLevelXYZCalibrationTest, ListsTakenFromTheModelAreIndependentCopies) {
    auto* model = new CModelHighLevelXYZCalibration;
    CHighLevelXYZCalibList stored;
    stored.SetZFactor(1.25);
    model->SetCalibList(stored);
    // A list without entries keeps the Z factor.
    EXPECT_TRUE(model->GetCalibList().GetEntries().empty());
    EXPECT_EQ(model->GetCalibList().GetZFactor(), 1.25);

    stored.Add({2.0, 1.04, 0.96});
    // The engine copied the list at the first call, so the added entry reaches it only by handing
    // the list over again.
    model->SetCalibList(stored);
    // Both copies are taken from the same state; only the first is then changed, in its factors,
    // its Z factor and its number of entries.
    CHighLevelXYZCalibList first = model->GetCalibList();
    const CHighLevelXYZCalibList second = model->GetCalibList();
    first.SetFactors({2.0, 3.0, 3.0});
    first.SetZFactor(2.0);
    first.Add({4.0, 1.0, 1.0});

    // The second copy shows that copies are separate from each other, the fresh one that the
    // engine's list is untouched: one entry, X factor 1.04, Z factor 1.25.
    for (const CHighLevelXYZCalibList& unchanged : {second, model->GetCalibList()}) {
        ASSERT_EQ(unchanged.GetEntries().size(), 1u);
        EXPECT_EQ(unchanged.GetEntries()[0].m_dXFactor, 1.04);
        EXPECT_EQ(unchanged.GetZFactor(), 1.25);
    }
    model->Release();
}

} // namespace
