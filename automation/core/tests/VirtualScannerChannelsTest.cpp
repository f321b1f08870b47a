/*
 * Follows how a record shares the beam splitter's four channels among the laser lines. An
 * intensity of 1 or more, normal or ROI, gives a line a channel, and two if enough are free; with
 * both below 1 the line gives them back. Each change is published through the subscription router,
 * and a log subscriber turns the messages into short strings whose order the tests compare. Lines
 * are addressed by AOTF kind and index when intensities are set, but by wavelength when the
 * channels are queried.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace {

using Messages = std::vector<std::string>;

// The beam-splitter messages as "configs", "empty:1" and "crystal:0".
class CWelvarLog : public CLSubscriber {
public:
    // Direct subscriptions are delivered inside the publishing call, so a test can read the log as
    // soon as the setter returns.
    CWelvarLog() {
        Subscribe(typeid(TM_SCN_WELVARLaserConfigs), kSubscribeDirect);
        Subscribe(typeid(TM_SCN_WELVARChannelsEmpty), kSubscribeDirect);
        Subscribe(typeid(TM_SCN_WELVARSecondCrystal), kSubscribeDirect);
    }
    void OnMessage(CLSubscriptive* message) override {
        if (const auto* configs = dynamic_cast<TM_SCN_WELVARLaserConfigs*>(message))
            messages.push_back(configs->FromVirtualSettings ? "configs" : "engine configs");
        else if (const auto* empty = dynamic_cast<TM_SCN_WELVARChannelsEmpty*>(message))
            messages.push_back(empty->Exhausted ? "empty:1" : "empty:0");
        else if (const auto* crystal = dynamic_cast<TM_SCN_WELVARSecondCrystal*>(message))
            messages.push_back(crystal->On ? "crystal:1" : "crystal:0");
        // The hook runs after the message is logged and still inside the publishing call, so
        // whatever it waits for also holds up the record's setter.
        if (onMessage)
            onMessage();
    }
    // Taking empties the log, so each expectation covers only the messages since the previous one.
    Messages Take() { return std::exchange(messages, {}); }

    Messages messages;
    std::function<void()> onMessage;
};

// A welvarValue of -1 marks a line without a channel; capture assigns channels to the others.
SLaserLineSetting Line(LONG wavelength, LONG index, LONG intensity, LONG welvarValue, bool doubleMode) {
    SLaserLineSetting line;
    line.Wavelength = wavelength;
    line.LineIndex = index;
    line.Intensity = intensity;
    line.WelvarValue = welvarValue;
    line.DoubleMode = doubleMode;
    line.AotfKind = 10;
    return line;
}

constexpr LONG kVisible = 10;

// Four channels: 488 holds two (0, 1), 514 one (2); 561 and 633 none.
class VirtualScannerChannelsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        instrument.beamSplitter = true;
        instrument.channelCount = 4;
        SVirtualAOTF visible;
        visible.Kind = kVisible;
        visible.Lines = {Line(488, 0, 50, 100, true), Line(514, 1, 30, 200, false),
                         Line(561, 2, 0, -1, false), Line(633, 3, 0, -1, false)};
        instrument.aotfs = {visible};
        record = new CVirtualScannerSettings(1);
        record->CaptureFromHardware(true);
        log.emplace();
    }
    void TearDown() override {
        // The log is a subscriber, so it goes before the router is destroyed.
        log.reset();
        record->Release();
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    CLaserVector Assigned() const {
        CLaserVector wavelengths;
        record->GetAssignedWavelengths(wavelengths);
        return wavelengths;
    }

    CRecordingVirtualInstrument instrument;
    CVirtualScannerSettings* record = nullptr;
    std::optional<CWelvarLog> log;
};

TEST_F(VirtualScannerChannelsTest, CaptureAssignsTheChannelsOfLinesWithAValue) {
    EXPECT_EQ(Assigned(), (CLaserVector{488, 514}));
    CLaserVector all;
    EXPECT_TRUE(record->GetChannelConfWavelengths(all));
    // This list also names the lines without a channel, unlike the assigned wavelengths above.
    EXPECT_EQ(all, (CLaserVector{488, 514, 561, 633}));
    EXPECT_TRUE(record->HasFreeWelvarChannel());
    EXPECT_TRUE(record->IsDoubleMode(488));
    EXPECT_TRUE(log->Take().empty()) << "capture publishes nothing of the pool";
}

TEST_F(VirtualScannerChannelsTest, BothIntensitiesBelowOneFreeTheChannelsAndRaisingTakesTwoAgain) {
    // The ROI intensity of 514 was never raised, so setting the normal one to 0 puts both below 1
    // and frees channel 2. Channel 3 was free already, so no "empty" message comes, only
    // "configs".
    record->SetLaserLineIntensity(kVisible, 1, 0);
    EXPECT_EQ(log->Take(), (Messages{"configs"}));
    EXPECT_EQ(record->GetWelvarValue(514), -1);
    EXPECT_EQ(Assigned(), (CLaserVector{488}));

    // Channels 2 and 3 are free: the line takes both, which fills the pool.
    record->SetLaserLineIntensity(kVisible, 1, 40);
    EXPECT_EQ(log->Take(), (Messages{"empty:1", "configs"}));
    EXPECT_TRUE(record->IsDoubleMode(514));
    // The captured value of 200 was lost with the release; a line that takes channels anew by its
    // normal intensity starts at 2000.
    EXPECT_EQ(record->GetWelvarValue(514), 2000);
    EXPECT_FALSE(record->HasFreeWelvarChannel());

    // A release from the full pool announces a free channel.
    record->SetLaserLineIntensity(kVisible, 1, 0);
    EXPECT_EQ(log->Take(), (Messages{"empty:0", "configs"}));
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eVirtualAotfs));
}

TEST_F(VirtualScannerChannelsTest, AnRoiIntensityKeepsTheChannelAndStartsTheRoiValue) {
    record->SetLaserLineRoiIntensity(kVisible, 2, 25);
    EXPECT_EQ(record->GetLaserLineRoiIntensity(kVisible, 2), 25);
    // The ROI intensity alone earns 561 a channel. Its value then reads 0: no longer the -1 of a
    // line without a channel, but not the 2000 that a raised normal intensity brings.
    EXPECT_EQ(record->GetWelvarValue(561), 0);
    EXPECT_EQ(Assigned(), (CLaserVector{488, 514, 561}));
    // The normal intensity below 1 with the ROI one above keeps the channel.
    record->SetLaserLineIntensity(kVisible, 2, 0);
    EXPECT_EQ(Assigned(), (CLaserVector{488, 514, 561}));
}

TEST_F(VirtualScannerChannelsTest, WithEveryChannelTakenANewLineTakesOneFromTheFirstDoubleLine) {
    record->SetLaserLineIntensity(kVisible, 2, 20); // 561 takes channel 3, the last one
    EXPECT_EQ(log->Take(), (Messages{"empty:1", "empty:1", "configs"}));
    // Three of the four channels were in use, so 561 gets the last one and has to run in single
    // mode.
    EXPECT_FALSE(record->IsDoubleMode(561));

    record->SetLaserLineIntensity(kVisible, 3, 20); // 633: 488 gives up its second channel
    // The "empty:0" is the channel 488 gives up, and the "empty:1" after it is 633 taking that
    // same channel.
    EXPECT_EQ(log->Take(), (Messages{"empty:1", "empty:0", "empty:1", "configs"}));
    EXPECT_FALSE(record->IsDoubleMode(488));
    EXPECT_EQ(Assigned(), (CLaserVector{488, 514, 561, 633}));
    EXPECT_EQ(record->GetWelvarValue(633), 2000);

    // No double line is left: a fifth line would find no channel; double mode stays without one.
    EXPECT_TRUE(record->EnableDoubleMode(514, true));
    EXPECT_TRUE(record->IsDoubleMode(514));
    EXPECT_FALSE(record->HasFreeWelvarChannel());
}

TEST_F(VirtualScannerChannelsTest, ReflectionGivesFullIntensityInSingleMode) {
    // The line goes from intensity 50 on two channels to 1700 on one, which puts its second
    // channel back into the pool.
    EXPECT_TRUE(record->SetReflection(488));
    EXPECT_EQ(record->GetLaserLineIntensity(kVisible, 0), 1700);
    EXPECT_FALSE(record->IsDoubleMode(488));
    EXPECT_TRUE(record->HasFreeWelvarChannel());
}

TEST_F(VirtualScannerChannelsTest, LinesWithoutAChannelOrUnknownWavelengthsChangeNothing) {
    record->ClearChangeFlags();
    EXPECT_FALSE(record->SetWelvarValue(561, 5));
    EXPECT_FALSE(record->EnableDoubleMode(561, true));
    EXPECT_FALSE(record->SetReflection(999));
    EXPECT_EQ(record->GetWelvarValue(999), -1);
    EXPECT_FALSE(record->IsChanged());
    // A value that is set is one that apply writes.
    EXPECT_TRUE(record->SetWelvarValue(514, 321));
    EXPECT_EQ(record->GetWelvarValue(514), 321);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eVirtualAotfs));
    instrument.log.clear();
    record->ApplyChanged(true);
    // Only the lines holding a channel are written to the beam splitter, so 561 and 633 are
    // absent.
    EXPECT_EQ(instrument.log, (std::vector<std::string>{"aotf:10", "welvar:488", "welvar:514", "crystal"}));
}

TEST_F(VirtualScannerChannelsTest, TheSecondCrystalIsStoredWithoutAFlagAndAnnounced) {
    record->SetSecondCrystal(false);
    EXPECT_FALSE(record->GetSecondCrystal());
    EXPECT_FALSE(record->IsChanged());
    EXPECT_EQ(log->Take(), (Messages{"crystal:0"}));
}

TEST_F(VirtualScannerChannelsTest, ApplyWritesTheBeamSplitterLinesAfterTheAotfs) {
    // This frees the channel of 514, so the log below has no "welvar:514" entry.
    record->SetLaserLineIntensity(kVisible, 1, 0);
    instrument.log.clear();
    record->ApplyChanged(true);
    EXPECT_EQ(instrument.log, (std::vector<std::string>{"aotf:10", "welvar:488", "crystal"}));
}

// A panel on another thread reads the record when a message comes: the record's lock must be free.
TEST_F(VirtualScannerChannelsTest, ASubscriberOnAnotherThreadMayReadTheRecordInItsHandler) {
    LONG seen = 0;
    // The handler waits for a thread that reads the record. Publishing with the lock held would
    // block both sides for good. The -1 it sees shows that the channel is released before the
    // message goes out.
    log->onMessage = [&] { std::thread([&] { seen = record->GetWelvarValue(514); }).join(); };
    record->SetLaserLineIntensity(kVisible, 1, 0);
    EXPECT_EQ(seen, -1);
}

TEST_F(VirtualScannerChannelsTest, WithoutABeamSplitterNoChannelIsAssigned) {
    instrument.beamSplitter = false;
    // A second record is needed because the fixture's own one captured an instrument with a beam
    // splitter. It has to be released here, as TearDown knows nothing of it.
    CVirtualScannerSettings* plain = new CVirtualScannerSettings(2);
    plain->CaptureFromHardware(true);
    // With a beam splitter this intensity would take a channel and publish messages; here it must
    // do neither.
    plain->SetLaserLineIntensity(kVisible, 2, 20);
    CLaserVector wavelengths;
    EXPECT_FALSE(plain->GetAssignedWavelengths(wavelengths));
    EXPECT_TRUE(log->Take().empty());
    plain->Release();
}

} // namespace
