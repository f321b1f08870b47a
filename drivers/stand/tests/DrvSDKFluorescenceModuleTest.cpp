/*
 * Runs the fluorescence module driver and its filter cubes against a simulated stand.
 * Initialisation makes a test move to find out whether turret and shutter are motorised, and fills
 * the cubes from the configured positions; later calls are judged by the commands the server
 * recorded and by the values the drivers return. The stand has to be configured and its positions
 * named before the driver initialises. Further tests compare stored records byte by byte and reach
 * the same properties by name through automation.
 */
#include "drivers/stand/tests/StandComponentFixture.h"

#include "libs/standlib/Pelmora.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

class DrvSDKFluorescenceModuleTest : public StandComponentFixture {
protected:
    // The order matters: the stand must exist before its positions can be named, and the names
    // must be in place before Initialize, which is where the cubes get their names and filter
    // data.
    void Open() {
        ConfigureComponents(kNuvelo);
        NameFromTheStand();
        fluorescence->Initialize();
        ASSERT_TRUE(fluorescence->IsInitialized());
    }
    // The module's hardware names its positions as the configuration does.
    void NameFromTheStand() const {
        // Positions count from 1 and the array from 0, so position 3 takes names[2], "xSCy". The
        // name "--" stands for an empty position.
        const char* names[] = {"A", "SC1", "xSCy", "--"};
        for (int32_t position = 1; position <= 4; ++position) {
            int32_t flag = 0;
            EXPECT_EQ(FloSetPosName(FluorescenceHandle(), 2, position, names[position - 1], &flag), 1);
        }
    }
    // Taking the getter as a member pointer lets one helper serve all the text properties. The
    // text is copied into the result before the BSTR, which belongs to the caller, is freed.
    static std::wstring Text(HRESULT (CDrvFilterCube::*get)(BSTR*), CDrvFilterCube& cube) {
        BSTR text = nullptr;
        EXPECT_EQ((cube.*get)(&text), S_OK);
        std::wstring result = platform::BstrToWide(text);
        SysFreeString(text);
        return result;
    }
};

TEST_F(DrvSDKFluorescenceModuleTest, InitialisationMeasuresTheModuleAndNamesItsCubes) {
    Open();
    EXPECT_EQ(fluorescence->GetPositionCount(), 4);
    EXPECT_FALSE(fluorescence->IsManual());
    EXPECT_FALSE(fluorescence->IsShutterManual());
    EXPECT_FALSE(fluorescence->IsSimulated());
    // The type is the configured description with "FluorescenceModule" appended directly, without
    // a separator.
    EXPECT_EQ(fluorescence->GetDeviceType().ToUtf8(), "TovaroGavrix reflector turretFluorescenceModule")
        << "this stand kind takes the configured description";
    EXPECT_EQ(fluorescence->GetPosition(), 1) << "back where it was";
    EXPECT_EQ(fluorescence->GetShutterPosition(), 2);

    // A cube is called by its position name plus " FilterCube", with "--" turned into "Empty". The
    // empty cube belongs to group 1 and has neither an order number nor a mirror.
    const struct {
        const char* name;
        LONG group;
        const wchar_t* order;
        const wchar_t* mirror;
    } expected[] = {{"A FilterCube", 2, L"A-100", L"400"},
                    {"SC1 FilterCube", 2, L"S-1", L"580"},
                    {"xSCy FilterCube", 3, L"X-9", L"660"},
                    {"Empty FilterCube", 1, L"", L""}};
    // The loop is bounded by the cubes, not by the table, so a further cube in the fixture needs a
    // further row here.
    for (size_t i = 0; i < cubes.size(); ++i) {
        CDrvFilterCube& cube = *cubes[i];
        EXPECT_EQ(cube.GetName().ToUtf8(), expected[i].name);
        EXPECT_EQ(cube.GetGroupName(), expected[i].group) << expected[i].name;
        EXPECT_EQ(Text(&CDrvFilterCube::get_OrderNumber, cube), expected[i].order) << expected[i].name;
        EXPECT_EQ(Text(&CDrvFilterCube::get_DichromaticMirror, cube), expected[i].mirror) << expected[i].name;
    }
    EXPECT_EQ(Text(&CDrvFilterCube::get_RangeOfExcitation, *cubes[0]), L"UV");
    EXPECT_EQ(Text(&CDrvFilterCube::get_SuppressionFilter, *cubes[2]), L"LP 670");
}

TEST_F(DrvSDKFluorescenceModuleTest, AModuleAtItsLastPositionIsTestedByTheOneBefore) {
    ConfigureComponents(kNuvelo);
    int32_t flag = 0;
    // Position 4 is the last, so there is no next position for the test move. The driver steps to
    // 3 and returns, which makes "4 id 8" the last command the server saw.
    ASSERT_EQ(FloSetPos(FluorescenceHandle(), 4, &flag), 4);
    fluorescence->Initialize();
    EXPECT_FALSE(fluorescence->IsManual());
    EXPECT_EQ(ServerReceived("SetFbPos"), "4 id 8") << "moved back";
    EXPECT_EQ(fluorescence->GetPosition(), 4);
}

TEST_F(DrvSDKFluorescenceModuleTest, PartsThatDoNotFollowAreManual) {
    ConfigureComponents(kNuvelo);
    // Fixed answers keep both readings at 2 whatever is commanded. The test moves therefore seem
    // to have no effect, and both parts are taken as manual, which is control mode 1.
    SetAnswer("GetFbPos", 2);
    SetAnswer("GetShutterPos", 2);
    fluorescence->Initialize();
    EXPECT_TRUE(fluorescence->IsManual());
    EXPECT_TRUE(fluorescence->IsShutterManual());
    LONG mode = -1;
    EXPECT_EQ(fluorescence->get_ControlMode(&mode), S_OK);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(fluorescence->get_ShutterControlMode(&mode), S_OK);
    EXPECT_EQ(mode, 1);
}

TEST_F(DrvSDKFluorescenceModuleTest, PositionsAndShutterAreChecked) {
    Open();
    // 0 and 5 are the nearest values outside the range 1 to 4. The error text lists the refused
    // position and then both limits, for example " Position 5 1 4".
    for (const LONG position : {0L, 5L}) {
        const auto error = ErrorOf([&] { fluorescence->SetPosition(position); });
        ASSERT_TRUE(error) << position;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_NE(error->text.find(L" Position " + std::to_wstring(position) + L" 1 4"), std::wstring::npos);
    }
    EXPECT_EQ(fluorescence->SetPosition(3), 3);
    EXPECT_EQ(ServerReceived("SetFbPos"), "3 id 8");
    // Forgets the commands recorded so far, so that "(not called)" below can show that the refused
    // shutter position did not reach the server.
    server.Call<void (*)()>("StandServerClearReceived");
    // A bad shutter position is answered with -1, whereas a bad turret position throws.
    EXPECT_EQ(fluorescence->SetShutterPosition(3), -1);
    EXPECT_EQ(ServerReceived("SetShutterPos"), "(not called)");
    EXPECT_EQ(fluorescence->SetShutterPosition(1), 1);
    EXPECT_EQ(fluorescence->GetPositionName(3), L"xSCy");

    // With access suspended nothing throws, but the defaults differ: the turret reads 0, the
    // shutter reads -1, a move returns -1 and a name is empty.
    fluorescence->SetStandAccessSuspended(true);
    EXPECT_EQ(fluorescence->GetShutterPosition(), -1);
    EXPECT_EQ(fluorescence->GetPosition(), 0);
    EXPECT_EQ(fluorescence->SetPosition(2), -1);
    EXPECT_EQ(fluorescence->GetPositionName(1), L"");
}

TEST_F(DrvSDKFluorescenceModuleTest, ScanCubeKeepsItsRangeButAutomationStoresAnyValue) {
    Open();
    EXPECT_EQ(fluorescence->SetScanCube(3), 3);
    // 0 and 5 lie outside 1 to 4, so the call keeps the 3 set before and returns it.
    EXPECT_EQ(fluorescence->SetScanCube(0), 3);
    EXPECT_EQ(fluorescence->SetScanCube(5), 3);
    // The automation property skips that range check, because 0 is a real choice there: it is the
    // entry " automatic" in the list below.
    EXPECT_EQ(fluorescence->put_ScanCube(0), S_OK);
    EXPECT_EQ(fluorescence->GetScanCube(), 0);

    VARIANT choices;
    VariantInit(&choices);
    ASSERT_EQ(fluorescence->get_ScanCube_Choices(&choices), S_OK);
    const std::vector<std::pair<std::wstring, LONG>> pairs = ChoicePairs(choices);
    // The pairs are copies, so the variant can be released before they are compared.
    VariantClear(&choices);
    const std::vector<std::pair<std::wstring, LONG>> wanted = {
        {L" automatic", 0}, {L"Pos 1: A", 1}, {L"Pos 2: SC1", 2}, {L"Pos 3: xSCy", 3}, {L"Pos 4: --", 4}};
    EXPECT_EQ(pairs, wanted);
}

TEST_F(DrvSDKFluorescenceModuleTest, RecordsHoldTheControlModeAndTheScanCube) {
    fluorescence->put_ScanCube(2);
    const std::vector<BYTE> stored = Store(*fluorescence);
    const std::vector<BYTE> base = StoreAs<CDrvSDKDevice>(*fluorescence);
    // A record starts with its version, 1, followed by the part of the common driver base and then
    // the driver's own fields.
    std::vector<BYTE> expected = ArchiveBytes().Dword(1).Get();
    expected.insert(expected.end(), base.begin(), base.end());
    // The first field is the control mode, which is 1 for manual because this driver was not
    // initialised. The second is the scan cube, 2.
    const std::vector<BYTE> fields = ArchiveBytes().Dword(1).Dword(2).Get();
    expected.insert(expected.end(), fields.begin(), fields.end());
    EXPECT_EQ(stored, expected);

    std::vector<BYTE> old = ArchiveBytes().Dword(0).Get();
    old.insert(old.end(), base.begin(), base.end());
    // A version 0 record ends after the control mode. Loading it switches the driver to automatic
    // and leaves the scan cube at the 2 set earlier.
    const std::vector<BYTE> mode = ArchiveBytes().Dword(0).Get();
    old.insert(old.end(), mode.begin(), mode.end());
    Load(*fluorescence, old);
    EXPECT_FALSE(fluorescence->IsManual());
    EXPECT_EQ(fluorescence->GetScanCube(), 2) << "version 0 has no scan cube";
    // The version word is enough for the refusal, so no further fields have to follow it.
    const auto error = ErrorOf([&] { Load(*fluorescence, ArchiveBytes().Dword(2).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

// No stand is configured here, so there is no module to address. In that case the calls throw,
// unlike under suspended access, where they return defaults.
TEST_F(DrvSDKFluorescenceModuleTest, WithoutTheModuleTheStandOperationsRefuse) {
    for (const auto& action : std::initializer_list<std::function<void()>>{
             [&] { fluorescence->GetPosition(); }, [&] { fluorescence->SetShutterPosition(1); },
             [&] { fluorescence->GetPositionName(1); }}) {
        const auto error = ErrorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
}

// A cube on its own needs no stand or controller, so the plain device fixture is enough.
class DrvFilterCubeTest : public DeviceTest {};

TEST_F(DrvSDKFluorescenceModuleTest, DriversAnswerLateBoundCallsByName) {
    using platform::com::testing::GetProperty;
    using platform::com::testing::PutProperty;
    auto outcome = GetProperty(cubes[0]->GetDispatch(), u"VarnokName");
    ASSERT_EQ(outcome.hr, S_OK);
    // The cubes have not been filled by an initialisation here, so they still show the values of
    // an empty position: the name "--" and group 1.
    EXPECT_EQ(platform::BstrToWide(outcome.result.bstrVal), L"--");
    EXPECT_EQ(GetProperty(cubes[0]->GetDispatch(), u"GroupName").result.lVal, 1);

    EXPECT_EQ(PutProperty(fluorescence->GetDispatch(), u"ScanCube", COleVariant(LONG(3))).hr, S_OK);
    EXPECT_EQ(fluorescence->GetScanCube(), 3);
    // The module counts as simulated as long as it has not been initialised; after a successful
    // Initialize the same property is false.
    EXPECT_EQ(GetProperty(fluorescence->GetDispatch(), u"IsSimulated").result.lVal, 1);

    EXPECT_EQ(GetProperty(turret->GetDispatch(), u"SlotCount").result.lVal, 7);
    EXPECT_EQ(PutProperty(turret->GetDispatch(), u"SaveLensDataInMicroscope", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_TRUE(turret->GetSaveLensDataInMicroscope());
    EXPECT_EQ(GetProperty(turret->GetDispatch(), u"Microscope_Choices").hr, S_OK)
        << "the stand driver's members";
}

TEST_F(DrvFilterCubeTest, ANewCubeIsAnEmptyPosition) {
    CDrvFilterCube cube;
    EXPECT_EQ(cube.GetName(), L"Empty FilterCube");
    EXPECT_EQ(cube.GetVarnokName(), L"--");
    EXPECT_EQ(cube.GetGroupName(), 1);
    EXPECT_EQ(cube.GetDescription(), L"FilterCube");
    EXPECT_FALSE(cube.IsInitialized());
    cube.SetVarnokName(L"GFP");
    // This call derives the display name from the name just set. Loading a record does not do so,
    // as the round trip test shows.
    cube.OnLinkChanged();
    EXPECT_EQ(cube.GetName(), L"GFP FilterCube");
    // Groups run from 1 to 5. Values on either side are ignored without an error, and the group
    // stays as it was.
    for (const LONG group : {0L, 6L}) {
        cube.SetGroupName(group);
        EXPECT_EQ(cube.GetGroupName(), 1) << group;
    }
    cube.SetGroupName(5);
    EXPECT_EQ(cube.GetGroupName(), 5);
}

TEST_F(DrvFilterCubeTest, RecordsRoundTripAndRefuseOtherVersions) {
    CDrvFilterCube cube;
    cube.SetVarnokName(L"TX2");
    cube.SetOrderNumber(L"513843");
    cube.SetDichromaticMirror(L"595");
    cube.SetGroupName(3);
    const std::vector<BYTE> stored = Store(cube);
    // After the version come eight texts and the group number. Unset texts are stored as empty
    // ones, which keeps the fields in place: the order number is the third text and the mirror the
    // seventh.
    EXPECT_EQ(stored, ArchiveBytes()
                          .Dword(0)
                          .Text(u"TX2")
                          .Text(u"")
                          .Text(u"513843")
                          .Text(u"")
                          .Text(u"")
                          .Text(u"")
                          .Text(u"595")
                          .Text(u"")
                          .Dword(3)
                          .Get());
    CDrvFilterCube loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetVarnokName(), L"TX2");
    EXPECT_EQ(loaded.GetGroupName(), 3);
    EXPECT_EQ(loaded.GetName(), L"Empty FilterCube") << "loading does not rename";
    // A cube record has version 0 alone, so 1 is already refused.
    const auto error = ErrorOf([&] { Load(loaded, ArchiveBytes().Dword(1).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvFilterCubeTest, GroupChoicesNameTheFiveGroups) {
    CDrvFilterCube cube;
    VARIANT choices;
    VariantInit(&choices);
    ASSERT_EQ(cube.get_GroupName_Choices(&choices), S_OK);
    const auto pairs = ChoicePairs(choices);
    VariantClear(&choices);
    ASSERT_EQ(pairs.size(), 5u);
    // Values count from 1 while the list counts from 0, so the first entry is group 1 and the
    // last, at index 4, is group 5.
    EXPECT_EQ(pairs[0], (std::pair<std::wstring, LONG>{L"no filtercube", 1}));
    EXPECT_EQ(pairs[4], (std::pair<std::wstring, LONG>{L"all filtercubes, advanced filtername handling", 5}));
}

} // namespace
