#include "automation/core/VirtualScannerSettings.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class VirtualScannerDetectorsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        record = new CVirtualScannerSettings(3);
        record->SetDetectors({{1, false, 500, 10}, {100, true, 300, 0}, {1001, false, 0, 0}}, {1, 1, 1});
    }
    void TearDown() override {
        record->Release();
        HermeticTest::TearDown();
    }

    CVirtualScannerSettings* record = nullptr;
};

TEST_F(VirtualScannerDetectorsTest, SettersChangeOnlyChannelsOfTheRecordAndMarkTheDetectors) {
    const struct {
        const char* name;
        std::function<void(CVirtualScannerSettings&, LONG channel)> set;
        std::function<LONG(const CVirtualScannerSettings&, LONG channel)> read;
        LONG expected;
    } cases[] = {
        {"active", [](auto& r, LONG c) { r.SetDetectorActive(true, c); },
         [](const auto& r, LONG c) { return LONG(r.IsDetectorActive(c)); }, 1},
        {"high voltage", [](auto& r, LONG c) { r.SetDetectorHighVoltage(650, c); },
         [](const auto& r, LONG c) { return r.GetDetectorHighVoltage(c); }, 650},
        {"offset", [](auto& r, LONG c) { r.SetDetectorOffset(-20, c); },
         [](const auto& r, LONG c) { return r.GetDetectorOffset(c); }, -20},
        {"extended dynamic", [](auto& r, LONG c) { r.SetExtDynActive(true, c); },
         [](const auto& r, LONG c) { return LONG(r.IsExtDynActive(c)); }, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        record->ClearChangeFlags();
        test.set(*record, 2);
        EXPECT_EQ(test.read(*record, 2), 0);
        EXPECT_FALSE(record->IsChanged());

        test.set(*record, 1);
        EXPECT_EQ(test.read(*record, 1), test.expected);
        EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eDetectors));
        EXPECT_TRUE(record->IsChanged());

        // The same value again still marks the detectors.
        record->ClearChangeFlags();
        test.set(*record, 1);
        EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eDetectors));
    }
    EXPECT_EQ(record->GetDetectorHighVoltage(100), 300);
    EXPECT_TRUE(record->IsDetectorActive(100));
}

TEST_F(VirtualScannerDetectorsTest, TheChannelCountsAreThoseCaptured) {
    EXPECT_EQ(record->GetTransmissionChannelCount(), 1);
    EXPECT_EQ(record->GetExternalChannelCount(), 1);
    record->SetDetectors({}, {2, 0, 3});
    EXPECT_EQ(record->GetTransmissionChannelCount(), 0);
    EXPECT_EQ(record->GetExternalChannelCount(), 3);
    EXPECT_TRUE(record->GetDetectors().empty());
}

} // namespace
