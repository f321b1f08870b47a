/*
 * Tests the settings holder of an autofocus driver: its stored record, its properties, its state
 * and the lists of choices it offers. Values enter through Load or the put methods and come out
 * through GetSettings, which translates the stored numbers into names and flags. A wrong number
 * can therefore be stored without complaint and cause an error later, when the settings are
 * requested.
 */
#include "drivers/stand/DrvSDKAutofocus.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "platform/classlib/InvalidArgException.h"

#include <gtest/gtest.h>

namespace {

class DrvSDKAutofocusTest : public DeviceTest {
protected:
    CDrvSDKAutofocus driver;
};

TEST_F(DrvSDKAutofocusTest, NewDriverStoresItsDefaults) {
    // The base part is stored separately and inserted, so this test does not depend on what the
    // base class writes.
    const std::vector<BYTE> base = StoreAs<CDrvSDKDevice>(driver);
    std::vector<BYTE> expected = ArchiveBytes().Dword(0).Get();
    expected.insert(expected.end(), base.begin(), base.end());
    // After version and base part come trigger port, frame grabber, video format, accelerated
    // mode, focus range and number of samples, in this order.
    const std::vector<BYTE> fields =
        ArchiveBytes().Dword(2).Text(u"M_SYSTEM_METEOR_II").Dword(1).Dword(1).Dword(1).Dword(10).Get();
    expected.insert(expected.end(), fields.begin(), fields.end());
    EXPECT_EQ(Store(driver), expected);
}

TEST_F(DrvSDKAutofocusTest, RecordsLoadAndOtherVersionsFail) {
    std::vector<BYTE> bytes = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> base = StoreAs<CDrvSDKDevice>(driver);
    bytes.insert(bytes.end(), base.begin(), base.end());
    // The values differ from the defaults, so a field that Load skips would show. Format 3 is
    // translated to M_CCIR.
    const std::vector<BYTE> fields =
        ArchiveBytes().Dword(5).Text(u"M_SYSTEM_ORION").Dword(3).Dword(2).Dword(0).Dword(40).Get();
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    Load(driver, bytes);
    AutofocusSettings settings;
    driver.GetSettings(settings);
    EXPECT_EQ(settings.triggerPort, 5);
    EXPECT_EQ(settings.frameGrabber, L"M_SYSTEM_ORION");
    EXPECT_EQ(settings.videoFormat, L"M_CCIR");
    EXPECT_FALSE(settings.accelerated) << "only a stored 1 means accelerated";
    EXPECT_FALSE(settings.farRange);
    EXPECT_EQ(settings.samples, 40);

    // The record ends after its version, and the version error is still the one reported: the
    // check comes before anything else is read.
    const auto error = ErrorOf([&] { Load(driver, ArchiveBytes().Dword(1).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvSDKAutofocusTest, PropertiesStoreWhatTheyAreGiven) {
    // The setter turns a non-zero value into 1. Load does not do this, which is why the 2 loaded
    // in the test above does not count as accelerated.
    EXPECT_EQ(driver.put_AcceleratedMode(5), S_OK);
    LONG value = 0;
    driver.get_AcceleratedMode(&value);
    EXPECT_EQ(value, 1);
    // The setter accepts 20 although no format has that number; the exception comes from
    // GetSettings.
    EXPECT_EQ(driver.put_VideoFormat(20), S_OK);
    AutofocusSettings settings;
    EXPECT_THROW(driver.GetSettings(settings), CInvalidArgException);
    driver.put_VideoFormat(10);
    driver.put_FocusRangeMode(0);
    driver.GetSettings(settings);
    EXPECT_EQ(settings.videoFormat, L"M_PAL_RGB");
    EXPECT_FALSE(settings.farRange);
}

TEST_F(DrvSDKAutofocusTest, InitialisesWithoutAController) {
    EXPECT_FALSE(driver.IsInitialized());
    // The state number goes from 144 to 145 with initialisation, which here needs neither a
    // controller nor hardware.
    EXPECT_EQ(driver.GetState(), 144);
    driver.Initialize();
    EXPECT_TRUE(driver.IsInitialized());
    EXPECT_EQ(driver.GetState(), 145);
    EXPECT_NO_THROW(driver.CheckInitialized(false));
    EXPECT_EQ(driver.GetDescription(), L"??? Autofocus");
    driver.DeInitialize();
    EXPECT_FALSE(driver.IsInitialized());
}

TEST_F(DrvSDKAutofocusTest, ChoiceListsNameTheirValues) {
    // Unpacks a returned list into text and value pairs that can be compared directly.
    const auto pairs = [](VARIANT& list) {
        CPropertyChoices choices;
        choices.SetFromVariant(list);
        std::vector<std::pair<std::wstring, LONG>> result;
        for (LONG i = 0; i < choices.GetSize(); ++i)
            result.emplace_back(choices.GetAt(i).GetText().Str(), choices.GetAt(i).GetValue());
        return result;
    };
    VARIANT list{};
    ASSERT_EQ(driver.get_TriggerPortName_Choices(&list), S_OK);
    const auto ports = pairs(list);
    ASSERT_EQ(ports.size(), 12u);
    // Port values count from 1, so index 11 carries 12. The video formats count from 0, so index 1
    // carries 1.
    EXPECT_EQ(ports[11], std::make_pair(std::wstring(L"COM12"), LONG(12)));
    // The variant owns the list it was given and is cleared before it receives another.
    VariantClear(&list);
    ASSERT_EQ(driver.get_VideoFormat_Choices(&list), S_OK);
    EXPECT_EQ(pairs(list)[1], std::make_pair(std::wstring(L"M_RS170"), LONG(1)));
    VariantClear(&list);
    EXPECT_EQ(driver.get_FocusRangeMode_Choices(nullptr), E_POINTER);
}

TEST_F(DrvSDKAutofocusTest, IsCreatedByItsClassName) {
    CDeviceOwner created = CreateDeviceByClassName(L"CDrvSDKAutofocus");
    // The cast looks at the object without taking it; the owner still deletes it at the end of the
    // test.
    EXPECT_NE(dynamic_cast<CDrvSDKAutofocus*>(created.get()), nullptr);
}

} // namespace
