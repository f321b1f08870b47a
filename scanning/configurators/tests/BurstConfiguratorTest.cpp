/*
 * Drives CBurstConfigurator against a simulated instrument and compares the mode it reports with
 * the mode that reached the frame grabber. The fixture gives the configurator two callbacks, for
 * frame time and idle state, so a test steers it by assigning plain members. Scan states arrive as
 * messages passed straight to OnMessage. A derived fixture serializes the configurator to and from
 * LONG words, and the last test repeats the operations through CBurstInterface.
 */
#include "scanning/configurators/BurstConfigurator.h"

#include "devices/logical/ScanDataSource.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/classlib/InvalidArgException.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class BurstConfiguratorTest : public SimulatedInstrumentTest {
protected:
    BurstConfiguratorTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
    }
    // Replaces the frame grabber's list, so the tests call burst.Initialize() afterwards to make
    // the configurator read it. The names stay empty here, which means that names such as "Frame
    // Burst" in the expectations come from the configurator and not from the source.
    void OfferModes(std::vector<LONG> modes) {
        CBurstModeList list;
        for (LONG mode : modes)
            list.push_back({mode, L""});
        frameGrabber->offeredBurstModes = list;
    }
    static std::vector<std::wstring> Names(const CBurstModeArrayEx& modes) {
        std::vector<std::wstring> names;
        for (const CBurstModeEx& mode : modes)
            names.push_back(mode.m_name.GetString());
        return names;
    }
    void Scan(LONG state) {
        TM_SCN_ScanState message(state);
        burst.OnMessage(&message);
    }

    // Both values are declared before burst because members are initialised in that order. The
    // lambdas capture this and read the members at each call, so a later assignment takes effect
    // without rebuilding the configurator.
    double frameSeconds = 0.1;
    bool idle = true;
    CBurstConfigurator burst{SBurstScanState{[this] { return frameSeconds; }, [this] { return idle; }}};
};

TEST_F(BurstConfiguratorTest, OffersTheSupportedModesWithAutomaticWhenNoAndFrameBurstAreThere) {
    struct SCase {
        std::vector<LONG> supported;
        std::vector<std::wstring> offered;
        LONG current;
    };
    // The offered list follows the mode numbers, not the source's order: 3, 1, 2, 0 comes out as
    // 0, 1, 2, 3. Automatic (4) is appended and made current when both 0 and 1 are supported.
    // Otherwise the first offered mode is current, so {1, 3} starts at 1.
    const SCase cases[] = {
        {{0, 1, 3}, {L"No Burst", L"Frame Burst", L"Free Ratio Burst", L"Automatic"}, 4},
        {{3, 1, 2, 0},
         {L"No Burst", L"Frame Burst", L"Complete Burst", L"Free Ratio Burst", L"Automatic"},
         4},
        {{2}, {L"Complete Burst"}, 2},
        {{1, 3}, {L"Frame Burst", L"Free Ratio Burst"}, 1},
    };
    for (const SCase& c : cases) {
        OfferModes(c.supported);
        burst.Initialize();
        EXPECT_EQ(Names(burst.GetBurstModes()), c.offered);
        EXPECT_EQ(burst.GetCurrentMode().m_mode, c.current);
        // A single mode leaves nothing to choose, so {2} must report that the mode can't be
        // changed.
        EXPECT_EQ(burst.CanChangeBurstMode(), c.offered.size() > 1);
    }
    idle = false;
    EXPECT_FALSE(burst.CanChangeBurstMode());
}

TEST_F(BurstConfiguratorTest, ASourceWithoutModesIsRefusedAndClearingForgetsTheSource) {
    OfferModes({});
    EXPECT_THROW(burst.Initialize(), CInvalidArgException);
    // An unset list is not the same as an empty one: after reset() Initialize succeeds, while the
    // empty list above throws.
    frameGrabber->offeredBurstModes.reset();
    burst.Initialize();
    burst.ClearModes();
    EXPECT_TRUE(burst.GetBurstModes().empty());
    EXPECT_EQ(burst.GetFreeBurstRatio(), 10);
}

TEST_F(BurstConfiguratorTest, AutomaticPicksTheDataSourcesModeFromTheFrameTime) {
    burst.Initialize();
    dataSource->SetBurstParameter(10);
    struct SCase {
        double frameSeconds;
        LONG sourceMode;
    };
    // The changeover lies above 0.1 s and no higher than 0.2 s: 0.1 gives mode 0, while 0.2 and
    // 0.5 give mode 3.
    for (const SCase& c : {SCase{0.1, 0}, SCase{0.5, 3}, SCase{0.2, 3}}) {
        frameSeconds = c.frameSeconds;
        // Assigning frameSeconds notifies nobody, so automatic is chosen again to make the
        // configurator decide with the new frame time.
        burst.SetBurstMode(CBurstConfigurator::kAutomatic);
        EXPECT_EQ(frameGrabber->GetBurstMode(), c.sourceMode) << c.frameSeconds;
    }
    // Any subscribed message re-decides.
    dataSource->SetBurstParameter(1);
    frameSeconds = 0.1;
    // The last case left the source in mode 3, so reading 0 afterwards shows that the message
    // itself caused a new decision. The configurator still reports automatic, not the mode it
    // picked.
    Scan(2);
    EXPECT_EQ(frameGrabber->GetBurstMode(), 0);
    EXPECT_EQ(burst.GetCurrentMode().m_mode, CBurstConfigurator::kAutomatic);
}

TEST_F(BurstConfiguratorTest, AChosenModeGoesToTheSourceAndAnUnofferedOneChangesNothing) {
    OfferModes({0, 1, 2});
    burst.Initialize();
    burst.SetBurstMode(2);
    EXPECT_EQ(frameGrabber->GetBurstMode(), 2);
    // Mode 3 is not in the offered list {0, 1, 2}, so the call is dropped without an exception and
    // both the source and the current mode stay at 2.
    burst.SetBurstMode(3);
    EXPECT_EQ(frameGrabber->GetBurstMode(), 2);
    EXPECT_EQ(burst.GetCurrentMode().m_name, L"Complete Burst");
    // The ratio is passed on to the source as its burst parameter even though free ratio burst is
    // neither current nor offered here.
    burst.SetFreeBurstRatio(7);
    EXPECT_EQ(burst.GetFreeBurstRatio(), 7);
    EXPECT_EQ(frameGrabber->GetBurstParameter(), 7);
}

TEST_F(BurstConfiguratorTest, AContinuousScanForcesFrameBurstAndIdleRestoresTheOperatorsMode) {
    burst.Initialize();
    for (LONG chosen :
         {LONG(CBurstConfigurator::kCompleteBurst), LONG(CBurstConfigurator::kFreeRatioBurst)}) {
        burst.SetBurstMode(chosen);
        Scan(1);
        EXPECT_EQ(frameGrabber->GetBurstMode(), 1);
        EXPECT_EQ(burst.GetCurrentMode().m_name, L"Frame Burst");
        Scan(3); // a series changes nothing
        EXPECT_EQ(frameGrabber->GetBurstMode(), 1);
        Scan(0);
        EXPECT_EQ(frameGrabber->GetBurstMode(), chosen);
        EXPECT_EQ(burst.GetCurrentMode().m_mode, chosen);
        // Idle again does not touch the source.
        frameGrabber->SetBurstMode(0);
        // The operator's mode is restored once, on the change back to idle. The source was just
        // set to 0 behind the configurator's back, and a second idle message must leave that 0
        // alone.
        Scan(0);
        EXPECT_EQ(frameGrabber->GetBurstMode(), 0);
    }
    // Forcing frame burst replaces another burst mode but doesn't switch bursting on: with no
    // burst chosen, a continuous scan leaves the source at 0.
    burst.SetBurstMode(CBurstConfigurator::kNoBurst);
    Scan(1);
    EXPECT_EQ(frameGrabber->GetBurstMode(), 0);
}

class BurstArchiveTest : public BurstConfiguratorTest {
protected:
    static std::vector<LONG> Store(CBurstConfigurator& configurator) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        configurator.Serialize(archive);
        // The archive has to hand its data to the stream before Bytes() is read, because it is
        // still open at that point.
        archive.Flush();
        std::vector<LONG> words(stream.Bytes().size() / sizeof(LONG));
        std::memcpy(words.data(), stream.Bytes().data(), words.size() * sizeof(LONG));
        return words;
    }
    static void Load(CBurstConfigurator& configurator, const std::vector<LONG>& words) {
        std::vector<BYTE> bytes(words.size() * sizeof(LONG));
        std::memcpy(bytes.data(), words.data(), bytes.size());
        platform::MemoryArchiveStream stream(bytes);
        CArchive archive(stream, CArchive::load);
        configurator.Serialize(archive);
    }
};

TEST_F(BurstArchiveTest, TheRatioTravelsWithAnyVersionAndIsTenWithoutASource) {
    CBurstConfigurator alone;
    // The block is two words, a version of 1000 followed by the ratio.
    EXPECT_EQ(Store(alone), (std::vector<LONG>{1000, 10}));
    burst.Initialize();
    burst.SetFreeBurstRatio(12);
    EXPECT_EQ(Store(burst), (std::vector<LONG>{1000, 12}));
    // The version is read but doesn't decide whether the ratio is accepted. The expected ratio is
    // 20 plus the version's last digit, so 7 gives 27, and 1000 and 5000 give 20.
    for (LONG version : {7, 1000, 5000}) {
        Load(burst, {version, 20 + version % 10});
        EXPECT_EQ(frameGrabber->GetBurstParameter(), 20 + version % 10) << version;
    }
    // Loading without a data source reads the block and keeps nothing.
    Load(alone, {1000, 33});
    EXPECT_EQ(alone.GetFreeBurstRatio(), 10);
}

TEST_F(BurstConfiguratorTest, TheFacadeForwardsEveryOperation) {
    CBurstInterface facade(&burst);
    burst.Initialize();
    // Comparing addresses shows that the facade returns the configurator's own objects, not
    // copies.
    EXPECT_EQ(&facade.GetBurstModes(), &burst.GetBurstModes());
    EXPECT_EQ(&facade.GetCurrentMode(), &burst.GetCurrentMode());
    EXPECT_TRUE(facade.CanChangeBurstMode());
    facade.SetBurstMode(2);
    EXPECT_EQ(burst.GetCurrentMode().m_mode, 2);
    facade.SetFreeBurstRatio(9);
    EXPECT_EQ(facade.GetFreeBurstRatio(), 9);
    // Automatic is chosen while the frame time is still 0.1 s. The source therefore reaches mode 3
    // only if UpdateAutomaticBurst reads the new 0.5 s.
    burst.SetBurstMode(4);
    frameSeconds = 0.5;
    facade.UpdateAutomaticBurst();
    EXPECT_EQ(frameGrabber->GetBurstMode(), 3);
}

} // namespace
