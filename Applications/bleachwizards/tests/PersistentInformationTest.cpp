/*
 * Checks the stored records of the bleaching wizards against a scanner object whose state the
 * tests set and read directly. A reset is judged by the files it removes from the user settings
 * folder and by the values it puts back, some of them taken from the scanner at that moment. The
 * remaining tests cover what the records hand out afterwards: region lists by mode, masks of
 * setting groups, and the sequential methods they place in the scanner. The scanner, the folder
 * and the FRAP record come from the shared fixture.
 */
#include "Applications/bleachwizards/App_PersistentInformation_Wizards.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class PersistentInformationTest : public FrapTest {
protected:
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the reset that follows. Its content is irrelevant, since just its existence is tested.
    void Touch(const wchar_t* name) const { std::ofstream(UserSettings() / CString(name).ToUtf8()) << "x"; }
    bool Exists(const wchar_t* name) const {
        return std::filesystem::exists(UserSettings() / CString(name).ToUtf8());
    }
};

TEST_F(PersistentInformationTest, ResetsDeleteTheWorkingCopiesTheirWizardRebuildsAndKeepTheOthers) {
    // The resets capture the records by reference, so the records are declared before the table
    // and outlive it.
    struct SCase {
        std::function<void()> reset;
        std::vector<const wchar_t*> deleted;
        std::vector<const wchar_t*> kept;
    };
    CApp_PersistentInformation_FLIP flip(L"");
    CApp_PersistentInformation_FRAPXT frapxt(L"");
    CApp_PersistentInformation_FRET fret(L"");
    CApp_PersistentInformation_FRET_SEM sem(L"");
    const std::vector<SCase> cases{
        {[&] { Record().Reset(scanner.get()); }, {L"FrapInit.IPS", L"FrapBleach.IPS"}, {L"FrapAcquire.IPS"}},
        {[&] { flip.Reset(); }, {L"FLIPInit.IPS", L"FLIPBleach.IPS"}, {L"FlipAcquire.IPS"}},
        {[&] { frapxt.Reset(); }, {L"FrapXTInit.IPS", L"FrapXTBleach.IPS"}, {}},
        {[&] { fret.Reset(); }, {L"BasicFRED.seq", L"BleachFRED.seq"}, {L"Donor.IPS"}},
        {[&] { sem.Reset(); }, {L"SequMethodSensEm.seq"}, {L"DonorLaserD.IPS"}},
    };
    // Each case creates its own files right before its reset. Without that, a file that had been
    // missing from the start would pass as deleted.
    for (const SCase& c : cases) {
        for (const auto* name : c.deleted)
            Touch(name);
        for (const auto* name : c.kept)
            Touch(name);
        c.reset();
        for (const auto* name : c.deleted)
            EXPECT_FALSE(Exists(name)) << CString(name).ToUtf8();
        for (const auto* name : c.kept)
            EXPECT_TRUE(Exists(name)) << CString(name).ToUtf8();
    }
    EXPECT_EQ(frapxt.lines, (std::array<int32_t, 3>{32, 16, 160}));
    EXPECT_EQ(frapxt.durations, (std::array<double, 4>{0.5, 0.25, 0.5, 1.25}));
    EXPECT_EQ(flip.bleachFrames, 4);
    EXPECT_EQ(fret.maximumImageValue, 255) << "8 bits";
    // The maximum is worked out during the reset as 2^bits - 1, so 8 bits give 255 and 12 bits
    // give 4095. The depth has to be changed before Reset for the new value to appear.
    scanner->bits = 12;
    sem.Reset();
    EXPECT_EQ(sem.maximumImageValue, 4095);
}

TEST_F(PersistentInformationTest, TheFrapRecordKeepsProgressAcrossAResetAndTakesTheScannersCapabilities) {
    CApp_PersistentInformation_FRAP& record = Record();
    // Values unlike the defaults are set first, so the checks can tell what a reset keeps (stage,
    // job handle, valid flag) from what it overwrites (the frame counts).
    record.wizardStage = 2;
    record.jobHandle = 9;
    record.initSettingValid = true;
    record.frames = {9, 9, 9, 9, 9};
    // Capability 3 alone turns on fastCapability and leaves capability12 off.
    scanner->capabilities = {3};
    record.Reset(scanner.get());
    EXPECT_EQ(record.wizardStage, 2);
    EXPECT_EQ(record.jobHandle, 9);
    EXPECT_TRUE(record.initSettingValid);
    EXPECT_EQ(record.frames, (std::array<int32_t, 5>{1, 2, 2, 4, 4}));
    EXPECT_EQ(record.totalFrames, 4);
    EXPECT_TRUE(record.fastCapability);
    EXPECT_FALSE(record.capability12);
    // A reset without a scanner is allowed and clears the capability taken over just before,
    // instead of keeping the old answer.
    record.Reset(nullptr);
    EXPECT_FALSE(record.fastCapability) << "0 without a scanner";
    EXPECT_EQ(record.seriesNames[1], CString(L"FRAP Pb2 Series"));
    EXPECT_TRUE(record.GetAcquireMask().IsGroupSet(8000));
    EXPECT_FALSE(record.GetBleachLightMask().IsGroupSet(20000));
    EXPECT_TRUE(record.GetZoomMask().IsGroupSet(20000));
    EXPECT_FALSE(record.GetZoomMask().IsGroupSet(14000));
}

TEST_F(PersistentInformationTest, TheSensitizedEmissionRegionListsAreModesOneToSix) {
    CApp_PersistentInformation_FRET_SEM sem(L"");
    EXPECT_EQ(sem.GetRegionList(0), nullptr);
    EXPECT_EQ(sem.GetRegionList(7), nullptr);
    for (int mode = 1; mode <= 6; ++mode)
        ASSERT_NE(sem.GetRegionList(mode), nullptr);
    // Mode 6 is the last list, so a clearing loop that ended one too early would leave this region
    // behind.
    sem.GetRegionList(6)->AddWithFreeNumber(new CROI());
    sem.ClearRegionLists();
    EXPECT_TRUE(sem.GetRegionList(6)->IsEmpty());
}

TEST_F(PersistentInformationTest, TheFretRecordsSetUpTheSequentialMethodsAndTheirMasks) {
    CApp_PersistentInformation_FRET fret(L"");
    EXPECT_FALSE(fret.ApplyRegulatedSequence(nullptr, true));
    // The stale entry shows that applying a sequence replaces the scanner's methods and does not
    // append to them.
    scanner->sequentialMethods = {L"old"};
    EXPECT_TRUE(fret.ApplyRegulatedSequence(scanner.get(), true));
    // With true the record hands over setting paths 2 and 3, with false paths 0 and 1, in that
    // order.
    EXPECT_EQ(scanner->sequentialMethods,
              (std::vector<std::wstring>{fret.settingPaths[2].Str(), fret.settingPaths[3].Str()}));
    EXPECT_TRUE(scanner->executed.empty()) << "no bleach setting stored yet";
    EXPECT_TRUE(fret.ApplyRegulatedSequence(scanner.get(), false));
    EXPECT_EQ(scanner->sequentialMethods,
              (std::vector<std::wstring>{fret.settingPaths[0].Str(), fret.settingPaths[1].Str()}));

    EXPECT_FALSE(fret.GetBleachSettingMask().IsGroupSet(15500));
    EXPECT_TRUE(fret.GetBleachSettingMask().IsGroupSet(14000)) << "not cleared";
    EXPECT_TRUE(fret.GetRoiConfigurationMask().IsGroupSet(28000));
    EXPECT_FALSE(fret.GetRoiConfigurationMask().IsGroupSet(14000));
    EXPECT_TRUE(fret.GetRoiScanMask().IsGroupSet(29000));
    EXPECT_TRUE(fret.GetBleachScanMask(*scanner).IsGroupSet(14000)) << "from the scanner's current groups";
    EXPECT_TRUE(fret.GetBleachScanMask(*scanner).IsGroupSet(28000));
    EXPECT_FALSE(fret.GetBleachScanMask(*scanner).IsGroupSet(15000));

    CApp_PersistentInformation_FRET_SEM sem(L"");
    EXPECT_FALSE(sem.LoadSequentialMethod(nullptr));
    EXPECT_TRUE(sem.LoadSequentialMethod(scanner.get()));
    // The scanner still held the two FRET methods here, so a single entry also shows that loading
    // replaces the list.
    EXPECT_EQ(scanner->sequentialMethods,
              (std::vector<std::wstring>{L"loaded " + sem.sequentialMethodPath.Str()}));
}

} // namespace
