#include "scanning/settings/ScanSettingsResponder.h"

#include "scanning/settings/ScanProperties.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanSettingsResponderTest, TheRunsSettingsKeepWhatWasSetAndTheLaterTopicsAreOff) {
    CScanSettingsResponder responder(nullptr);
    EXPECT_EQ(responder.GetScanKind(), CScanSettingsResponder::kSingle);
    responder.SetScanKind(CScanSettingsResponder::kSeries);
    EXPECT_EQ(responder.GetScanKind(), CScanSettingsResponder::kSeries);

    LONG line = 0;
    LONG value = 1;
    responder.GetAotfTriggerOut(line, value);
    EXPECT_EQ(std::make_pair(line, value), std::make_pair(LONG(-1), LONG(0)));
    responder.SetAotfTriggerOut(3, 7);
    responder.GetAotfTriggerOut(line, value);
    EXPECT_EQ(std::make_pair(line, value), std::make_pair(LONG(3), LONG(7)));

    EXPECT_EQ(responder.GetScanMode().m_name, L"xyz");
    EXPECT_FALSE(responder.IsSequential() || responder.IsStageLoopActive() || responder.IsTimePeriodActive());

    const CScanProperties properties;
    EXPECT_TRUE(properties.bTimingError);
    EXPECT_FALSE(properties.bLineAverageCont);
}

} // namespace
