/*
 * Checks how a nosepiece driver turns program calls into stand commands and how it fills
 * objectives from an XML database. A test writes a stand description and usually a database,
 * initialises the nosepiece, then compares the command log, the error text or the filled
 * CObjective with its expectation. Order numbers in the stand description are the keys into the
 * database tables, so both texts must be in place before Initialize. Positions count from 0 on the
 * program's side and from 1 in the stand description and the log.
 */
#include "drivers/stand/DrvPrativTurret.h"
#include "automation/core/AppEnvironment.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Objective.h"
#include "drivers/stand/tests/PrativFixture.h"
#include "platform/com/testing/Automation.h"
#include "platform/registry/Registry.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::com::testing::GetProperty;

// The two articles differ on purpose. 506002 has all nine fields, a number with text around it ("
// 1.40 corr"), two TL-DIC rows to choose from, and correction lenses 7 and 8 that both exist.
// 506008 stops before FWD and refers to lens 99, which the lens table lacks. Changing a row here
// changes what the objective tests below expect.
constexpr const char* kDatabase = R"(<?xml version="1.0"?>
<ObjectiveDB>
  <Objektive>
    <O><ArticleNo>506002</ArticleNo><Type>PL APO</Type><Immersion>OIL</Immersion><Mag>63x</Mag>
       <NA> 1.40 corr</NA><Cover>0.17</Cover><F6>a</F6><F7>b</F7><FWD>140.5</FWD></O>
    <O><ArticleNo>506008</ArticleNo><Type>SHORT</Type><Immersion>OIL</Immersion><Mag>5</Mag><NA>1</NA>
       <Cover>x</Cover><F6>a</F6><F7>b</F7></O>
  </Objektive>
  <ObjectiveCorrLensRelation>
    <R><ObjektiveArticleNo>506002</ObjektiveArticleNo><First>7</First><Second>8</Second></R>
    <R><ObjektiveArticleNo>506008</ObjektiveArticleNo><First>7</First><Second>99</Second></R>
  </ObjectiveCorrLensRelation>
  <CorrectionLens>
    <L><ID>7</ID><Text>UV lens A</Text></L>
    <L><ID>8</ID><Text>UV lens B</Text></L>
  </CorrectionLens>
  <methoderequirements>
    <M><ArticleNo>506002</ArticleNo><Methodes>TL-DIC</Methodes><Condensor>UP-S1-0.55</Condensor><F3>-</F3>
       <F4>-</F4><F5>K9</F5><F6>X</F6></M>
    <M><ArticleNo>506002</ArticleNo><Methodes>TL-DIC</Methodes><Condensor>UP-S1-0.90</Condensor><F3>-</F3>
       <F4>-</F4><F5>K5</F5><F6>D</F6></M>
    <M><ArticleNo>506002</ArticleNo><Methodes>TL-PH</Methodes><Condensor>-</Condensor><Ring>PH3</Ring>
       <F4>-</F4><F5>-</F5><F6>-</F6></M>
    <M><ArticleNo>506008</ArticleNo><Methodes>TL-DIC</Methodes><Condensor>UP-S1-0.90</Condensor><F3>-</F3>
       <F4>-</F4><F5>K2</F5><F6>B</F6></M>
    <M><ArticleNo>506008</ArticleNo><Methodes>TL-PH</Methodes><Condensor>-</Condensor><Ring>PH1</Ring>
       <F4>-</F4><F5>-</F5><F6>-</F6></M>
  </methoderequirements>
</ObjectiveDB>)";

// The nosepiece "nose" on positions 1 to 6; its order numbers, immersions and modes as entry elements.
class DrvPrativTurretTest : public PrativFixture {
protected:
    // The base goes first because it prepares the controller linked here. The name matters to the
    // tests: error texts begin with it, as in "Nose\nClass: 1".
    void SetUp() override {
        PrativFixture::SetUp();
        nosepiece.SetName(L"Nose");
        nosepiece.SetController(&controller);
    }
    // The nosepiece closes while the fixture's controller is still up, so the base teardown has to
    // come last.
    void TearDown() override {
        nosepiece.DeInitialize();
        PrativFixture::TearDown();
    }

    // The unit's id "nose" is also the first word of its log lines. Entries passed in follow the
    // range 1 to 6; an empty string gives a nosepiece without any entries.
    void ConfigureNosepiece(const std::string& parameters) {
        WriteStand("", Unit("nose", "MICROSCOPE-NOSEPIECE", R"(<positions min="1" max="6"/>)" + parameters));
    }
    // The database in the folder the registry names.
    void InstallDatabase(const std::string& text) {
        const std::filesystem::path install = Root() / "install";
        // An ofstream creates no folders, so the path must exist before the file is written.
        std::filesystem::create_directories(install / "Libraries" / "HWModel");
        std::ofstream(install / "Libraries" / "HWModel" / "Objectives.xml") << text;
        platform::RegistryKey key;
        // A failing ASSERT leaves just this helper; the calling test goes on and would then fail
        // at a later expectation.
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                                L"SOFTWARE\\Varnok Digital Microscopy", key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"KetraFrameworkInstallDir", install.wstring()), ERROR_SUCCESS);
    }
    // Database and stand are written before Initialize reads them. The log is cleared last, so
    // that a test sees the commands of its own calls and not those of the initialisation.
    void InitializeNosepiece(const std::string& parameters, const std::string& database = kDatabase) {
        InstallDatabase(database);
        ConfigureNosepiece(parameters);
        nosepiece.Initialize();
        ClearLog();
    }
    // The position is the stand's, counted from 1: OrderNumber(3, ...) describes the hole that the
    // program calls 2.
    static std::string OrderNumber(int position, const std::string& number) {
        return "<entry position=\"" + std::to_string(position) + "\" id=\"4100\" text=\"" + number + "\"/>";
    }

    CDrvPrativTurret nosepiece;
};

TEST_F(DrvPrativTurretTest, PositionsAreZeroBasedTowardsTheProgram) {
    InitializeNosepiece("");
    EXPECT_EQ(nosepiece.GetHoleCount(), 6);
    EXPECT_EQ(GetProperty(Dispatch(nosepiece).Get(), u"SlotCount").result.lVal, 6);
    EXPECT_EQ(nosepiece.GetDeviceType(), L"nose");
    for (LONG position = 0; position < 6; ++position) {
        // Program position 0 becomes "moveTo 1" and 5 becomes "moveTo 6". The expected log also
        // shows that the move itself does not read the position back; "nose current" comes from
        // GetPosition.
        nosepiece.SetPosition(position);
        EXPECT_EQ(nosepiece.GetPosition(), position);
        EXPECT_EQ(Log(),
                  (std::vector<std::string>{"nose moveTo " + std::to_string(position + 1), "nose current"}));
        ClearLog();
    }
    // These are the first values beyond either end. They are ignored without an exception, and the
    // empty log proves that no command went out.
    for (LONG outside : {-1, 6})
        nosepiece.SetPosition(outside);
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(DrvPrativTurretTest, AMoveSetsTheImmersionModeOfTheObjective) {
    struct Case {
        const char* immersion;
        const char* mode;
        std::vector<std::string> written;
    };
    // A write is expected unless immersion and mode are the same text. "Dry" against "DRY" differs
    // in case and is therefore written, while "DRY" against "DRY" is not. The value written is DRY
    // for any spelling of dry in the table and IMM for the others, so WATER with mode OIL gives
    // IMM.
    const Case cases[] = {
        {"dry", "IMM", {"nose setProperty 4114 DRY"}},
        {"Dry", "DRY", {"nose setProperty 4114 DRY"}},
        {"OIL", "DRY", {"nose setProperty 4114 IMM"}},
        {"WATER", "OIL", {"nose setProperty 4114 IMM"}},
        {"OIL", "OIL", {}},
        {"DRY", "DRY", {}},
    };
    for (const Case& test : cases) {
        // Both entries sit on stand position 3, the hole selected below as 2.
        InitializeNosepiece(std::string(R"(<entry position="3" id="4103" text=")") + test.immersion +
                            R"("/><entry position="3" id="4114" text=")" + test.mode + R"("/>)");
        nosepiece.SetPosition(2);
        std::vector<std::string> expected = test.written;
        // Order counts: the mode is written before the nosepiece turns.
        expected.push_back("nose moveTo 3");
        EXPECT_EQ(Log(), expected) << test.immersion << " " << test.mode;
        // Nosepiece and controller both close, so that the next pass can write another stand
        // description and initialise from it.
        nosepiece.DeInitialize();
        controller.DeInitialize();
    }
}

TEST_F(DrvPrativTurretTest, AManualTurretSendsNothing) {
    // The entries are a mismatch, DRY objective with mode IMM, that makes a motorised nosepiece
    // write the mode before it moves. The empty log thus shows that a coded one skips the property
    // write as well as the move.
    InitializeNosepiece(
        R"(<coded/><entry position="1" id="4103" text="DRY"/><entry position="1" id="4114" text="IMM"/>)");
    EXPECT_TRUE(nosepiece.IsManual());
    EXPECT_EQ(GetProperty(Dispatch(nosepiece).Get(), u"ControlMode").result.lVal, 1);
    nosepiece.SetPosition(0);
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(DrvPrativTurretTest, AFailedMoveNamesTheModelsErrorAndTheHintForEmptyPositions) {
    InitializeNosepiece("");
    // Program position 1 is "moveTo 2" in the log. The two failures differ in code and text, 3
    // "empty" and 4 "jammed", and the hint about empty positions follows just the first. The blank
    // line after the model's text stays even when no hint follows.
    Fail("nose moveTo 2", 1, 3, "empty", 1);
    auto error = ErrorOf([&] { nosepiece.SetPosition(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Nose\nClass: 1\nCode: 3\nText: empty\n\nCannot move to -Empty- positions!");
    Fail("nose moveTo 2", 1, 4, "jammed", 1);
    error = ErrorOf([&] { nosepiece.SetPosition(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Nose\nClass: 1\nCode: 4\nText: jammed\n\n");
    // The lock is free again.
    std::thread([&] { EXPECT_EQ(nosepiece.GetPosition(), 0); }).join();
}

TEST_F(DrvPrativTurretTest, TheObjectiveComesFromTheDatabaseByOrderNumber) {
    InitializeNosepiece(OrderNumber(3, "506002"));
    CObjective objective;
    // Hole 2 takes the entry of stand position 3. The stand name is built from the stand's number,
    // hence Dummy3.
    nosepiece.SetHoleObjective(2, &objective);
    EXPECT_EQ(objective.GetStandName(), L"Dummy3");
    EXPECT_TRUE(objective.IsStandData());
    EXPECT_EQ(objective.GetOrderNumber(), 506002);
    EXPECT_EQ(objective.GetType(), L"PL APO");
    EXPECT_EQ(objective.GetImmersion(), L"OIL");
    // The numbers are taken out of free text: "63x" gives 63 and " 1.40 corr" gives 1.4.
    EXPECT_DOUBLE_EQ(objective.GetMagnification(), 63.0);
    EXPECT_DOUBLE_EQ(objective.GetNumericalAperture(), 1.4);
    EXPECT_EQ(objective.GetCoverGlass(), L"0.17");
    EXPECT_DOUBLE_EQ(objective.GetFreeWorkingDistance(), 140.5);
    // The relation row points to lenses 7 and 8. Both are found, which makes the objective a UV
    // one with the two lens texts in that order.
    EXPECT_TRUE(objective.IsUV());
    EXPECT_EQ(objective.GetUVLensStand(), L"UV lens A");
    EXPECT_EQ(objective.GetUVLensStand405(), L"UV lens B");
    // Two TL-DIC rows match this article. The one with condenser UP-S1-0.90 supplies K5 and D; the
    // earlier row with K9 and X must not win. The phase ring comes from the separate TL-PH row.
    EXPECT_EQ(objective.GetCondenserPrism(), L"K5");
    EXPECT_EQ(objective.GetICPrism(), L"D");
    EXPECT_EQ(objective.GetPhaseRing(), L"PH3");
    // The record holds no resolution, so a positive value shows that it was calculated.
    EXPECT_GT(objective.GetResolutionXY(), 0.0);
    // A null objective must be tolerated: the call has to return without an exception.
    nosepiece.GetObjective(0, nullptr);
}

TEST_F(DrvPrativTurretTest, AShortRecordLeavesTheOpticsButSetsLensesAndPrisms) {
    InitializeNosepiece(OrderNumber(1, "506008"));
    CObjective objective;
    nosepiece.GetObjective(0, &objective);
    // The record names type, magnification 5 and immersion OIL, yet none of them arrives: with one
    // field missing the optics stay as a new CObjective has them.
    EXPECT_EQ(objective.GetType(), CObjective().GetType());
    EXPECT_EQ(objective.GetMagnification(), 0.0);
    EXPECT_EQ(objective.GetImmersion(), L"");
    // The second correction lens is missing.
    EXPECT_FALSE(objective.IsUV());
    // Prisms and ring come from the method table, which is searched by article number
    // independently of the short objective record.
    EXPECT_EQ(objective.GetCondenserPrism(), L"K2");
    EXPECT_EQ(objective.GetICPrism(), L"B");
    EXPECT_EQ(objective.GetPhaseRing(), L"PH1");
}

TEST_F(DrvPrativTurretTest, EmptyPositionsNeedNoDatabase) {
    // The root element is foreign, so a lookup would raise an error. That none occurs shows that
    // "0", "-" and an empty text are recognised before the database is asked.
    InitializeNosepiece(OrderNumber(1, "0") + OrderNumber(2, "-") + OrderNumber(3, ""), "<Other/>");
    for (LONG position : {0, 1, 2}) {
        CObjective objective;
        nosepiece.GetObjective(position, &objective);
        EXPECT_EQ(objective.GetType(), L"Empty") << position;
    }
    // Position 4 has no order number entry at all, which is not the same as an empty one: the
    // stand name is set, but the type keeps its default instead of "Empty".
    CObjective unnumbered;
    nosepiece.GetObjective(3, &unnumbered);
    EXPECT_EQ(unnumbered.GetStandName(), L"Dummy4");
    EXPECT_EQ(unnumbered.GetType(), CObjective().GetType());
}

TEST_F(DrvPrativTurretTest, AnOrderNumberTheDatabaseLacksIsAnError) {
    std::string otherRoot = kDatabase;
    // Renames the opening and the closing root tag. The replacement does not contain the searched
    // text, so the loop ends; 11 is the length of "ObjectiveDB".
    for (size_t at; (at = otherRoot.find("ObjectiveDB")) != std::string::npos;)
        otherRoot.replace(at, 11, "Objectives");
    for (const std::string& database : {std::string(kDatabase), otherRoot}) {
        InitializeNosepiece(OrderNumber(1, "4711") + OrderNumber(2, "506002"), database);
        CObjective objective;
        auto error = ErrorOf([&] { nosepiece.GetObjective(0, &objective); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, L"Did not find any corresponding data in database for objective 4711 !");
        error = ErrorOf([&] { nosepiece.GetObjective(1, &objective); });
        // The comparison is by text. In the first pass 506002 is found; in the second the tables
        // are the same but hang below another root, so the number that is present fails too.
        EXPECT_EQ(error.has_value(), database != kDatabase) << "a foreign root empties every table";
        nosepiece.DeInitialize();
        controller.DeInitialize();
    }
}

TEST_F(DrvPrativTurretTest, WithoutTheInstallationTheLocalCopyIsUsedAfterAWarning) {
    // InstallDatabase is not called here, so the test puts no database in an installation folder
    // and the driver has to fall back to this one.
    const std::filesystem::path local = CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8();
    std::filesystem::create_directories(local);
    std::ofstream(local / "Objectives.xml") << kDatabase;
    // The recorder must exist before Initialize, which raises the warning.
    platform::testing::MessageBoxRecorder boxes;
    ConfigureNosepiece(OrderNumber(1, "506002"));
    nosepiece.Initialize();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Warning: Objective Database could not be found.\nQuorvel is using local "
              L"copy instead!\nPlease check installation of Brevanta.");
    CObjective objective;
    nosepiece.GetObjective(0, &objective);
    EXPECT_EQ(objective.GetType(), L"PL APO");
}

TEST_F(DrvPrativTurretTest, AFailedInitialisationKeepsTheErrorFlag) {
    InstallDatabase(kDatabase);
    // With this interface omitted the stand opens but the nosepiece cannot, so Initialize throws.
    ConfigureNosepiece(R"(<omit interface="260"/>)");
    EXPECT_EQ(CodeOf([&] { nosepiece.Initialize(); }), E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(nosepiece.IsInitialized());
    EXPECT_TRUE(nosepiece.HasError());
    EXPECT_EQ(nosepiece.GetState(), 59);
    // A nosepiece that failed to open answers -2 instead of throwing; CheckInitialized is the call
    // that raises the error again.
    EXPECT_EQ(nosepiece.GetPosition(), -2);
    EXPECT_EQ(CodeOf([&] { nosepiece.CheckInitialized(true); }), E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvPrativTurretTest, TheArchiveIsVersionSevenOnly) {
    controller.SetName(L"Stand");
    EXPECT_TRUE(nosepiece.SetSaveLensDataInMicroscope(true));
    const std::vector<BYTE> bytes = Store(nosepiece);
    CDrvPrativTurret loaded;
    Load(loaded, bytes);
    // Storing the loaded object again compares the whole record, so a field that is lost or
    // swapped on one side shows up even without its own expectation.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_TRUE(loaded.GetSaveLensDataInMicroscope());
    EXPECT_TRUE(loaded.IsDipInAfterRotation());
    for (BYTE version : {6, 8}) {
        std::vector<BYTE> other = bytes;
        // The record begins with its version. The neighbours 6 and 8 are both refused, with the
        // rest of the record left unchanged.
        other[0] = version;
        CDrvPrativTurret refused;
        EXPECT_EQ(CodeOf([&] { Load(refused, other); }), E_HW_INVALIDMACHINEDAT) << int(version);
    }
    EXPECT_NE(dynamic_cast<CDrvPrativTurret*>(CreateDeviceByClassName(L"CDrvPrativTurret").get()), nullptr);
}

} // namespace
