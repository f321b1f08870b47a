/*
 * Exercises a detection unit against a recording driver: start and stop, range tests, conversions,
 * messages, automation properties, archives and whole tree files. Calls go from the unit to the
 * driver it is linked to, and the driver's call list and fields show what got through and in which
 * order. Values on the driver side are device values, and the limits it reports decide how they
 * convert to physical ones. Several tests alter those limits or the channel in mid-run, because
 * the unit asks the driver again instead of keeping a copy.
 */
#include "devices/logical/DetectionUnit.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/PhotoDiode.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

using Calls = std::vector<std::string>;
using DetectionUnitTest = LogicalDeviceFixture;

TEST_F(DetectionUnitTest, InitializeAndDeInitializeLeaveTheChannelAtRest) {
    DetectionUnitMessages messages;
    // The states met in these tests are 72 before Initialize and after DeInitialize, 73 when ready
    // and 74 after a failed Initialize.
    EXPECT_EQ(unit->GetState(), 72);
    unit->Initialize();
    // The offset centre 550 lies at device value 127.5, rounded away from zero.
    EXPECT_EQ(driver->m_calls, (Calls{"Initialize", "VideoOffset 128", "HighVoltage 0"}));
    EXPECT_EQ(unit->GetState(), 73);
    EXPECT_TRUE(unit->IsInitialized());

    driver->m_calls.clear();
    unit->DeInitialize();
    // The order is the reverse of starting: the channel is put at rest while the driver is still
    // initialised, and the driver is shut down last.
    EXPECT_EQ(driver->m_calls, (Calls{"VideoOffset 128", "HighVoltage 0", "DeInitialize"}));
    EXPECT_EQ(unit->GetState(), 72);
    EXPECT_TRUE(messages.received.empty());
    // Forwarding without a driver held.
    EXPECT_FALSE(unit->IsActive());
    // After DeInitialize a limit reads as 0 and a table as null, whereas GetHighVoltage raises an
    // error on a unit that is not initialised.
    EXPECT_EQ(unit->GetHighVoltageDevMax(), 0);
    EXPECT_EQ(unit->GetSelectivityArray(0), nullptr);
}

TEST_F(DetectionUnitTest, AFailedInitializationLeavesTheErrorState) {
    driver->m_failInitialize = true;
    EXPECT_EQ(ErrorOf([&] { unit->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(unit->GetState(), 74);
    EXPECT_FALSE(unit->IsInitialized());
    // The failure ends the sequence, so no offset or high voltage is sent to a driver that did not
    // start.
    EXPECT_EQ(driver->m_calls, (Calls{"Initialize"}));

    // A unit without a link fails with a configuration error that names it. It is number 1 because
    // the fixture's unit holds number 0.
    auto* unlinked = Add<CDetectionUnit>(plain);
    const auto error = ErrorOf([&] { unlinked->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_EQ(error->text, L"DetectionUnit 1 has no driver");
    EXPECT_EQ(unlinked->GetState(), 74);
}

TEST_F(DetectionUnitTest, ValuesOutsideTheDeviceRangeAreRefusedBeforeSending) {
    unit->Initialize();
    driver->m_calls.clear();
    const auto error = ErrorOf([&] { unit->SetHighVoltage(256, false); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(error->text, L"DetectionUnit 0: HighVoltage = 256 is not in [0, 255]");
    EXPECT_EQ(ErrorOf([&] { unit->SetVideoOffset(-1, false); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(driver->m_calls.empty());

    // A linked device without the detector interface: the range test fails whatever the value.
    auto* other = Add<CDetectionUnit>(plain);
    other->SetPhysicalDevice(plain);
    // Working out the offset's rest value raises the error, as this device offers no range to
    // divide by. It has taken its own Initialize by then and the unit counts as initialised, so
    // the set call below gets as far as the range test.
    EXPECT_EQ(ErrorOf([&] { other->Initialize(); })->code, E_DIVBYZERO);
    ASSERT_TRUE(other->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { other->SetHighVoltage(0, false); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(plain->m_calls, (Calls{"Initialize"}));

    EXPECT_EQ(ErrorOf([&] { Add<CDetectionUnit>(plain)->GetHighVoltage(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DetectionUnitTest, ConversionsFollowTheDriversRanges) {
    unit->Initialize();
    EXPECT_EQ(unit->HighVoltageToDevice(1000.0), 255);
    EXPECT_EQ(unit->HighVoltageToDevice(100.0), 0);
    EXPECT_DOUBLE_EQ(unit->HighVoltageToPhysical(255), 1000.0);
    EXPECT_DOUBLE_EQ(unit->VideoOffsetToPhysical(0), 100.0);
    EXPECT_DOUBLE_EQ(unit->GetHighVoltageSpan(), 900.0);
    // The conversions refuse a value outside the range, where LoadFilterSetting clamps it.
    EXPECT_EQ(ErrorOf([&] { unit->HighVoltageToDevice(1000.5); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { unit->VideoOffsetToPhysical(256); })->code, E_VAL_OUTOFRANGE);

    // Device values -10 .. 10 over -100 .. 100: offsets round half away from zero, high voltages up.
    driver->m_hvMin = driver->m_offsetMin = -100.0;
    driver->m_hvMax = driver->m_offsetMax = 100.0;
    driver->m_hvDevMin = driver->m_offsetDevMin = -10;
    driver->m_hvDevMax = driver->m_offsetDevMax = 10;
    // -25 lies at -10 + 75 * 20 / 200 = -2.5, which gives -3 for the offset and -2 for the high
    // voltage. 25 lies at 2.5 and gives 3 for both, so it takes the negative value to tell the two
    // rules apart.
    EXPECT_EQ(unit->VideoOffsetToDevice(-25.0), -3);
    EXPECT_EQ(unit->VideoOffsetToDevice(25.0), 3);
    EXPECT_EQ(unit->HighVoltageToDevice(-25.0), -2);
    EXPECT_EQ(unit->HighVoltageToDevice(25.0), 3);

    // Both device limits are now -10, so the value itself is in range and the empty span is what
    // raises the error.
    driver->m_hvDevMax = -10;
    const auto error = ErrorOf([&] { unit->HighVoltageToPhysical(-10); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_DIVBYZERO);
    EXPECT_EQ(error->text, L"DetectionUnit 0: the range of HighVoltage is empty");
}

TEST_F(DetectionUnitTest, ChangesArePublishedWithTheChannelOfTheirTime) {
    unit->Initialize();
    driver->m_calls.clear();
    DetectionUnitMessages messages;

    // A repeated Activate or Deactivate reaches neither the driver nor the listeners, even when
    // asked to publish. Deactivate(false) does reach the driver but sends no message.
    unit->Activate(true);
    unit->Activate(true);
    unit->Deactivate(false);
    unit->Deactivate(true);
    // A message carries the channel as it is at the time of the call, so those from here on say 3
    // while the first says 1.
    driver->m_channel = 3;
    unit->SetHighVoltage(10, true);
    unit->SetVideoOffset(20, false);
    unit->SetPreampMode(4);
    driver->m_calibrationSucceeds = false;
    // A failed calibration is still announced, with its result in the message.
    EXPECT_FALSE(unit->Calibrate());
    unit->SetExtDynGain(7, true);
    unit->SetExtDynOffset(8, false);

    EXPECT_EQ(driver->m_calls, (Calls{"Activate", "Deactivate", "HighVoltage 10", "VideoOffset 20",
                                      "PreampMode 4", "Calibrate", "ExtDynGain 7", "ExtDynOffset 8"}));
    EXPECT_EQ(messages.received,
              (Calls{"Activate 1", "Unit 3", "PreampMode 3", "CalibrationEnd 3 false", "ExtDyn 3"}));
    EXPECT_EQ(unit->GetPreampMode(), 4);
    EXPECT_EQ(unit->GetChannelMask(), 0);
    unit->Activate(false);
    EXPECT_EQ(unit->GetChannelMask(), 2);
}

TEST_F(DetectionUnitTest, ChannelTextsThroughTheLinkBeforeInitialization) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(unit->QueryDispatch(dispatch.Put()), S_OK);
    void* detectionUnit = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IDetectionUnit, &detectionUnit), S_OK);
    EXPECT_EQ(detectionUnit, static_cast<IDetectionUnit*>(unit));
    static_cast<IDetectionUnit*>(detectionUnit)->Release();
    struct Case {
        LONG channel;
        const wchar_t* text;
    };
    // No Initialize has run, so the channel is read through the link. Numbers from 1000 count up
    // from NDD1, so 1003 gives NDD4; a number without a text, such as 11, gives unknown.
    for (const Case& c : {Case{1, L"Channel 1"}, Case{10, L"Channel 10"}, Case{100, L"Transmission"},
                          Case{1000, L"Channel NDD1"}, Case{1003, L"Channel NDD4"}, Case{11, L"unknown"}}) {
        driver->m_channel = c.channel;
        EXPECT_EQ(unit->GetChannel(), c.channel);
        const auto outcome = GetProperty(dispatch.Get(), u"Channel");
        ASSERT_EQ(outcome.hr, S_OK);
        EXPECT_EQ(platform::BstrToWide(outcome.result.bstrVal), c.text);
    }
    auto* unlinked = Add<CDetectionUnit>(plain);
    EXPECT_EQ(unlinked->GetChannel(), 0);
    EXPECT_EQ(CDetectionUnit::ChannelText(unlinked->GetChannel()), CString(L"unknown"));
}

TEST_F(DetectionUnitTest, VideoOffsetLimitsAreStoredWhileTheGetAsksTheDriver) {
    unit->Initialize();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(unit->QueryDispatch(dispatch.Put()), S_OK);
    // The put changes a field stored in the unit, while the get below still answers with the
    // driver's 100.
    ASSERT_EQ(PutProperty(dispatch.Get(), u"VideoOffsetMin", COleVariant(-42.0)).hr, S_OK);
    EXPECT_EQ(unit->GetStoredVideoOffsetMin(), -42.0);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"VideoOffsetMin").result.dblVal, 100.0);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"VideoOffsetMax_Unit").result.bstrVal), L"%");

    CDetectionUnit copy;
    Load(copy, Store(*unit));
    EXPECT_EQ(copy.GetStoredVideoOffsetMin(), -42.0);
    // The maximum was not put, so this is the stored default of 100 and not the driver's limit of
    // 1000.
    EXPECT_EQ(copy.GetStoredVideoOffsetMax(), 100.0);
}

TEST_F(DetectionUnitTest, PhysicalDeviceChoicesListDetectorsButNoReferenceChannel) {
    auto* second = Add<CTestDetectorDriver>(plain);
    second->m_channel = 2;
    // Neither this detector on the reference channel nor the photo diode driver may appear among
    // the choices.
    Add<CTestDetectorDriver>(plain)->m_channel = kReferenceChannel;
    Add<CTestPhotoDiodeDriver>(plain);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(unit->QueryDispatch(dispatch.Put()), S_OK);
    auto outcome = GetProperty(dispatch.Get(), u"PhysicalDevice_Choices");
    ASSERT_EQ(outcome.hr, S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(outcome.result);
    ASSERT_EQ(choices.GetSize(), 2);
    EXPECT_EQ(choices.GetAt(0).GetText(), driver->GetName());
    EXPECT_EQ(choices.GetAt(0).GetValue(), driver->GetHandle());
    EXPECT_EQ(choices.GetAt(1).GetText(), second->GetName());
}

TEST_F(DetectionUnitTest, ArchivesOfEveryVersionAreRead) {
    // The stored form of a unit without its version and own fields, to build older versions on.
    const std::vector<BYTE> stored = Store(*unit);
    // Cuts the version word off the front and 20 bytes off the end: two doubles of 8 bytes and the
    // reserved word of 4. A change to the unit's own stored fields has to change the 20 as well.
    const std::vector<BYTE> base(stored.begin() + 4, stored.end() - 20);
    auto fixture = [&](DWORD version) {
        ArchiveBytes bytes;
        bytes.Dword(version);
        for (BYTE b : base)
            bytes.Raw({b});
        return bytes;
    };
    // Writes each double as two words, low half first, and returns the stream so that further
    // fields can be chained on.
    auto doubles = [](ArchiveBytes& bytes, double a, double b) -> ArchiveBytes& {
        for (double value : {a, b}) {
            ULONGLONG bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            bytes.Dword(DWORD(bits)).Dword(DWORD(bits >> 32));
        }
        return bytes;
    };
    struct Case {
        DWORD version;
        ArchiveBytes bytes;
        double min, max;
        LONG reserved;
    };
    // Versions 1 and 2 carry fields that loading drops, so both end with the defaults -100, 100
    // and -1. Version 3 drops its first word and keeps the limits, version 4 has the limits alone,
    // and version 5 adds the reserved word.
    ArchiveBytes v1 = fixture(1);
    v1.Dword(1).Dword(2);
    doubles(v1, 3.0, 4.0);
    v1.Dword(5).Dword(6);
    doubles(v1, 7.0, 8.0);
    v1.Dword(9);
    ArchiveBytes v2 = fixture(2);
    v2.Dword(77);
    ArchiveBytes v3 = fixture(3);
    doubles(v3.Dword(77), -3.0, 3.0);
    ArchiveBytes v4 = fixture(4);
    doubles(v4, -4.0, 4.0);
    ArchiveBytes v5 = fixture(5);
    doubles(v5, -5.0, 5.0).Dword(55);
    for (const Case& c : {Case{0, fixture(0), -100.0, 100.0, -1}, Case{1, v1, -100.0, 100.0, -1},
                          Case{2, v2, -100.0, 100.0, -1}, Case{3, v3, -3.0, 3.0, -1},
                          Case{4, v4, -4.0, 4.0, -1}, Case{5, v5, -5.0, 5.0, 55}}) {
        CDetectionUnit loaded;
        Load(loaded, c.bytes.Get());
        EXPECT_EQ(loaded.GetPhysicalDeviceName(), driver->GetName()) << c.version;
        EXPECT_EQ(loaded.GetStoredVideoOffsetMin(), c.min) << c.version;
        EXPECT_EQ(loaded.GetStoredVideoOffsetMax(), c.max) << c.version;
        // Whatever the version read, the unit writes version 5 with the reserved word it holds.
        const std::vector<BYTE> stored = Store(loaded);
        EXPECT_EQ(stored[0], 5) << c.version;
        LONG reserved = 0;
        std::memcpy(&reserved, stored.data() + stored.size() - 4, sizeof reserved);
        EXPECT_EQ(reserved, c.reserved) << c.version;
    }

    CDetectionUnit newer;
    const auto error = ErrorOf([&] { Load(newer, fixture(6).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(error->text, L"Invalid hardware data DetectionUnit 0");
}

TEST_F(DetectionUnitTest, ATreeFileKeepsUnitsAndPhotoDiode) {
    driver->m_channel = 2;
    auto* second = Add<CTestDetectorDriver>(plain);
    second->m_channel = 100;
    auto* secondUnit = Add<CDetectionUnit>(plain);
    secondUnit->SetPhysicalDevice(second);
    // Differs from the default, so a limit that got lost or was swapped between the two units
    // would show.
    secondUnit->put_VideoOffsetMax(12.5);
    auto* diodeDriver = Add<CTestPhotoDiodeDriver>(plain);
    auto* diode = Add<CPhotoDiode>(plain);
    diode->SetPhysicalDevice(diodeDriver);

    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    const std::vector<CDevice*> before = container.GetDevices();
    const std::vector<CDevice*> after = loaded.GetDevices();
    // Devices are paired by position, so saving and reloading has to keep their order.
    for (size_t i = 0; i < before.size(); ++i) {
        if (auto* original = dynamic_cast<CDetectionUnit*>(before[i])) {
            auto* copy = dynamic_cast<CDetectionUnit*>(after[i]);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->GetStoredVideoOffsetMin(), original->GetStoredVideoOffsetMin());
            EXPECT_EQ(copy->GetStoredVideoOffsetMax(), original->GetStoredVideoOffsetMax());
            EXPECT_EQ(copy->GetChannel(), original->GetChannel());
            // The link has to lead into the reloaded tree, not back to the driver in the saved
            // one.
            EXPECT_EQ(copy->GetPhysicalDevice()->GetContainer(), &loaded);
        }
    }
    // Devices are listed in the order they were added: second is 3, secondUnit 4, diodeDriver 5
    // and diode 6. Adding another device before them shifts these indices.
    auto* loadedDiode = dynamic_cast<CPhotoDiode*>(after[6]);
    ASSERT_TRUE(loadedDiode);
    EXPECT_EQ(loadedDiode->GetPhysicalDevice(), after[5]);
    EXPECT_EQ(loadedDiode->GetName(), CString(L"PhotoDiode"));
    loaded.DeleteAllDevices();
}

} // namespace
