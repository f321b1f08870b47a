/*
 * Runs the scan settings responder in the state the engine creates it in, before any
 * initialisation, and checks what it refuses, what it answers anyway and how it saves and loads
 * setting files. The responder is reached through the CScanND singleton, which TearDown destroys,
 * so no setting carries over to the next test. CSavedNotices listens on the message bus and
 * collects the notices that saving sends out.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/OleVariant.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/tests/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using settings_testing::CMessageCounter;
using settings_testing::ThrownError;

// A responder as the engine makes it, not initialised: no hardware tree is needed for these cases.
class FreshResponderTest : public settings_testing::CSettingsTest {
protected:
    void TearDown() override {
        CScanND::DestroyInstance();
        ScanningBusTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }
};

TEST_F(FreshResponderTest, GuardedOperationsThrowAndQueriesAnswerNo) {
    CScanSettingsResponder& responder = Responder();
    const std::function<void()> guarded[] = {
        [&] { responder.GetScanMode(); },
        [&] { responder.GetSections(); },
        [&] { responder.GetFrameAverage(); },
        [&] { responder.GetSectionsList(); },
        [&] {
            LONG width, height;
            responder.GetScanFormat(width, height);
        },
        [&] { responder.SetScanSize(512, 512); },
        [&] { responder.SetScanMode(L"xyt", true); },
        [&] { responder.IsVisibleShutterOpen(); },
    };
    for (const auto& operation : guarded) {
        const auto error = ThrownError(operation);
        // Stops here if nothing was thrown, because the next line dereferences the result. The
        // text is compared so that an error from deeper inside the operation does not pass for the
        // guard.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, L"ScanSettingsResponder not initialized");
    }
    for (LONG kind : {1, 2, 3})
        EXPECT_FALSE(responder.CanScan(kind));
    EXPECT_FALSE(responder.HasVisibleShutter());
    EXPECT_FALSE(responder.HasUVShutter());
    EXPECT_FALSE(responder.HasMPShutter());
    EXPECT_FALSE(responder.HasVisibleChaserShutter());
    EXPECT_FALSE(responder.HasUVChaserShutter());
    EXPECT_FALSE(responder.IsMinimizeAvailable());
    EXPECT_EQ(responder.GetScanDirection(), 0);
    EXPECT_FALSE(responder.IsSequential() || responder.IsStageLoopActive() || responder.IsTimePeriodActive());
    EXPECT_EQ(responder.GetScanKind(), CScanSettingsResponder::kSingle);
    responder.SetScanKind(CScanSettingsResponder::kSeries);
    EXPECT_EQ(responder.GetScanKind(), CScanSettingsResponder::kSeries);
}

TEST_F(FreshResponderTest, TriggerOutAndDirectionLockKeepTheirRanges) {
    CScanSettingsResponder& responder = Responder();
    // Both start with values the call must overwrite, as a fresh responder answers -1 and 0.
    LONG line = 0;
    LONG pending = 1;
    responder.GetAotfTriggerOut(line, pending);
    EXPECT_EQ(std::make_pair(line, pending), std::make_pair(LONG(-1), LONG(0)));
    // Negative input reads back as the same -1 and 0 rather than as -5 and -3.
    responder.SetAotfTriggerOut(-5, -3);
    LONG value = 99;
    EXPECT_EQ(responder.GetAotfTriggerOut(value), -1);
    EXPECT_EQ(value, 0);
    responder.SetAotfTriggerOut(3, 7);
    EXPECT_EQ(responder.GetAotfTriggerOut(value), 3);
    EXPECT_EQ(value, 7);

    // The setter returns its argument even when it does not take it: 3 and -1 come back, yet the
    // lock read afterwards is still 2.
    EXPECT_EQ(responder.SetDirectionLock(2), 2);
    EXPECT_EQ(responder.SetDirectionLock(3), 3);
    EXPECT_EQ(responder.SetDirectionLock(-1), -1);
    EXPECT_EQ(responder.GetDirectionLock(), 2);
}

TEST_F(FreshResponderTest, SequentialModeChoosesTheMultiPassMaskKind) {
    CScanSettingsResponder& responder = Responder();
    const struct {
        LONG mode;
        DWORD kind;
    } cases[] = {{0, 1}, {1, 16}, {2, 256}, {7, 16}};
    for (const auto& c : cases) {
        responder.SetSequentialMode(c.mode);
        EXPECT_EQ(responder.GetSequentialMask(1).GetContext(), c.kind) << c.mode;
    }
    // Mode 7 is still set here, so this checks entry 0 in a mode other than 0.
    EXPECT_EQ(responder.GetSequentialMask(0).GetContext(), CInstrumentSettingsMask::kSequentialMode0);
}

// Records the saved notices' paths and new-file flags.
class CSavedNotices : public CLSubscriber {
public:
    CSavedNotices() { Subscribe(typeid(TM_SCN_FILTERSETTING_SAVED), kSubscribeDirect); }
    // Takes the subscription back, so that the bus does not keep a pointer to a destroyed object.
    ~CSavedNotices() override { Unsubscribe(typeid(TM_SCN_FILTERSETTING_SAVED)); }
    // The cast needs no type check, since the constructor subscribes to this one message type
    // only. The path is copied into a string, so a notice outlives its message.
    void OnMessage(CLSubscriptive* message) override {
        const auto* saved = static_cast<TM_SCN_FILTERSETTING_SAVED*>(message);
        notices.emplace_back(saved->GetPath().Str(), saved->IsNewFile());
    }
    std::vector<std::pair<std::wstring, bool>> notices;
};

TEST_F(FreshResponderTest, SettingFilesAnnounceWhetherTheyAreNew) {
    CScanSettingsResponder& responder = Responder();
    const CString path = CString::FromUtf8((Root() / "Scan.IPS").string());
    CFilterSetting filter;
    CFilterSettingRecord record;
    record.m_csClassName = L"CDetectionUnit";
    record.m_csObjectName = L"PMT 1";
    record.m_csAttribute = L"HighVoltage";
    record.m_Variant = COleVariant(LONG(650));
    filter.AddRecord(record);
    CScannerSetting scanner;
    CScannerSettingRecord value;
    value.Set(L"nAverageFrame", COleVariant(LONG(4)), 0, L"", L"Frame-Average");
    scanner.AddRecord(value);

    // Three saves to one path give two notices. The first creates the file and reports true, the
    // second finds it there and reports false, the third passes false as last argument and so
    // saves without a notice.
    CSavedNotices saved;
    EXPECT_TRUE(responder.SaveSettingFile(filter, scanner, path, true));
    EXPECT_TRUE(responder.SaveSettingFile(filter, scanner, path, true));
    EXPECT_TRUE(responder.SaveSettingFile(filter, scanner, path, false));
    ASSERT_EQ(saved.notices.size(), 2u);
    EXPECT_EQ(saved.notices[0], std::make_pair(path.Str(), true));
    EXPECT_EQ(saved.notices[1], std::make_pair(path.Str(), false));

    CFilterSetting loadedFilter;
    CScannerSetting loadedScanner;
    EXPECT_TRUE(CScanSettingsResponder::LoadSettingFile(loadedFilter, loadedScanner, path));
    EXPECT_TRUE(loadedFilter == filter);
    EXPECT_TRUE(loadedScanner == scanner);
}

TEST_F(FreshResponderTest, AnUnwritableSettingFileNamesItsPath) {
    CFilterSetting filter;
    CScannerSetting scanner;
    // The folder is never created, so the file cannot be opened for writing.
    const CString path = CString::FromUtf8((Root() / "missing" / "Scan.IPS").string());
    CSavedNotices saved;
    const auto error = ThrownError([&] { Responder().SaveSettingFile(filter, scanner, path, true); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_CANNOTSAVEFILE);
    EXPECT_NE(error->text.find(path.Str()), std::wstring::npos);
    // A notice was asked for with the last argument true, but it goes out only after a successful
    // save.
    EXPECT_TRUE(saved.notices.empty());
}

} // namespace
