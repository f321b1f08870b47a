/*
 * Checks how the configurator keeps the pinhole's magnification and opening in step with the
 * optics around it. A test alters a filter or the objective, publishes the matching message and
 * reads the result from the pinhole, so it relies on the subscribers having run when PublishNew
 * returns. The scan engine is a small test class that separates the objective on the stand from
 * the one it reports, which shows whether the configurator asked for a refresh.
 */
#include "devices/logical/AiryDiscConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Filter.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/LPublisher.h"
#include "scanning/core/ScanEngineFace.h"
#include "scanning/core/ScanMessages.h"

#include <gtest/gtest.h>

namespace {

// A pinhole motor whose physical range the test chooses.
class CRangedPinholeDriver : public CTestLinearDriver {
    DECLARE_DYNAMIC(CRangedPinholeDriver)
public:
    double GetPhysicalMin() override { return m_min; }
    double GetPhysicalMax() override { return m_max; }

    double m_min = 20e-6;
    double m_max = 600e-6;
};
IMPLEMENT_DYNAMIC(CRangedPinholeDriver, CTestLinearDriver)

// The scan engine's current objective, refreshed from what the test puts on the stand.
class CObjectiveEngine : public CScanEngineFace {
public:
    DWORD GetWelvarSettingsValue() const override { return 0; }
    CObjective* GetCurrentObjective() const override { return m_current; }
    // Putting an objective on the stand does not change the reported one: a configurator that
    // skipped this call would go on with the previous objective, or with null.
    void RefreshCurrentObjective() override {
        m_current = m_onStand;
        ++m_refreshes;
    }

    CObjective* m_current = nullptr;
    CObjective* m_onStand = nullptr;
    int m_refreshes = 0;
};

class AiryDiscConfiguratorTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // The engine is a member of the fixture, so TearDown has to withdraw this registration
        // before the fixture is destroyed.
        CScanEngineFace::Register(&engine);
        scanDriver = Add<CTestScanCtrlDriver>(root);
        scanDriver->m_internalMagnification = 3.0;
        scanCtrl->SetPhysicalDevice(scanDriver);
        scanCtrl->Initialize();
        pinholeDriver = Add<CRangedPinholeDriver>(root);
        pinhole = Add<CPinhole>(scanCtrl);
        pinhole->SetPhysicalDevice(pinholeDriver);
        pinhole->Initialize();
        objective = Add<CObjective>(root);
        objective->SetMagnification(40.0);
        objective->SetNumericalAperture(1.2);
    }
    void TearDown() override {
        // The configurator goes first, while the engine and the device tree it works with are
        // still there.
        configurator.reset();
        CScanEngineFace::Register(nullptr);
        ProgramTreeFixture::TearDown();
    }

    // The beam-expander wheel standing on a filter of that magnification.
    CFilter* AddBeamExpander(double magnification) {
        auto* motor = Add<CTestWheelMotor>(root);
        // The motor's kind marks its wheel as the beam expander's.
        motor->m_kind = CAiryDiscConfigurator::kBeamExpanderWheel;
        auto* wheel = Add<CFilterWheel>(scanCtrl);
        wheel->SetPhysicalDevice(motor);
        auto* filter = Add<CFilter>(root);
        filter->put_Simple(1);
        filter->SetName(L"Beam Exp");
        filter->put_Magnification(magnification);
        Add<CFilterSlot>(wheel)->SetEntry(filter);
        // The wheel holds as many slots as its motor has positions.
        for (int slot = 1; slot < 6; ++slot)
            Add<CFilterSlot>(wheel);
        wheel->Initialize();
        return filter;
    }
    void MakeConfigurator() {
        configurator = std::make_unique<CAiryDiscConfigurator>();
        ASSERT_TRUE(configurator->Init());
    }
    // The objective goes on the stand, with the pinhole's range spanning [lowest, highest] Airy units.
    void ChangeObjective(double lowest, double highest) {
        // Scaling by the disc size lets the cases be written in Airy units, whatever the
        // objective's magnification and aperture.
        const double disc = pinhole->GetAiryDiscSize(objective);
        pinholeDriver->m_min = lowest * disc;
        pinholeDriver->m_max = highest * disc;
        engine.m_onStand = objective;
        CLPublisher::PublishNew(new TM_HW_Objective);
    }

    CObjectiveEngine engine;
    CTestScanCtrlDriver* scanDriver = nullptr;
    CRangedPinholeDriver* pinholeDriver = nullptr;
    CPinhole* pinhole = nullptr;
    CObjective* objective = nullptr;
    std::unique_ptr<CAiryDiscConfigurator> configurator;
};

TEST_F(AiryDiscConfiguratorTest, TheMagnificationIsTheBeamExpandersTimesTheScanHeads) {
    CFilter* filter = AddBeamExpander(0.0);
    // A stand that is not initialised adds no factor.
    Add<CMicroscopeStand>(root);
    MakeConfigurator();
    EXPECT_DOUBLE_EQ(pinhole->GetMagnification(), 3.0);

    struct Case {
        double filter;
        double pinhole;
    };
    // The sign is dropped and zero counts as no factor: with the scan head's 3.0, a filter of -2.0
    // gives 6.0, 2.5 gives 7.5 and 0.0 leaves 3.0.
    for (const Case c : {Case{-2.0, 6.0}, Case{2.5, 7.5}, Case{0.0, 3.0}}) {
        filter->put_Magnification(c.filter);
        CLPublisher::PublishNew(new TM_HW_BeamExpander);
        EXPECT_DOUBLE_EQ(pinhole->GetMagnification(), c.pinhole) << c.filter;
    }
    // The pinhole stands at 3.0 after the last case, so reaching 6.0 shows that a change of stand
    // triggers the calculation too.
    filter->put_Magnification(-2.0);
    CLPublisher::PublishNew(new TM_HW_CurrentMicroscopeStand(nullptr));
    EXPECT_DOUBLE_EQ(pinhole->GetMagnification(), 6.0);
}

TEST_F(AiryDiscConfiguratorTest, WithoutABeamExpanderWheelTheMagnificationStays) {
    MakeConfigurator();
    // The scan head's 3.0 is not applied on its own; the pinhole keeps the 4.5 it had.
    EXPECT_DOUBLE_EQ(pinhole->GetMagnification(), 4.5);
}

TEST_F(AiryDiscConfiguratorTest, ANewObjectivePutsThePinholeAtOneAiryUnitOrTheNearerEnd) {
    AddBeamExpander(1.0);
    MakeConfigurator();
    struct Case {
        double lowest;
        double highest;
        LONG position;
        double airyUnits;
    };
    // Positions run from 0 to 255. One Airy unit lies below the first range, so the pinhole stops
    // at 0 with 1.5 units, and above the second, so it stops at 255 with 0.8. In the third it
    // fits, at (1.0 - 0.5) / 1.5 * 255 = 85.
    for (const Case c : {Case{1.5, 6.0, 0, 1.5}, Case{0.2, 0.8, 255, 0.8}, Case{0.5, 2.0, 85, 1.0}}) {
        ChangeObjective(c.lowest, c.highest);
        EXPECT_EQ(pinhole->GetPosition(), c.position) << c.lowest;
        EXPECT_NEAR(configurator->GetAiryUnits(), c.airyUnits, 1e-9) << c.lowest;
    }
    EXPECT_EQ(engine.m_refreshes, 3);
    // The move was waited for.
    EXPECT_GT(pinholeDriver->m_questions, 0);
}

TEST_F(AiryDiscConfiguratorTest, WithoutAnObjectiveTheUnitsAreOnlyStored) {
    MakeConfigurator();
    pinhole->SetPosition(200, false);
    EXPECT_EQ(configurator->GetAiryUnits(), 1.0);
    // The answer is true although nothing moves; the pinhole was put at 200 beforehand so that a
    // move would show.
    EXPECT_TRUE(configurator->SetAiryUnits(3.0, true));
    EXPECT_EQ(pinhole->GetPosition(), 200);
    CLPublisher::PublishNew(new TM_HW_Objective);
    EXPECT_EQ(pinhole->GetPosition(), 200);

    configurator->SetPinholePosition(40);
    EXPECT_EQ(configurator->GetPinholePosition(), 40);
    // With no objective to measure against, the answer is 1.0 although 3.0 was set above.
    EXPECT_EQ(configurator->GetPinholeAiry(), 1.0);
    // A size in metres needs no objective: 600e-6 is the top of the driver's range, hence position
    // 255.
    configurator->SetPinholeSize(600e-6);
    EXPECT_EQ(pinhole->GetPosition(), 255);
    EXPECT_DOUBLE_EQ(configurator->GetPinholeMetres(), 600e-6);
}

TEST_F(AiryDiscConfiguratorTest, WithoutAPinholeNothingMoves) {
    GetDeviceTreeContainer()->RemoveDevice(pinhole);
    configurator = std::make_unique<CAiryDiscConfigurator>();
    EXPECT_FALSE(configurator->Init());
    // The engine does report an objective here, so the missing pinhole alone decides the answers
    // below.
    engine.m_current = objective;
    EXPECT_TRUE(configurator->SetAiryUnits(2.0, true));
    EXPECT_EQ(configurator->GetAiryUnits(), 1.0);
    EXPECT_EQ(configurator->GetPinholePosition(), 0);
    EXPECT_EQ(configurator->GetPinholeSize(), 0.0);
    // No check follows; the call only has to return without throwing.
    configurator->SetPinholeSize(1e-4);
}

} // namespace
