#include "scanning/engine/ScanND.h"

#include "devices/logical/ScanDataSource.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/ManualResetEvent.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using Axes = std::vector<std::pair<uint32_t, uint32_t>>;

std::string Region(const CNDGenericRange* region) {
    if (!region)
        return "";
    std::string text;
    for (int32_t i = 0; i < region->Begin().GetSize(); ++i)
        text += " " + std::to_string(region->Begin()[i]) + ".." + std::to_string(region->End()[i]);
    return text;
}

class ScanEngineTest : public SimulatedInstrumentTest {
protected:
    ScanEngineTest() : SimulatedInstrumentTest(u"scanning_engine_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        log.Record<TM_SCN_ScanState>(
            [](TM_SCN_ScanState& m) { return "state " + std::to_string(m.GetState()); });
        log.Record<TM_SCN_Update>(
            [](TM_SCN_Update& m) { return "update " + std::to_string(m.GetKind()) + Region(m.GetRegion()); });
        log.Record<TM_SCN_FrameReady>(
            [](TM_SCN_FrameReady& m) { return "frame " + std::to_string(m.GetFrame()); });
        log.Record<TM_SCN_IMAGESIZE_REDUCED>(
            [](TM_SCN_IMAGESIZE_REDUCED&) { return std::string("reduced"); });
    }
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }

    // A scan of the kind as a job runs it: the slot taken, the stop cleared, the scan started and its
    // end awaited on the slot.
    void RunScan(LONG kind, const std::vector<CNDMultiDimImage*>& targets) {
        engine->GetResponder().SetScanKind(kind);
        engine->AcquireScanSlot();
        engine->ClearStopFlag();
        engine->Scan(targets, nullptr);
        engine->AcquireScanSlot();
        engine->ReleaseScanSlot();
    }
    std::vector<std::string> Entries(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : log.Entries())
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry);
        return found;
    }

    CScanND* engine = nullptr;
    CMessageLog log;
};

// True when every channel plane holds the simulator's pattern, forward or end to end.
bool HoldsPattern(const std::vector<BYTE>& samples, size_t width, size_t lines, size_t channels) {
    for (const bool mirrored : {false, true}) {
        bool matches = true;
        for (size_t c = 0; c < channels && matches; ++c)
            for (size_t y = 0; y < lines && matches; ++y)
                for (size_t x = 0; x < width && matches; ++x) {
                    const size_t px = mirrored ? width - 1 - x : x;
                    const size_t py = mirrored ? lines - 1 - y : y;
                    matches = samples[(c * lines + y) * width + x] == BYTE(((px + py) % 256) | (5 * c));
                }
        if (matches)
            return true;
    }
    return false;
}

TEST_F(ScanEngineTest, ASingleScanWritesTheSimulatorsFrameIntoTheImageAndReportsItsCourse) {
    const auto image = TargetImage({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 2}});
    RunScan(CScanND::kSingle, {image.get()});

    EXPECT_TRUE(HoldsPattern(Samples(*image), 512, 512, 2));
    EXPECT_EQ(Entries("state"), (std::vector<std::string>{"state 2", "state 0", "state 0"}));
    const std::vector<std::string> updates = Entries("update");
    ASSERT_GE(updates.size(), 3u);
    EXPECT_EQ(updates.front(), "update 0");
    EXPECT_EQ(updates.back(), "update 3");
    for (size_t i = 1; i + 1 < updates.size(); ++i) {
        int kind = 0, first = 0, last = 0;
        ASSERT_EQ(std::sscanf(updates[i].c_str(), "update %d 0..511 %d..%d 0..1", &kind, &first, &last), 3)
            << updates[i];
        EXPECT_TRUE(0 <= first && first <= last && last <= 511) << updates[i];
        EXPECT_EQ(kind, last == 511 ? 2 : 1) << updates[i];
    }
    EXPECT_EQ(Entries("frame"), std::vector<std::string>{"frame 0"});
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    EXPECT_EQ(GetScanLockDepth(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
