/*
 * Tests the C interface of the stand library from opening to closing, and the list of functions it
 * exports. Configure writes a simulated stand's files, Open turns them into the one handle the
 * fixture holds, and TearDown closes it. A test that alters the configuration has to do so before
 * the open, which reads those files. Failures are checked in two steps: the flag set by the call,
 * then the error record, which is cleared by reading it. Settings that reach other processes, or
 * last for the rest of one, are examined in child processes.
 */
#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/testing/ChildProcess.h"
#include "platform/testing/MappedLibraries.h"

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;

// Holds at most one stand: a second Open in the same test would overwrite m_stand and leave the
// first handle without a close.
class StandTest : public PelmoraTest {
protected:
    // Also runs for tests that open nothing through Open; m_stand is then still null, and
    // PelmoraClo is called with that null.
    void TearDown() override {
        int32_t flag = 0;
        PelmoraClo(m_stand, &flag);
        PelmoraTest::TearDown();
    }
    // The flag starts at 1, so a successful open has to clear it. A failure is accepted here as
    // long as flag and handle agree, so callers must still assert that the handle is not null.
    void* Open() {
        int32_t flag = 1;
        m_stand = PelmoraOpn(&flag);
        EXPECT_EQ(flag, m_stand ? 0 : 1);
        return m_stand;
    }

    void* m_stand = nullptr;
};

TEST_F(StandTest, SimulatedStandOpensAndAnswersFromTheSharedSettings) {
    Configure();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    // A simulated stand works without a server, so the open must not have loaded the server
    // library into this process.
    EXPECT_FALSE(platform::testing::IsMapped("standserver.so"));
    int32_t flag = 1;
    // The simulated stand opens its focus drive but has no event handle to give.
    EXPECT_EQ(PelmoraGetEventHandle(m_stand, &flag), nullptr);
    EXPECT_NE(PelmoraGetComponentHandle(m_stand, "Focus", &flag), nullptr);
    // The answer is no plain yes or no: the fitted Focus gives 1, while Stage, a slot with nothing
    // open in it here, gives -1, which a bare truth test would take for yes.
    EXPECT_EQ(PelmoraIsStandComponent(m_stand, "Focus", &flag), 1);
    EXPECT_EQ(PelmoraIsStandComponent(m_stand, "Stage", &flag), -1);

    EXPECT_EQ(PelmoraGetStandTimeout(m_stand, &flag), 10000);
    EXPECT_EQ(PelmoraSetStandTimeout(m_stand, 5000, &flag), 5000);
    // The child passes a null handle and still has to read the 5000 set by the parent, so the
    // timeout belongs to the shared settings and not to the handle. The verdict travels back as
    // the exit code, 0 for a match.
    platform::testing::ChildProcess child([] {
        int32_t childFlag = 0;
        return PelmoraGetStandTimeout(nullptr, &childFlag) == 5000 && childFlag == 0 ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);

    // Starts at -1, so the 0 expected below must have been written by the call.
    int32_t change = -1;
    EXPECT_EQ(PelmoraGetChg(m_stand, &change, &flag), 1);
    EXPECT_EQ(change, 0);

    char text[64] = {};
    EXPECT_STREQ(PelmoraGetStandEpromVersion(m_stand, text, sizeof text, &flag), "1.00");
    // The text 1.00 needs five bytes with its terminator, so two are too few. The filler shows
    // that the refused call leaves the first byte alone and writes no cut-off text.
    char tiny[2] = {'#', '#'};
    PelmoraGetStandEpromVersion(m_stand, tiny, sizeof tiny, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(tiny[0], '#');

    // The result 1 stands for success and is not a length: Upright has seven characters.
    EXPECT_EQ(PelmoraGetDescription(m_stand, text, sizeof text, &flag), 1);
    EXPECT_STREQ(text, "Upright");

    const std::string names = "Eyes Side";
    // Nine characters and the terminator make 10 bytes; with that size the call succeeds and
    // answers the length without the terminator, 9.
    std::string buffer(names.size() + 1, '#');
    EXPECT_EQ(PelmoraGetImagePaths(m_stand, buffer.data(), int32_t(buffer.size()), &flag),
              int32_t(names.size()));
    EXPECT_EQ(flag, 0);
    EXPECT_STREQ(buffer.c_str(), names.c_str());
    // With 9 bytes the names would fit but their terminator would not, so the call answers -1. The
    // number is 4 here, while the version text above reports its short buffer as 17.
    EXPECT_EQ(PelmoraGetImagePaths(m_stand, buffer.data(), int32_t(names.size()), &flag), -1);
    EXPECT_EQ(LastErrorNumber(), 4);
}

// A refused value has to show in three places: the setter's own failure result, the flag and error
// 17.
TEST_F(StandTest, SettingsOutsideTheirRangesAreRefused) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    // The setters share one signature, so a row needs only a function pointer. Their failure
    // results differ: 0 for PelmoraSetStandUserSettings and -1 for the other two.
    const struct {
        int32_t (*set)(void*, int32_t, int32_t*);
        int32_t value;
        int32_t failure;
    } cases[] = {{PelmoraSetStandAckMode, 3, -1},
                 {PelmoraSetStandAckMode, -1, -1},
                 {PelmoraSetStandUserSettings, 0, 0},
                 {PelmoraSetStandUserSettings, 5, 0},
                 {PelmoraSetStandManualControl, 2, -1}};
    for (const auto& entry : cases) {
        // Cleared for each row, so a 1 left by the row before cannot pass for this row's failure.
        int32_t flag = 0;
        EXPECT_EQ(entry.set(m_stand, entry.value, &flag), entry.failure) << entry.value;
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
    // The 2 lies just below the refused 3 and marks the upper end of the range. Reading it back
    // shows that the value was kept, and the flag starts at 1 so that success has to clear it.
    int32_t flag = 1;
    EXPECT_EQ(PelmoraSetStandAckMode(m_stand, 2, &flag), 2);
    EXPECT_EQ(PelmoraGetStandAckMode(m_stand, &flag), 2);
    EXPECT_EQ(flag, 0);
}

TEST_F(StandTest, HandlesAreFoundByExactSlotName) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    // Stage is a known slot name with no component open in this stand and gives 37; Bogus is no
    // slot name and gives 5. The lower-case focus gives 5 as well, so the comparison heeds case.
    const struct {
        const char* name;
        int32_t error;
    } cases[] = {{"Stage", 37}, {"Bogus", 5}, {"focus", 5}};
    for (const auto& entry : cases) {
        int32_t flag = 0;
        EXPECT_EQ(PelmoraGetComponentHandle(m_stand, entry.name, &flag), nullptr) << entry.name;
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(LastErrorNumber(), entry.error) << entry.name;
    }
}

// Reopening has to put the new handle into the stand's slot as well as return it; otherwise a
// lookup by name would go on giving the earlier one.
TEST_F(StandTest, AReopenedComponentTakesItsSlot) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    int32_t flag = 0;
    void* reopened = PelmoraReopnComponent(m_stand, "Focus", &flag);
    ASSERT_NE(reopened, nullptr) << LastErrorText();
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(PelmoraGetComponentHandle(m_stand, "Focus", &flag), reopened);
    // A handle that is not null does not yet show a working drive, so a position is written and
    // read back through it.
    ZdrSetPos(reopened, 40, 1, &flag);
    EXPECT_EQ(ZdrGetPos(reopened, 1, &flag), 40);
    EXPECT_EQ(flag, 0);

    EXPECT_EQ(PelmoraReopnComponent(m_stand, "Bogus", &flag), nullptr);
    EXPECT_EQ(flag, 1);
    // The same bad name gives 3 here but 5 from PelmoraGetComponentHandle, so the two errors need
    // separate handling.
    EXPECT_EQ(LastErrorNumber(), 3);
}

// A path line holds the path's name followed by two places, and more than one line may carry the
// same name. The magnification is asked for by that name, not by the key on the left.
TEST_F(StandTest, MagnificationWalksThePathsOfTheName) {
    StandFiles files = SimulatedStand();
    const std::string count = "ImagePathCount=2";
    // The count goes from 2 to 3 together with the Ocular line appended below, so it still matches
    // the paths in the file. Both edits come before Configure, which writes the text to disk.
    files.logical.replace(files.logical.find(count), count.size(), "ImagePathCount=3");
    files.logical += "Ocular=Eyes Null Lens\r\n";
    Configure(files);
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    int32_t flag = 1;
    // The focus drive adds nothing to the magnification.
    EXPECT_EQ(PelmoraGetMagn(m_stand, "Side", &flag), 1.0);
    // An unknown path name is no error: it answers the neutral 1.0 with the flag at 0, so the
    // result does not tell a misspelt name from a path that magnifies nothing.
    EXPECT_EQ(PelmoraGetMagn(m_stand, "Nowhere", &flag), 1.0);
    EXPECT_EQ(flag, 0);
    // The second path called "Eyes" names the lens data, which is not open.
    EXPECT_EQ(PelmoraGetMagn(m_stand, "Eyes", &flag), -1.0);
    // One place that cannot be evaluated fails the whole name: the answer is -1.0 with the flag
    // set, not the product of the remaining places.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(LastErrorNumber(), 2);
}

// The first read returns the record and clears it in the library, so the second finds zeros. Code
// that needs several fields must take them from one read.
TEST_F(StandTest, LastErrorIsHandedOverOnce) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    int32_t flag = 0;
    // The returned handle is of no interest here; the call only has to leave an error behind.
    PelmoraGetComponentHandle(m_stand, "Bogus", &flag);
    StandErrorRecord record{};
    EXPECT_EQ(PelmoraGetLastError(&record), 0);
    // Component 10 is also reported for bad paths when a stand is opened, while a failing focus
    // drive reports 2.
    EXPECT_EQ(record.componentId, 10);
    EXPECT_EQ(record.errorClass, 3);
    EXPECT_EQ(record.errorNumber, 5);
    EXPECT_STREQ(record.text, "Bogus is not a valid component name.");
    // The pattern makes sure that the zeros compared below come from the second read. The
    // comparison covers the whole record, including the unused rest of its text.
    std::memset(&record, 0x5A, sizeof record);
    PelmoraGetLastError(&record);
    const StandErrorRecord zero{};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
}

// Breaks one line of a working configuration per row and checks both the number of the error and
// the component that reports it.
TEST_F(StandTest, FailedOpensReportTheirCause) {
    // Takes the text by value, so the working original stays unchanged for the next row. The
    // searched part must occur in it: otherwise find gives npos, and replace throws out_of_range.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const StandFiles simulated = SimulatedStand();
    // In the rows the error comes before the component. A bad path is error 2 of component 10,
    // whereas a focus drive whose key finds no server data is error 10 of component 2, so swapped
    // columns would be easy to overlook.
    const struct {
        const char* what;
        std::string logical;
        int32_t error;
        int32_t component;
    } cases[] = {
        {"a path place naming no slot", replaced(simulated.logical, "Side Null Focus", "Side Lamp9 Focus"), 2,
         10},
        {"a path with too few places", replaced(simulated.logical, "Side Null Focus", "Side Focus"), 2, 10},
        {"a focus drive without server data",
         replaced(simulated.logical, "Focus=ZdrKey COM1 0", "Focus=OtherKey COM1 0"), 10, 2},
    };
    for (const auto& entry : cases) {
        // A fresh copy for each row, so the breakages do not add up.
        StandFiles files = simulated;
        files.logical = entry.logical;
        Configure(files);
        int32_t flag = 0;
        // The handle is not kept in m_stand because null is the wanted answer, which leaves
        // TearDown nothing to close.
        EXPECT_EQ(PelmoraOpn(&flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        // Number and component are taken from a single read, because a second one would return an
        // empty record.
        StandErrorRecord record{};
        PelmoraGetLastError(&record);
        EXPECT_EQ(record.errorNumber, entry.error) << entry.what;
        EXPECT_EQ(record.componentId, entry.component) << entry.what;
    }
}

// Configure is not called, so the open finds no pelmora.ini and has to fail before it can look at
// a component.
TEST_F(StandTest, WithoutLogicalFileTheOpenNamesIt) {
    int32_t flag = 0;
    EXPECT_EQ(PelmoraOpn(&flag), nullptr);
    EXPECT_EQ(flag, 1);
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    EXPECT_EQ(record.errorNumber, 18);
    // The number 18 does not say which file is absent, so the name has to be in the text.
    EXPECT_STREQ(record.text, "File pelmora.ini could not be found.");
}

TEST_F(StandTest, PrivateOpenUsesTheGivenFiles) {
    Configure();
    // The contents are those of an ordinary logical file, so only the path can show which of the
    // two files was used.
    WriteFile("other/stand.ini", SimulatedStand().logical);
    // The overrides hold for the rest of the process: a child of its own takes them.
    platform::testing::ChildProcess child([] {
        int32_t flag = 1;
        void* stand = PelmoraPrivateOpn(nullptr, "other/stand.ini", nullptr, nullptr, &flag);
        char buffer[261] = {};
        // The library is asked for the file in use. Finding the given path in its answer shows
        // that the override took effect, although Configure has written a pelmora.ini as well.
        GetVarnokLogConfFile(buffer, sizeof buffer);
        const bool opened =
            stand && flag == 0 && std::string(buffer).find("other/stand.ini") != std::string::npos;
        // The result is worked out before this line because the close writes into the same flag.
        PelmoraClo(stand, &flag);
        return opened ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

// Looks up the names in the built library itself, so a function that is renamed or loses its
// export is reported here by name.
TEST_F(StandTest, LibraryExportsItsFunctionsByName) {
    // The ordinals of the Windows library, kept to name each export.
    const struct {
        const char* name;
        // Printed when a lookup fails and otherwise unused: the lookup goes by name, and the
        // numbers themselves are not checked. The rows are not sorted by number, and the numbering
        // has gaps, for example between 1217 and 1220.
        int ordinal;
    } exports[] = {
        {"PelmoraOpn", 1},
        {"PelmoraClo", 2},
        {"PelmoraGetComponentHandle", 3},
        {"PelmoraReopnComponent", 4},
        {"PelmoraGetLastError", 5},
        {"PelmoraGetMagn", 6},
        {"PelmoraGetImagePaths", 7},
        {"PelmoraIsStandComponent", 8},
        {"PelmoraGetStandName", 9},
        {"PelmoraGetPortName", 10},
        {"PelmoraSetStandManualControl", 11},
        {"PelmoraSetStandAckMode", 12},
        {"PelmoraGetStandAckMode", 13},
        {"PelmoraSetStandTimeout", 14},
        {"PelmoraGetStandTimeout", 15},
        {"PelmoraSetStandUserSettings", 16},
        {"PelmoraGetStandUserSettings", 17},
        {"PelmoraClearUp", 18},
        {"PelmoraByPass", 19},
        {"PelmoraGetStandEpromVersion", 20},
        {"PelmoraGetChg", 21},
        {"PelmoraGetDescription", 22},
        {"PelmoraGetStandManualControl", 23},
        {"PelmoraInitialize", 24},
        {"PelmoraBreak", 25},
        {"PelmoraDownloadOpen", 26},
        {"PelmoraDownloadClose", 27},
        {"PelmoraPrivateOpn", 28},
        {"PelmoraGetEventHandle", 29},
        {"LmpGetDescription", 400},
        {"LmpGetHardwareMode", 401},
        {"LmpGetBrightness", 402},
        {"LmpSetBrightness", 403},
        {"LmpGetLowLimit", 404},
        {"LmpGetUpperLimit", 405},
        {"LmpGetAllUnits", 406},
        {"LmpGetUnits", 407},
        {"LmpGetCal", 408},
        {"LmpSelectUnits", 409},
        {"LmpGetHrdwError", 410},
        {"LmpGetChg", 411},
        {"LmpBinToAsc", 412},
        {"LmpOpn", 413},
        {"LmpClo", 414},
        {"LmpGetVersion", 415},
        {"LmpGetState", 416},
        {"LmpSetManualControl", 417},
        {"LmpGetManualControl", 418},
        {"LcvToDouble", 1100},
        {"LcvFromDouble", 1101},
        {"PelmoraEvtSubscribe", 2000},
        {"PelmoraEvtUnsubscribe", 2001},
        {"PelmoraEvtSetEvent", 2002},
        {"PelmoraEvtGetData", 2003},
        {"TopGetDescription", 600},
        {"TopGetHardwareMode", 601},
        {"TopGetNoOfPositions", 602},
        {"TopGetMag", 603},
        {"TopGetCurrentMag", 604},
        {"TopSetCurrentPos", 605},
        {"TopOpn", 606},
        {"TopClo", 607},
        {"TopGetVersion", 608},
        {"TopGetPositionType", 609},
        {"TopGetCurrentPos", 610},
        {"TubGetDescription", 700},
        {"TubGetHardwareMode", 701},
        {"TubGetAllExitsTypeAndTop", 702},
        {"TubCreateNewExit", 703},
        {"TubDeleteExit", 704},
        {"TubGetAllExits", 705},
        {"TubSetExitData", 706},
        {"TubGetExitData", 707},
        {"TubCreateNewConstAdapter", 708},
        {"TubDeleteConstAdapter", 709},
        {"TubGetAllConstAdapters", 710},
        {"TubSetConstAdapterData", 711},
        {"TubGetConstAdapterData", 712},
        {"TubCreateNewChip", 713},
        {"TubDeleteChip", 714},
        {"TubGetAllChips", 715},
        {"TubSetChipData", 716},
        {"TubGetChipData", 717},
        {"TubIsOverlayAvailable", 718},
        {"TubGetMagFactor", 719},
        {"TubSetMagFactor", 720},
        {"TubExistsAutoFuncs", 721},
        {"TubGetZoomPos", 722},
        {"TubSetZoomPos", 723},
        {"TubStartZoom", 724},
        {"TubStopZoom", 725},
        {"TubSetOpticalPath", 726},
        {"TubGetOpticalPath", 727},
        {"TubGetMag", 728},
        {"TubGetBeamSplitterPos", 729},
        {"TubSetBeamSplitterPos", 730},
        {"TubGetPrismPos", 731},
        {"TubSetPrismPos", 732},
        {"TubOpn", 733},
        {"TubClo", 734},
        {"TubIsValidPortNo", 735},
        {"TubGetVersion", 736},
        {"TubSetSensorMode", 737},
        {"TubGetSensorMode", 738},
        {"LenGetDescription", 300},
        {"LenGetHardwareMode", 301},
        {"LenGetData", 302},
        {"LenGetUnits", 303},
        {"LenGetUnitFactor", 304},
        {"LenGetAllNamesPerMag", 305},
        {"LenOpn", 306},
        {"LenClo", 307},
        {"LenGetOrderName", 308},
        {"ZdrGetDescription", 200},
        {"ZdrGetHardwareMode", 201},
        {"ZdrGetAllPosModes", 202},
        {"ZdrGetPos", 203},
        {"ZdrSetPos", 204},
        {"ZdrSetOffs", 205},
        {"ZdrIsMoving", 206},
        {"ZdrGetLowLimit", 207},
        {"ZdrSetLowLimit", 208},
        {"ZdrGetUpperLimit", 209},
        {"ZdrSetUpperLimit", 210},
        {"ZdrGetAllUnits", 211},
        {"ZdrGetUnits", 212},
        {"ZdrGetCal", 213},
        {"ZdrSelectUnits", 214},
        {"ZdrGetHrdwError", 215},
        {"ZdrGetChg", 216},
        {"ZdrLogPosToAsc", 217},
        {"ZdrMoveConst", 218},
        {"ZdrStopMoveConst", 219},
        {"ZdrGetLowThreshold", 220},
        {"ZdrGetUpperThreshold", 221},
        {"ZdrSetLowThreshold", 222},
        {"ZdrSetUpperThreshold", 223},
        {"ZdrOpn", 224},
        {"ZdrClo", 225},
        {"ZdrSetStepWidth", 226},
        {"ZdrGetStepWidth", 227},
        {"ZdrGetVersion", 228},
        {"ZdrGetState", 229},
        {"ZdrSetManualControl", 230},
        {"ZdrGetManualControl", 231},
        {"ZdrSetRamp", 232},
        {"ZdrGetRamp", 233},
        {"ZdrSetMaxSpeed", 234},
        {"ZdrGetMaxSpeed", 235},
        {"ZdrInitialize", 236},
        {"ZdrBreak", 237},
        {"ZdrMicronsFromControl", 238},
        {"ZdrControlFromMicrons", 239},
        {"ZdrSpeedFromCounts", 240},
        {"ZdrCountsFromSpeed", 241},
        {"ZdrGetMaximumAdmissableSpeed", 242},
        {"StgGetDescription", 500},
        {"StgGetHardwareMode", 501},
        {"StgGetPos", 502},
        {"StgGetPosX", 503},
        {"StgGetPosY", 504},
        {"StgSetPos", 505},
        {"StgSetPosXY", 506},
        {"StgGetLowLimit", 507},
        {"StgSetLowLimit", 508},
        {"StgGetUpperLimit", 509},
        {"StgSetUpperLimit", 510},
        {"StgGetAllUnits", 511},
        {"StgGetUnits", 512},
        {"StgGetCal", 513},
        {"StgSelectUnits", 514},
        {"StgGetHrdwError", 515},
        {"StgGetChg", 516},
        {"StgLogPosToAscX", 517},
        {"StgLogPosToAscY", 518},
        {"StgSetSpeed", 519},
        {"StgGetSpeed", 520},
        {"StgBreak", 521},
        {"StgSetLowerThresholdXY", 522},
        {"StgSetUpperThresholdXY", 523},
        {"StgGetLowerThresholdXY", 524},
        {"StgGetUpperThresholdXY", 525},
        {"StgSetManualControl", 526},
        {"StgGetManualControl", 527},
        {"StgSetAckMode", 528},
        {"StgGetAckMode", 529},
        {"StgGetControlUnit", 530},
        {"StgInit", 531},
        {"StgSetTimeout", 532},
        {"StgGetTimeout", 533},
        {"StgSetDynamics", 534},
        {"StgGetDynamics", 535},
        {"StgCreateNewDynCurve", 536},
        {"StgDeleteDynCurve", 537},
        {"StgGetAllDynCurves", 538},
        {"StgSetDynCurveData", 539},
        {"StgGetDynCurveData", 540},
        {"StgSetRamp", 541},
        {"StgGetRamp", 542},
        {"StgOpn", 543},
        {"StgClo", 544},
        {"StgSetPosXYOffs", 545},
        {"StgGetNoOfFootswitches", 546},
        {"StgGetFootswitchState", 547},
        {"StgResetFootswitch", 548},
        {"StgSetRange", 549},
        {"StgGetRange", 550},
        {"StgSetFactor", 551},
        {"StgGetFactor", 552},
        {"StgGetVersion", 553},
        {"StgGetOrigin", 554},
        {"StgLoadRange", 555},
        {"StgSaveRange", 556},
        {"StgGetState", 557},
        {"StgMicronsFromControl", 558},
        {"StgControlFromMicrons", 559},
        {"StgSpeedFromCounts", 560},
        {"StgCountsFromSpeed", 561},
        {"StgGetMaximumAdmissableSpeed", 562},
        {"StgGetSavedPoint", 563},
        {"StgSavePoint", 564},
        {"TrdGetDescription", 1000},
        {"TrdGetHardwareMode", 1001},
        {"TrdGetFieldDiaPos", 1002},
        {"TrdSetFieldDiaPos", 1003},
        {"TrdGetApertureDiaPos", 1004},
        {"TrdSetApertureDiaPos", 1005},
        {"TrdGetTopLensPos", 1006},
        {"TrdSetTopLensPos", 1007},
        {"TrdGetTopLensType", 1008},
        {"TrdSetTopLensType", 1009},
        {"TrdGetData", 1010},
        {"TrdSetData", 1011},
        {"TrdGetNumAp", 1012},
        {"TrdGetHrdwError", 1013},
        {"TrdGetChg", 1014},
        {"TrdOpn", 1015},
        {"TrdClo", 1016},
        {"TrdGetVersion", 1017},
        {"TrdSetManualControl", 1018},
        {"TrdGetManualControl", 1019},
        {"TrdGetState", 1020},
        {"TrdInitFieldDia", 1021},
        {"TrdStoreOffsetFieldDia", 1022},
        {"TrdInitApertureDia", 1023},
        {"TrdStoreOffsetApertureDia", 1024},
        {"PhoGetDescription", 1200},
        {"PhoTolmarIni", 1201},
        {"PhoDataCor", 1202},
        {"PhoDataCtl", 1203},
        {"PhoWind", 1204},
        {"PhoData8", 1205},
        {"PhoData32", 1206},
        {"PhoStatCam", 1207},
        {"PhoAsaStat", 1208},
        {"PhoRewindMode", 1209},
        {"PhoDefBelst", 1210},
        {"PhoDefMfb", 1211},
        {"PhoAnzMfb", 1212},
        {"PhoDefTime", 1213},
        {"PhoStartExpo", 1214},
        {"PhoPostExpo", 1215},
        {"PhoPreExpo", 1216},
        {"PhoStopExpo", 1217},
        {"PhoContiMess", 1220},
        {"PhoTimeStat", 1221},
        {"PhoStatus", 1223},
        {"PhoPosPrism", 1224},
        {"PhoPosShutter", 1225},
        {"PhoSetLED", 1226},
        {"PhoPhotoInt", 1227},
        {"PhoSet3200", 1228},
        {"PhoDefFrame", 1229},
        {"PhoDefAsa", 1230},
        {"PhoDefSsf", 1231},
        {"PhoAlignSpot", 1233},
        {"PhoPhotoRef", 1234},
        {"PhoSetCode", 1236},
        {"PhoComTest", 1237},
        {"PhoBaudrate", 1238},
        {"PhoEpromChk", 1239},
        {"PhoGetCode", 1240},
        {"PhoPCStore", 1241},
        {"PhoPCRecall", 1242},
        {"PhoLFMirror", 1243},
        {"PhoHardStatus", 1244},
        {"PhoDefCor", 1245},
        {"PhoDefProg", 1249},
        {"PhoSysStore", 1250},
        {"PhoSysRecall", 1251},
        {"PhoDefSens", 1252},
        {"PhoEpromSens", 1253},
        {"PhoFilmStore", 1254},
        {"PhoFilmRecall", 1255},
        {"PhoMessPrg", 1256},
        {"PhoKalZoom", 1257},
        {"PhoKalSpot", 1258},
        {"PhoDefRef", 1259},
        {"PhoSevU", 1260},
        {"PhoStatCamO", 1261},
        {"PhoBlenden", 1262},
        {"PhoPosSevFilm", 1263},
        {"PhoPosFb1", 1264},
        {"PhoPosFb2", 1265},
        {"PhoPosMb1", 1266},
        {"PhoPosMb2", 1267},
        {"PhoFbTst", 1268},
        {"PhoMbTst", 1269},
        {"PhoBlenStat", 1270},
        {"PhoPcMess", 1271},
        {"PhoMessPrg1", 1272},
        {"PhoMessPrg2", 1273},
        {"PhoPCRecall2", 1274},
        {"PhoPCStore2", 1275},
        {"PhoDefLamp", 1276},
        {"PhoGetHardwareMode", 1246},
        {"PhoOpn", 1247},
        {"PhoClo", 1248},
        {"IctOpn", 1300},
        {"IctClo", 1301},
        {"IctGetDescription", 1302},
        {"IctGetHardwareMode", 1303},
        {"IctGetMaxPos", 1304},
        {"IctGetPos", 1305},
        {"IctSetPosData", 1306},
        {"IctGetPosData", 1307},
        {"IctGetHrdwError", 1308},
        {"IctGetChg", 1309},
        {"IctGetVersion", 1310},
        {"IctSetManualControl", 1311},
        {"IctGetManualControl", 1312},
        {"TurGetDescription", 800},
        {"TurGetHardwareMode", 801},
        {"TurGetLens", 802},
        {"TurSetLens", 803},
        {"TurGetPos", 804},
        {"TurSetPos", 805},
        {"TurGetLowLimit", 806},
        {"TurGetUpperLimit", 807},
        {"TurGetUnits", 808},
        {"TurSelectUnits", 809},
        {"TurGetAllUnits", 810},
        {"TurGetID", 811},
        {"TurSetLensPosData", 812},
        {"TurGetLensPosData", 813},
        {"TurGetHrdwError", 814},
        {"TurGetChg", 815},
        {"TurGetOperMode", 816},
        {"TurSetOperMode", 817},
        {"TurOpn", 818},
        {"TurClo", 819},
        {"TurGetOpnParams", 820},
        {"TurSetPosRel", 821},
        {"TurSetImmDryMode", 822},
        {"TurGetImmDryMode", 823},
        {"TurGetVersion", 824},
        {"TurGetState", 825},
        {"TurSetManualControl", 826},
        {"TurGetManualControl", 827},
        {"TurInitialize", 828},
        {"TurBreak", 829},
        {"FloGetDescription", 900},
        {"FloGetHardwareMode", 901},
        {"FloGetMaxFiltercubes", 902},
        {"FloGetPos", 903},
        {"FloSetPos", 904},
        {"FloGetShutterPos", 905},
        {"FloSetShutterPos", 906},
        {"FloGetAllVarnokNames", 907},
        {"FloSetUserDefinedData", 908},
        {"FloGetData", 909},
        {"FloSetPosName", 910},
        {"FloGetPosName", 911},
        {"FloSetPosDescription", 912},
        {"FloGetPosDescription", 913},
        {"FloGetHrdwError", 914},
        {"FloGetChg", 915},
        {"FloOpn", 916},
        {"FloClo", 917},
        {"FloAdvancedVarnokFilterNameHandling", 918},
        {"FloGetVarnokFilterNameAndType", 919},
        {"FloSetVarnokFilterNameAndType", 920},
        {"FloGetVersion", 921},
        {"FloSetManualControl", 922},
        {"FloGetManualControl", 923},
        {"FloGetState", 924},
        {"FloGetShutterMode", 925},
        {"af_Open", 1400},
        {"af_Close", 1401},
        {"af_ShortRangeFocus", 1402},
        {"af_FarRangeFocus", 1403},
        {"af_FarConstSpeedFocus", 1404},
        {"af_FarCombFocus", 1405},
        {"af_SetShortRange", 1406},
        {"af_GetShortRange", 1407},
        {"af_SetFarRange", 1408},
        {"af_GetFarRange", 1409},
        {"af_GetShortSteps", 1410},
        {"af_GetFarSteps", 1411},
        {"af_SetSensitivity", 1412},
        {"af_GetSensitivity", 1413},
        {"af_SetCoarseLimit", 1414},
        {"af_GetCoarseLimit", 1415},
        {"af_SetSpeed", 1416},
        {"af_GetSpeed", 1417},
        {"af_GetNumberOfData", 1418},
        {"af_GetData", 1419},
        {"af_OpenEx", 1421},
        {"af_IsExtended", 1422},
        {"af_GetVideoHandle", 1423},
        {"af_GetDescription", 1424},
        {"af_Control", 1425},
    };
    // RTLD_NOW resolves the library's undefined functions during the load, so an unresolved one
    // shows up here with dlerror's text and not at some later call. RTLD_LOCAL keeps its names out
    // of the lookup of libraries loaded afterwards.
    void* library = dlopen(PELMORA_PATH, RTLD_NOW | RTLD_LOCAL);
    // Has to stop the test: with glibc a null handle equals RTLD_DEFAULT, and dlsym would then
    // search the whole process instead of this library.
    ASSERT_NE(library, nullptr) << dlerror();
    // The loop goes on after a failed lookup, so one run reports the full set of absent names.
    for (const auto& entry : exports)
        EXPECT_NE(dlsym(library, entry.name), nullptr) << entry.name << " (ordinal " << entry.ordinal << ")";
    // The loader counts references. This gives back the one taken by dlopen, and a library that
    // the test program itself links to stays loaded.
    dlclose(library);
}

} // namespace
