/*
 * Checks the Korvath controller through the command lines a scripted head receives and through its
 * rate and format calculations. The fixture supplies controller, transport and head; replies and
 * speeds are set before Initialize(), which reads them. NewLines() then separates start-up traffic
 * from what a test causes. The remaining tests cover the trigger input polled while armed, the
 * wait for busy motors on a manual clock, and the archive.
 */
#include "drivers/scanhead/DrvKorvathController.h"

#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/RuntimeClass.h"

namespace {

using Lines = std::vector<std::string>;
using DrvKorvathControllerV1Test = LineHeadControllerTest<CDrvKorvathControllerV1>;

TEST_F(DrvKorvathControllerV1Test, StartUpTakesTheReportedSpeedsAndTheResonantOne) {
    struct SCase {
        std::vector<int> speeds;
        std::string frequency;
        LONG resonantIndex;
    };
    // 4049 Hz lies within 50 Hz of the resonant class, 4051 Hz does not; without speeds the defaults stay.
    for (const SCase& test : {SCase{{220, 4049, 8000}, "sfreq 4000", 1},
                              SCase{{220, 4051, 8000}, "sfreq 8000", -1}, SCase{{}, "sfreq 4000", 3}}) {
        SCOPED_TRACE(test.frequency);
        // Each case needs a controller of its own, since speeds are taken over at start-up and
        // would otherwise carry into the next case.
        controller = Add<CDrvKorvathControllerV1>();
        controller->SetTransport(transport);
        head.SetSpeeds(test.speeds);
        head.Answer("GETVERSION", "KORVATH 2.1\r");
        controller->Initialize();
        ASSERT_TRUE(controller->IsInitialized());
        Lines expected = {"INIT", "GETVERSION", "GFreq -2"};
        // After the GFreq -2 query the head is asked once for each speed, so three speeds give
        // GFreq 0 to 2 and an empty list gives none.
        for (size_t index = 0; index < test.speeds.size(); ++index)
            expected.push_back("GFreq " + std::to_string(index));
        expected.insert(expected.end(),
                        {"GStorage", "schannels 1", "sformat 512,512", "bidir 0", test.frequency});
        EXPECT_EQ(NewLines(), expected);
        const CLMessageBase* version = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
        ASSERT_TRUE(version);
        EXPECT_NE(version->GetText().Str().find(L"KORVATH 2.1"), std::wstring::npos);

        CDiscreteSpeedArray speeds;
        controller->GetDiscreteSpeeds(speeds);
        EXPECT_EQ(FindScanSpeedCode(speeds, 4), test.resonantIndex);
        if (!test.speeds.empty()) {
            EXPECT_EQ(speeds[1].name, CString(platform::Format(L"%4d Hz", test.speeds[1])));
        }
        controller->DeInitialize();
        EXPECT_FALSE(transport->IsInitialized());
    }
}

TEST_F(DrvKorvathControllerV1Test, FormatAndChannelsAreSentOnlyWhenTheyChange) {
    EXPECT_EQ(ErrorOf([&] { controller->SetFormat(512, 512); })->code, E_HW_PERFORMACTIONERROR);
    controller->Initialize();
    NewLines();
    // Start-up has already sent 512,512 and channel mask 1, so repeating either sends nothing. In
    // the line the lines come before the pixels: 1024 by 256 goes out as 256,1024.
    controller->SetFormat(512, 512);
    controller->SetFormat(1024, 256);
    controller->SetChannels(1);
    controller->SetLineMux(true);
    // While line multiplexing is on, a new mask produces no line.
    controller->SetChannels(3);
    controller->SetLineMux(false);
    // The mask sent before line multiplexing is forgotten: the same mask goes out again.
    controller->SetChannels(1);
    controller->SetChannels(1);
    EXPECT_EQ(NewLines(), (Lines{"sformat 256,1024", "schannels 1"}));
    LONG pixels = 0, lines = 0;
    controller->GetFormat(pixels, lines);
    EXPECT_EQ(CScanFormat(pixels, lines), CScanFormat(1024, 256));
}

TEST_F(DrvKorvathControllerV1Test, DataRatesAreComputedWithoutOverflowAndZeroDivisors) {
    controller->Initialize();
    // With the other arguments equal, 200 is refused and 1000 passes, so there is a lower bound
    // besides the upper limit checked next.
    EXPECT_FALSE(controller->IsBidirectionalPossible(8, 2, 1024, 200));
    EXPECT_TRUE(controller->IsBidirectionalPossible(8, 2, 1024, 1000));
    // 2^31 and more bytes per second: a 32-bit product would wrap below the limit.
    EXPECT_FALSE(controller->IsBidirectionalPossible(16, 8, 65536, 100000));

    LONG lines = 100000;
    EXPECT_EQ(controller->LimitLinesPerTransfer(16, lines, 8, 1), 32000);
    lines = 7;
    // A zero size gives one line per transfer instead of a division by zero. The channel count
    // below answers 0 for the same reason.
    EXPECT_EQ(controller->LimitLinesPerTransfer(0, lines, 8, 1), 1);
    EXPECT_EQ(controller->GetMaxChannels(0, 512, 400, 8, 1), 0);
    EXPECT_EQ(controller->GetMaxChannels(512, 512, 0, 8, 1), 0);
    // Storage 12582912 holds 48 frames of 512 x 512; the link carries 195 at 400 Hz: the cap of 8 rules.
    EXPECT_EQ(controller->GetMaxChannels(512, 512, 400, 8, 1), 8);
    // One channel of 4096 by 4096 samples at 2 bytes needs 33554432 bytes, more than the storage
    // of 12582912, so not even one fits.
    EXPECT_EQ(controller->GetMaxChannels(4096, 4096, 400, 16, 1), 0);

    CScanFormatList formats;
    controller->GetPossibleFormats(formats, 4000, 1, 8, 1);
    EXPECT_EQ(formats.size(), 17u);
    EXPECT_EQ(formats.back(), CScanFormat(512, 1024));
    // Nine channels exceed the cap of 8. The 17 formats from the call before are cleared and not
    // left in the list.
    controller->GetPossibleFormats(formats, 4000, 9, 8, 1);
    EXPECT_TRUE(formats.empty());
    CDiscreteSpeedArray speeds;
    controller->GetPossibleFormatsForSize(speeds, 8192, 1, 1, 8, 2);
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_EQ(speeds.back().id, 950);
}

TEST_F(DrvKorvathControllerV1Test, TriggerLinesAndThePolledInput) {
    controller->Initialize();
    NewLines();
    EXPECT_EQ(controller->GetTriggerInput(5), -1);
    controller->SetAotfTriggerOut(2, true, true);
    // Output 2 goes out as 8, while output 7 is passed over without a line.
    controller->SetAotfTriggerOut(7, true, true);
    EXPECT_EQ(NewLines(), (Lines{"saotftrigout 8"}));

    // 5 is binary 101, so inputs 0 and 2 read as set and input 1 as clear.
    head.Answer("gaotftrigin", "5\r");
    controller->ArmTrigger(true, 1);
    // After the second poll the reply of the first is in.
    ASSERT_TRUE(head.WaitForCount("gaotftrigin", 2));
    EXPECT_EQ(controller->GetTriggerInput(0), 1);
    EXPECT_EQ(controller->GetTriggerInput(1), 0);
    EXPECT_EQ(controller->GetTriggerInput(2), 1);
    // Disarming comes before DeInitialize() so that the polling is ended first.
    controller->ArmTrigger(false, 0);
    controller->DeInitialize();
}

TEST_F(DrvKorvathControllerV1Test, NothingClaimsAStoredPhaseTableAndTheMotorWaitEnds) {
    controller->Initialize();
    EXPECT_FALSE(controller->LoadPhaseTable(nullptr));
    CManualHadrel2Clock clock;
    controller->SetClock(clock);
    // Motor 3 stays busy, so the wait sleeps 600 times on the manual clock and then gives up with
    // a timeout. Once the state is 0, the same call returns without an error.
    head.SetMotorState(3, 1);
    const auto error = ErrorOf([&] { controller->WaitWhileMotorsBusy(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_EQ(clock.Sleeps().size(), 600u);
    head.SetMotorState(3, 0);
    controller->WaitWhileMotorsBusy();
}

TEST_F(DrvKorvathControllerV1Test, ArchivesOfVersionZeroOnly) {
    controller->put_InternalMagnification(1.25);
    const std::vector<BYTE> stored = Store(*controller);
    CDrvKorvathControllerV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetInternalMagnification(), 1.25);
    EXPECT_EQ(loaded.GetSystemType(), 8);
    // Two version numbers lie at the start of the record, at bytes 0 and 4. Raising either one to
    // 1 is enough for the load to be refused.
    for (const size_t versionAt : {size_t(0), size_t(4)}) {
        std::vector<BYTE> later = stored;
        later[versionAt] = 1;
        CDrvKorvathControllerV1 old;
        EXPECT_EQ(ErrorOf([&] { Load(old, later); })->code, E_HW_INVALIDMACHINEDAT) << versionAt;
    }

    const CRuntimeClass* type = CRuntimeClass::FromName("CDrvKorvathControllerV1");
    ASSERT_TRUE(type);
    // The object made from the class name belongs to the caller, so it goes straight into an owner
    // that deletes it.
    CDeviceOwner made(dynamic_cast<CDevice*>(type->CreateObject()));
    EXPECT_EQ(made->GetName(), CString(L"Korvath Controller V1"));
}

} // namespace
