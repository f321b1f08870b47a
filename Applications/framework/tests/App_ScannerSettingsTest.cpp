/*
 * Checks that a captured scanner settings record can put frame average, zoom and speed back, and
 * that a saved record loads again to the same bytes. The fixture adds three galvo axes to a
 * simulated instrument, initialises it and then brings up the scan singleton, whose responder the
 * tests read and change. The speed is read from the scan controller instead, so a passing
 * comparison also shows that the responder's change reached the controller. Files are written
 * below the fixture's root directory.
 */
#include "Applications/framework/App_ScannerSettings.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "foundation/LErrorPtr.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class AppScannerSettingsTest : public SimulatedInstrumentTest {
protected:
    AppScannerSettingsTest() : SimulatedInstrumentTest(u"Applications_framework_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // The axis is an offset, so the loop adds three consecutive actuator numbers, from
        // kXScanActuator to kXScanActuator + 2.
        for (LONG axis : {0, 1, 2})
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        Initialize();
        CScanND::GetInstance()->Initialize();
    }
    // Undoes SetUp in reverse: the singleton outlives a fixture unless it is destroyed, so it goes
    // first, while the simulated instrument still stands.
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    static CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }
    CString Path(const char* name) const { return CString::FromUtf8((Root() / name).string()); }
    // Binary mode keeps line ends untranslated, so equal strings mean equal files. A file that
    // cannot be opened gives an empty string, so a comparison needs a separate check that one side
    // is not empty.
    std::string Bytes(const char* name) const {
        std::ifstream file(Root() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    struct SState {
        LONG frameAverage;
        LONG zoom;
        LONG speed;
        bool operator==(const SState&) const = default;
    };
    SState State() const {
        return {Responder().GetFrameAverage(), Responder().GetZoom(), scanCtrl->GetSpeed()};
    }
    // Another frame average, zoom and speed than now.
    void ChangeState() {
        CScanSettingsResponder& responder = Responder();
        const SState before = State();
        // The minimum code goes to the maximum and any other code goes to the minimum, so the
        // speed changes whenever the two limits differ.
        responder.SetScanSpeed(before.speed == scanCtrl->GetSpeedCodeMin() ? scanCtrl->GetSpeedCodeMax()
                                                                           : scanCtrl->GetSpeedCodeMin());
        // Zoom and average switch between the two ends of their lists in the same way. A list with
        // a single value would leave the setting as it was, which the caller has to check for.
        const std::vector<LONG> gains = responder.GetGainList();
        responder.SetZoom(responder.GetZoom() == gains.front() ? gains.back() : gains.front());
        const std::vector<LONG>& averages = responder.GetFrameAverageList();
        responder.SetFrameAverage(before.frameAverage == averages.front() ? averages.back()
                                                                          : averages.front());
    }
};

TEST_F(AppScannerSettingsTest, ApplyRestoresAveragingZoomAndSpeedThatTheScannersMaskLeavesOut) {
    // This is a reference to the responder's live mask, so clearing the groups below changes the
    // mask the scanner itself works with.
    CInstrumentSettingsMask& current = Responder().GetCurrentSetting();
    for (int group : {12000, 13000, CInstrumentSettingsMask::kGroupGalvoZoom})
        current.SetGroup(group, false);
    ASSERT_FALSE(current.IsGroupSet(CInstrumentSettingsMask::kGroupSpeedPhase));
    CApp_ScannerSettings record;
    EXPECT_EQ(record.GetScannerSetting(), nullptr);
    ASSERT_TRUE(record.Capture());
    const SState captured = State();
    ChangeState();
    const SState changed = State();
    // Without these three checks the comparisons after Apply could pass although nothing had been
    // changed or restored.
    ASSERT_NE(changed.frameAverage, captured.frameAverage);
    ASSERT_NE(changed.zoom, captured.zoom);
    ASSERT_NE(changed.speed, captured.speed);

    // Under the scanner's own mask nothing of it comes back; under the record's all of it.
    EXPECT_TRUE(record.Apply(&current));
    // Apply returned true although nothing was written back: a mask that leaves everything out
    // does not count as a failure.
    EXPECT_EQ(State(), changed);
    EXPECT_TRUE(record.Apply());
    EXPECT_EQ(State(), captured);

    // Release brings back the state of a new record: the setting is null again and Apply reports
    // false.
    record.Release();
    EXPECT_EQ(record.GetScannerSetting(), nullptr);
    EXPECT_FALSE(record.Apply());
}

TEST_F(AppScannerSettingsTest, AFileSavedLoadsBackToTheSameBytesAndOnlyAFilledRecordSaves) {
    CApp_ScannerSettings fresh;
    EXPECT_FALSE(fresh.Save(Path("fresh.IPS"), false));
    EXPECT_FALSE(std::filesystem::exists(Root() / "fresh.IPS"));

    CApp_ScannerSettings captured;
    ASSERT_TRUE(captured.Capture());
    ASSERT_TRUE(captured.Save(Path("first.IPS"), false));
    CApp_ScannerSettings loaded;
    ASSERT_TRUE(loaded.Load(Path("first.IPS")));
    ASSERT_TRUE(loaded.Save(Path("second.IPS"), false));
    EXPECT_FALSE(Bytes("first.IPS").empty());
    EXPECT_EQ(Bytes("second.IPS"), Bytes("first.IPS"));
    EXPECT_FALSE(loaded.GetScannerSetting()->empty());

    // A file of another version is refused with the load error and leaves the record empty.
    {
        // Opening for input and output keeps the existing content, so just the first two bytes are
        // replaced; output alone would truncate the file. The enclosing block closes the stream,
        // which flushes the bytes before Load reads them.
        std::fstream file(Root() / "first.IPS", std::ios::binary | std::ios::in | std::ios::out);
        file.write("\x02\x00", 2);
    }
    EXPECT_THROW(loaded.Load(Path("first.IPS")), CLErrorPtr);
    // After a refused load the setting exists but is empty, unlike the null of a fresh or released
    // record. That is why the Save below succeeds where the one of the fresh record failed.
    ASSERT_NE(loaded.GetScannerSetting(), nullptr);
    EXPECT_TRUE(loaded.GetScannerSetting()->empty());
    EXPECT_TRUE(loaded.Save(Path("empty.IPS"), false));
    EXPECT_LT(Bytes("empty.IPS").size(), Bytes("second.IPS").size());
}

} // namespace
