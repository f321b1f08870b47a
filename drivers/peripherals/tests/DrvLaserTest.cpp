/*
 * Checks a laser driver that works without a serial line: it keeps the values it is given and
 * takes its ready state from random numbers. The fixture replaces the random source with a queue,
 * so each poll uses up one prepared number. The last tests look at the driver from outside,
 * through its records, a logical laser and the class registry.
 */
#include "drivers/peripherals/DrvLaser.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Laser.h"
#include "drivers/peripherals/tests/SerialLaserFixture.h"

#include <deque>

using namespace std::chrono_literals;
using peripherals::testing::SerialLaserTest;

namespace {

class DrvLaserTest : public SerialLaserTest {
protected:
    void SetUp() override {
        SerialLaserTest::SetUp();
        laser = Add<CDrvLaser>();
        // Each draw removes the front element and does not check for an empty queue, so a test has
        // to supply at least as many numbers as there will be polls.
        laser->SetRandomSource([this] {
            const uint32_t value = draws.front();
            draws.pop_front();
            return value;
        });
    }

    CDrvLaser* laser = nullptr;
    std::deque<uint32_t> draws;
};

TEST_F(DrvLaserTest, TheNameAndDescriptionFollowLaserName) {
    EXPECT_EQ(laser->GetName(), CString(L"??? Laser"));
    EXPECT_EQ(laser->GetDescription(), CString(L"??? Laser"));
    EXPECT_EQ(PutProperty(*laser, u"LaserName", COleVariant(L"Ti")), S_OK);
    EXPECT_EQ(laser->GetName(), CString(L"Ti Laser"));
    EXPECT_EQ(laser->GetDescription(), CString(L"Ti Laser"));
    EXPECT_EQ(laser->GetLaserName(), CString(L"Ti"));
    EXPECT_EQ(platform::BstrToWide(Property(*laser, u"LaserName").bstrVal), L"Ti");
}

// The driver accepts anything, such as 5000 with a range of 710 to 990 or 7 as the status;
// refusing values is left to the logical laser.
TEST_F(DrvLaserTest, ValuesAreKeptAsGivenWithoutRangeCheck) {
    EXPECT_EQ(laser->GetWavelengthMin(), 710);
    EXPECT_EQ(laser->GetWavelengthMax(), 990);
    EXPECT_EQ(laser->GetWavelength(), 800);
    laser->SetWavelength(5000);
    EXPECT_EQ(laser->GetWavelength(), 5000);
    laser->SetShutter(1);
    EXPECT_TRUE(laser->GetShutter());
    laser->SetLaserOn(7);
    EXPECT_EQ(laser->GetLaserStatus(), 7);
    EXPECT_EQ(laser->GetPower(), 0.0);
    EXPECT_FALSE(laser->GetLaserFlag());
}

TEST_F(DrvLaserTest, OnlyAChangeOfParityIsPublished) {
    laser->Initialize();
    // An odd number means ready. The start state is false, so 2 and 4 change nothing, 3 publishes
    // true, 5 and 9 keep it, and 6 publishes false.
    draws = {2, 4, 3, 5, 9, 6};
    std::vector<bool> readyAfter;
    for (size_t poll = 0; poll < 6; ++poll) {
        laser->Poll(1);
        readyAfter.push_back(laser->GetLaserFlag());
    }
    EXPECT_EQ(readyAfter, (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(states->Received(), (std::vector<bool>{true, false}));
}

TEST_F(DrvLaserTest, ThePollerHasTheLaserEveryTenSecondsOnlyWhileItIsInitialised) {
    EXPECT_TRUE(PollPeriods(laser).empty());
    laser->Initialize();
    // The repeated call must not register the laser a second time, hence the single period below.
    laser->Initialize();
    EXPECT_EQ(PollPeriods(laser), (std::vector<int32_t>{10000}));
    EXPECT_EQ(laser->GetState(), CDrvLaser::kStateBase + 1);

    // One number is enough, as the clock advances by a single period of 10 s past the start delay.
    draws = {1};
    GetPollThread()->StartPollThread();
    pollClock->RunUntil(CPollThread::kStartDelay + 10000ms);
    EXPECT_EQ(states->Received(), (std::vector<bool>{true}));

    laser->DeInitialize();
    EXPECT_TRUE(PollPeriods(laser).empty());
    EXPECT_EQ(laser->GetState(), CDrvLaser::kStateBase);
}

TEST_F(DrvLaserTest, RecordsKeepTheNameAndRefuseLaterVersions) {
    laser->SetLaserName(L"Ti");
    CDrvLaser copy;
    Load(copy, Store(*laser));
    EXPECT_EQ(copy.GetLaserName(), CString(L"Ti"));
    EXPECT_EQ(copy.GetName(), CString(L"Ti Laser"));
    // No base part: the version and the name are all.
    EXPECT_EQ(Store(*laser), ArchiveBytes().Dword(1).Text(u"Ti").Get());

    CDrvLaser old;
    // A version 0 record consists of the version alone, so the name keeps its default.
    Load(old, ArchiveBytes().Dword(0).Get());
    EXPECT_EQ(old.GetName(), CString(L"??? Laser"));

    CDrvLaser refused;
    // The name after the version is in the known format, so the version alone causes the refusal.
    EXPECT_EQ(ErrorOf([&] { Load(refused, ArchiveBytes().Dword(2).Text(u"Ti").Get()); })->code,
              E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvLaserTest, TheLogicalLaserDrivesItAndKeepsItsRange) {
    auto* logical = Add<CLaser>();
    logical->SetPhysicalDevice(laser);
    logical->Initialize();
    EXPECT_TRUE(laser->IsInitialized());
    EXPECT_EQ(logical->GetLaserName(), CString(L"???"));
    logical->SetWavelength(900);
    EXPECT_EQ(laser->GetWavelength(), 900);
    // The refusal comes before the driver is called, which would have taken 5000; its wavelength
    // therefore stays at 900.
    EXPECT_TRUE(ErrorOf([&] { logical->SetWavelength(5000); }));
    EXPECT_EQ(laser->GetWavelength(), 900);
}

TEST_F(DrvLaserTest, EachDriverIsCreatedByItsClassName) {
    for (const wchar_t* name :
         {L"CDrvLaser", L"CDrvLaserChamaleon", L"CDrvLaserMaiTai", L"CDrvMicroControllerV1"}) {
        // The drivers are found by text alone, so renaming a class without its registered name
        // would show up here as an empty owner.
        const CDeviceOwner device = CreateDeviceByClassName(name);
        ASSERT_TRUE(device) << name;
        EXPECT_EQ(device->GetClassName(), CString(name));
    }
}

} // namespace
