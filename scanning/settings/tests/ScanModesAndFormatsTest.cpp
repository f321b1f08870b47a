/*
 * Checks which scan modes and formats the responder offers for the galvos present, and when it
 * allows a scan. A test adds its axes first and then calls Start, which initialises the
 * instrument, sets the detection channels and starts the engine; galvos added later would come
 * after that setup. The tests then change mode, size, channels or marks through the responder and
 * read back the result or the order of the messages.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

// Reduces the modes to their names, so tests can count a name without comparing whole mode
// records.
std::vector<std::wstring> Names(const std::vector<SScanModes>& modes) {
    std::vector<std::wstring> names;
    for (const SScanModes& mode : modes)
        names.push_back(mode.m_name.Str());
    return names;
}

// The simulated instrument with galvos on the axes a test asks for, the engine initialised on it.
class ScanModesAndFormatsTest : public SimulatedInstrumentTest {
protected:
    ScanModesAndFormatsTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    // Exactly one channel of the two is left active, which the tests on channel count and on
    // scanning without channels rely on. Call it once, after the AddGalvo calls.
    CScanSettingsResponder& Start() {
        Initialize();
        GetDetectionUnit(1)->Activate(false);
        GetDetectionUnit(2)->Deactivate(false);
        CScanND::GetInstance()->Initialize();
        return CScanND::GetInstance()->GetResponder();
    }
};

TEST_F(ScanModesAndFormatsTest, XAndYGalvosOfferNeitherZNorLambdaModes) {
    AddGalvo(0);
    AddGalvo(1);
    CScanSettingsResponder& responder = Start();
    const std::vector<std::wstring> names = Names(responder.GetScanModes());
    // The z modes need a z galvo, which was not added, and the lambda modes are dropped here too.
    // The plain xyt remains, once.
    for (const wchar_t* dropped :
         {L"xyz", L"xzy", L"xzt", L"xyzt", L"xz\u03bb", L"xy\u03bbz", L"xy\u03bb", L"t"})
        EXPECT_EQ(std::count(names.begin(), names.end(), dropped), 0) << dropped;
    EXPECT_EQ(std::count(names.begin(), names.end(), L"xyt"), 1);
    // After the start the first offered mode is current, and it also stands in as the previous
    // mode, so that value is usable before the first change.
    EXPECT_EQ(responder.GetScanMode().m_name, responder.GetScanModes().front().m_name);
    EXPECT_TRUE(responder.GetPreviousScanMode() == responder.GetScanMode());
}

TEST_F(ScanModesAndFormatsTest, LineModeFormatsHaveNoHeightAndEachWidthOnce) {
    AddGalvo(0);
    AddGalvo(1);
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyt", true);
    CScanFormatList squareFormats;
    // The return value is the index of the last format, so 2 means three formats.
    EXPECT_EQ(responder.GetScanFormats(squareFormats), 2);
    responder.SetScanMode(L"xt", true);
    ASSERT_EQ(responder.GetScanMode().m_name, L"xt");
    CScanFormatList lineFormats;
    const LONG last = responder.GetScanFormats(lineFormats);
    EXPECT_EQ(last, LONG(lineFormats.size()) - 1);
    for (size_t i = 0; i < lineFormats.size(); ++i) {
        EXPECT_EQ(lineFormats[i].second, 0);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(lineFormats[i].first, lineFormats[j].first);
    }
}

TEST_F(ScanModesAndFormatsTest, ChangingToALineModePublishesTheFormatBeforeTheMode) {
    AddGalvo(0);
    AddGalvo(1);
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyt", true);
    CMessageLog log;
    log.Record<TM_SCN_ScanFormat>([](TM_SCN_ScanFormat&) { return std::string("format"); });
    log.Record<TM_SCN_ScanMode>([](TM_SCN_ScanMode& m) { return "mode " + m.GetScanMode().m_name.ToUtf8(); });
    // Going from a frame to a line mode changes the format list, and the format message must go
    // out first, so that listeners to the mode message find it up to date.
    responder.SetScanMode(L"xt", true);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"format", "mode xt"}));

    // An unknown name and the current mode again change and publish nothing.
    responder.SetScanMode(L"nonsense", true);
    responder.SetScanMode(L"xt", true);
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(responder.GetScanMode().m_name, L"xt");
}

TEST_F(ScanModesAndFormatsTest, ALineModeWithoutMaxLinesKeepsItsPageHeight) {
    AddGalvo(0);
    AddGalvo(1);
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyt", true);
    responder.SetScanSize(512, 256);
    responder.SetScanMode(L"xt", true);
    LONG width = 0;
    LONG height = 0;
    responder.GetScanFormat(width, height);
    const LONG pageHeight = height;
    // With the maximum switched off, the height of a line mode is a page height that SetScanSize
    // does not touch: the width becomes 1024, while the 77 is ignored.
    responder.SetMaxLinesXT(false);
    responder.SetScanSize(1024, 77);
    responder.GetScanFormat(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, pageHeight);
}

TEST_F(ScanModesAndFormatsTest, SizesAndCountsFollowTheScanSettings) {
    AddGalvo(0);
    AddGalvo(1);
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyt", true);
    responder.SetScanSize(512, 1024);
    // The ratio is a whole-number quotient, so 512 / 1024 is 0 and not 0.5.
    EXPECT_DOUBLE_EQ(responder.GetFormatRatio(), 0.0);
    EXPECT_FALSE(responder.IsSquareFormat());
    EXPECT_EQ(responder.GetBytesPerPixel(), 1);
    EXPECT_EQ(responder.GetChannelCount(), 1);
    EXPECT_TRUE(responder.CanScan(CScanSettingsResponder::kSingle));
    EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 10.0);
    EXPECT_TRUE(responder.HasTimeDimension());
    EXPECT_FALSE(responder.IsStackMode());
    EXPECT_EQ(responder.GetSectionsList().size(), 15u);
    EXPECT_EQ(responder.GetFrameAverageList().back(), 64);
}

TEST_F(ScanModesAndFormatsTest, NoActiveChannelRefusesEveryScanKind) {
    AddGalvo(0);
    AddGalvo(1);
    CScanSettingsResponder& responder = Start();
    // Start has already switched off channel 2, so this leaves none active, and all three scan
    // kinds must be refused.
    GetDetectionUnit(1)->Deactivate(false);
    for (LONG kind : {1, 2, 3})
        EXPECT_FALSE(responder.CanScan(kind)) << kind;
}

TEST_F(ScanModesAndFormatsTest, AStackSeriesStartsWithBothOrNeitherOfItsMarksOnly) {
    for (LONG axis : {0, 1, 2})
        AddGalvo(axis);
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyz", true);
    ASSERT_EQ(responder.GetScanMode().m_name, L"xyz");
    EXPECT_TRUE(responder.CanScan(CScanSettingsResponder::kSeries)) << "no marks: the sections where it is";
    responder.SetBegin(40, false);
    // One mark alone gives a series no span, but a single scan does not need one and stays
    // allowed.
    EXPECT_FALSE(responder.CanScan(CScanSettingsResponder::kSeries)) << "the begin alone gives no length";
    EXPECT_TRUE(responder.CanScan(CScanSettingsResponder::kSingle));
    responder.SetEnd(60, false);
    EXPECT_TRUE(responder.CanScan(CScanSettingsResponder::kSeries));
    // The begin is valid at this point, so the toggle clears it and only the end is left.
    responder.ToggleBegin();
    EXPECT_FALSE(responder.CanScan(CScanSettingsResponder::kSeries)) << "the end alone";
    responder.SetScanMode(L"xyt", true);
    EXPECT_TRUE(responder.CanScan(CScanSettingsResponder::kSeries))
        << "a time series has no use for the marks";
}

} // namespace
