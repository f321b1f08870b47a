/*
 * Runs the stand controller and its modules against small model configurations and checks both
 * their state and the calls that reached the model's units. A test writes its configuration before
 * the first Initialize, since the units are built from it there. Log() lists the unit calls in
 * order, and ClearLog() cuts off those of the setup so that a later comparison sees one operation
 * alone. PrativStandTreeTest adds a device tree with a logical stand for the cases that need links
 * by name or published messages.
 */
#include "automation/core/AppEnvironment.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/StandMessages.h"
#include "drivers/stand/tests/PrativFixture.h"
#include "foundation/LErrorList.h"
#include "foundation/LMessageManager.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

using DrvPrativControllerTest = PrativFixture;

// A failed ASSERT leaves only this helper, not the calling test, which would then go on with the
// previous type.
void PutType(CDrvPrativController& controller, LONG type) {
    ASSERT_EQ(controller.put_Type(type), S_OK);
}

// Keeps the order of the list, which matters where several modes match. The names go into the XML
// unescaped.
std::string Modes(const std::vector<std::pair<int, const char*>>& modes) {
    std::string text;
    for (const auto& [id, name] : modes)
        text += "<mode id=\"" + std::to_string(id) + "\" name=\"" + name + "\"/>";
    return text;
}

TEST_F(DrvPrativControllerTest, TheStandUnitIsKeptWhileTheControllerIsOpen) {
    Configure("");
    controller.Initialize();
    ASSERT_NE(controller.GetStandUnit(), nullptr);
    EXPECT_STREQ(controller.GetStandUnit()->name(), "Simulation");
    // The stand's own type is answered with the stand unit itself, not only the types of the units
    // below it.
    EXPECT_EQ(controller.FindUnitByType(solvik::kMicroscopeUnit), controller.GetStandUnit());
    solvik::Unit* turretUnit = controller.FindUnitByType(solvik::kDicTurretUnit);
    ASSERT_NE(turretUnit, nullptr);
    EXPECT_STREQ(turretUnit->name(), "dic");
    // A type that no configured unit has gives null, not an error.
    EXPECT_EQ(controller.FindUnitByType(4101), nullptr);
    // The one entry is the subscription made on opening; the unit lookups above send nothing to
    // the model.
    EXPECT_EQ(Log(), std::vector<std::string>{"Simulation subscribe"});

    controller.DeInitialize();
    EXPECT_EQ(controller.GetStandUnit(), nullptr);
    EXPECT_EQ(controller.FindUnitByType(solvik::kMicroscopeUnit), nullptr);
    controller.Initialize();
    EXPECT_NE(controller.GetStandUnit(), nullptr);
    // The unsubscribe between the two subscriptions shows that closing releases the old one, so
    // reopening does not leave the stand subscribed twice.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Simulation subscribe", "Simulation unsubscribe",
                                               "Simulation subscribe"}));
}

TEST_F(DrvPrativControllerTest, WithoutTheStandsConfigurationThereIsNoStandUnit) {
    // The only configuration is called "Other", while a controller without a port asks for
    // "Simulation", so the model loads but the stand is not found.
    WriteConfiguration(
        R"(<configurations><unit name="Other" id="MICROSCOPE" driver="prativdriver"/></configurations>)");
    // A missing stand unit does not fail the controller: it opens, reports -1 as its scan mode,
    // and PrepareForScan does nothing. The error appears only when a module asks for its unit.
    controller.Initialize();
    EXPECT_TRUE(controller.IsInitialized());
    EXPECT_EQ(controller.GetStandUnit(), nullptr);
    EXPECT_EQ(controller.GetScanModeId(), -1);
    EXPECT_FALSE(controller.IsInScanState());
    controller.PrepareForScan();
    EXPECT_EQ(Log(), std::vector<std::string>{});
    for (CDrvPrativDevice* module : std::initializer_list<CDrvPrativDevice*>{&turret, &zdrive}) {
        const auto error = ErrorOf([&] { module->Initialize(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text,
                  module == &zdrive
                      ? L"Cannot find Microscope Unit: MICROSCOPE_ZDRIVE !\nPlease check configuration."
                      : L"Cannot find Microscope Unit: MICROSCOPE_DIC_TURRET !\nPlease check configuration.");
        EXPECT_FALSE(module->IsInitialized());
        EXPECT_TRUE(module->HasError());
    }
}

TEST_F(DrvPrativControllerTest, AModelErrorLeavesTheControllerClosed) {
    // The nested unit names a driver that cannot be loaded. Unlike a missing stand, this is an
    // error of the model itself, and its class, code and text are carried into the controller's
    // error.
    WriteConfiguration(R"(<unit name="Simulation" id="FOLDER"><unit name="x" driver="missing"/></unit>)");
    const auto error = ErrorOf([&] { controller.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Tovaro ??? Init Error! Detailed information:\nClass: 0\nCode: 2\nText: loading "
                           L"driver missing failed");
    EXPECT_FALSE(controller.IsInitialized());
    EXPECT_TRUE(controller.HasError());
    // The module's initialisation passes the controller's error on.
    EXPECT_EQ(ErrorOf([&] { turret.Initialize(); })->text, error->text);
    EXPECT_TRUE(turret.HasError());
}

TEST_F(DrvPrativControllerTest, TheShippedSimulationIsInstalledAndOpenedWithoutAPort) {
    // The controller is not initialised here directly; the modules open it as part of their own
    // initialisation, which is why its stand unit exists below.
    zdrive.Initialize();
    turret.Initialize();
    EXPECT_TRUE(std::filesystem::exists(
        std::filesystem::path(CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8()) /
        "solvikconfig.xml"));
    ASSERT_NE(controller.GetStandUnit(), nullptr);
    EXPECT_STREQ(controller.GetStandUnit()->name(), "Simulation");
    EXPECT_EQ(zdrive.GetMaxPosition(), 250000);
    EXPECT_EQ(zdrive.GetPosition(), 125000);
    EXPECT_EQ(turret.GetPositionCount(), 4);
    controller.PrepareForScan();
    EXPECT_TRUE(controller.IsInScanState());
}

TEST_F(DrvPrativControllerTest, TheTypeAndPortNameTheConfigurationTheModelIsAskedFor) {
    struct Case {
        LONG type;
        LONG port;
        const wchar_t* discovery;
        const wchar_t* name;
        LONG standCode;
    };
    // Port 0 selects "Simulation" whatever the type is; any other port here is appended to the
    // type's name, as in "TovaroBrune-COM1". A known type gives the stand code 200 plus the type,
    // so 3 gives 203. The unknown types -1 and 7 give -1 and are paired with port 0 only, because
    // with a port the initialisation fails, as the next test shows.
    for (const Case& c : {Case{3, 1, L"TovaroBrune-COM1", L"TovaroBrune Controller", 203},
                          Case{3, 0, L"Simulation", L"TovaroBrune Controller", 203},
                          Case{4, 2, L"TovaroSavine-COM2", L"TovaroSavine Controller", 204},
                          Case{1, 0, L"Simulation", L"TovaroKelmar Controller", 201},
                          Case{-1, 0, L"Simulation", L"Tovaro Unknown Controller!", -1},
                          Case{7, 0, L"Simulation", L"Tovaro Unknown Controller!", -1}}) {
        CDrvPrativController stand;
        PutType(stand, c.type);
        ASSERT_EQ(stand.put_PortName(c.port), S_OK);
        EXPECT_EQ(stand.GetDiscoveryText(), c.discovery) << c.type;
        EXPECT_EQ(stand.GetName(), c.name) << c.type;
        EXPECT_EQ(stand.GetStandType(), c.standCode) << c.type;
    }
    // The manual stand has no port.
    CDrvPrativController manual;
    // The port is set before the type, so the 0 read back below shows that type 0 overrides a port
    // already given.
    ASSERT_EQ(manual.put_PortName(2), S_OK);
    PutType(manual, 0);
    EXPECT_EQ(GetProperty(Dispatch(manual).Get(), u"PortName").result.lVal, 0);
    EXPECT_EQ(manual.GetDiscoveryText(), L"Simulation");
    EXPECT_EQ(manual.GetDescription(), L"TovaroManual");
    EXPECT_EQ(manual.GetStandType(), 200);

    // The model builds the configuration of that name.
    WriteConfiguration(
        R"(<configurations><unit name="TovaroBrune-COM1" id="MICROSCOPE" driver="prativdriver"/>
        </configurations>)");
    PutType(controller, 3);
    ASSERT_EQ(controller.put_PortName(1), S_OK);
    controller.Initialize();
    ASSERT_NE(controller.GetStandUnit(), nullptr);
    EXPECT_STREQ(controller.GetStandUnit()->name(), "TovaroBrune-COM1");
}

TEST_F(DrvPrativControllerTest, AnUnknownTypeWithAPortFailsNamingTheDevice) {
    // The configuration written here opens in other tests, so the failure comes from type 9, which
    // has no name to combine with the port.
    Configure("");
    PutType(controller, 9);
    ASSERT_EQ(controller.put_PortName(1), S_OK);
    const auto error = ErrorOf([&] { controller.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_EQ(error->text, L"Tovaro Unknown Controller! not linked");
    EXPECT_FALSE(controller.IsInitialized());
    EXPECT_TRUE(controller.HasError());
}

TEST_F(DrvPrativControllerTest, TheUnitTreeIsLogged) {
    Configure("");
    CLErrorList* log = CLMessageManager::GetInstance()->GetList(L"general");
    // The test compares two counts of the same list, which works only while no older entries are
    // dropped in between.
    log->SetKeepLimit(-1);
    const size_t before = log->GetCount();
    controller.Initialize();
    // The initialisation's own report, the stand with one type, the turret with two.
    ASSERT_EQ(log->GetCount() - before, 6u);
    EXPECT_EQ(log->GetLast()->GetCode(), E_GENERALMESSAGE);
    EXPECT_EQ(log->GetLast()->GetText(), L" - UnitTypeID: 4098");
}

TEST_F(DrvPrativControllerTest, TheScanModeIsTheLastModeNamedCS) {
    // Case is ignored and the whole name has to match: "CS" and "cs" both qualify, "CSX" does not.
    // The later match wins, so the id is 7 and not 3.
    WriteStand(Modes({{3, "CS"}, {5, "VIS"}, {7, "cs"}, {8, "CSX"}}), "");
    controller.Initialize();
    EXPECT_EQ(controller.GetScanModeId(), 7);
    EXPECT_FALSE(controller.IsInScanState());
    ClearLog();
    controller.PrepareForScan();
    EXPECT_TRUE(controller.IsInScanState());
    // The first query and the switch belong to PrepareForScan; the second query comes from
    // IsInScanState, which asks the stand each time instead of remembering the switch.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Simulation currentMode", "Simulation switchToMode 7",
                                               "Simulation currentMode"}));
    ClearLog();
    // Already there: nothing is sent.
    controller.PrepareForScan();
    EXPECT_EQ(Log(), std::vector<std::string>{"Simulation currentMode"});
    ClearLog();
    controller.RefreshState();
    EXPECT_EQ(Log(), std::vector<std::string>{"Simulation refresh"});
}

TEST_F(DrvPrativControllerTest, AStandWithoutScanModeIsNotOpened) {
    // A stand that is found but has no scan mode is refused, whereas a stand that is not found at
    // all still lets the controller open.
    WriteStand(Modes({{1, "VIS"}, {2, "Camera"}}), "");
    const auto error = ErrorOf([&] { controller.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text,
              L"Microscope does not support SCAN mode for CLSM !\nPlease check microscope configuration.");
    EXPECT_FALSE(controller.IsInitialized());
    EXPECT_TRUE(controller.HasError());
    EXPECT_EQ(controller.GetStandUnit(), nullptr);
    // The empty log shows that the modes are checked before the controller subscribes, so nothing
    // has to be undone on the stand.
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(DrvPrativControllerTest, TheSubModeTablesAreFilledAnewByEveryInitialize) {
    Configure("");
    // Two rounds are needed: tables that were appended to instead of refilled would have 12 and 6
    // entries in the second one.
    for (int round = 0; round < 2; ++round) {
        controller.Initialize();
        CMicCS_SubModesArray modes(4);
        ASSERT_TRUE(controller.GetContrastSubModes(&modes, true));
        ASSERT_EQ(modes.size(), 6u);
        const MICROSCOPE_CS_MODES& dicPol = modes[3];
        EXPECT_EQ(dicPol.nSubMode, 115);
        EXPECT_EQ(dicPol.shortName, L"Scan-DIC-Pol");
        EXPECT_EQ(dicPol.description, L"Special setting for DIC mode with polarization disc.");
        EXPECT_EQ((std::vector<LONG>{dicPol.nCube, dicPol.nDIC, dicPol.nCondenser, dicPol.nPolarizer,
                                     dicPol.nShutter}),
                  (std::vector<LONG>{2, 3, 5, 1, 1}));
        ASSERT_TRUE(controller.GetContrastSubModes(&modes, false));
        // The array still held the 6 entries of the first call, so 3 shows that the call replaces
        // the contents instead of adding to them.
        ASSERT_EQ(modes.size(), 3u);
        EXPECT_EQ(modes[1].shortName, L"BS RLD");
        EXPECT_EQ(modes[1].nShutter, 0);
        controller.DeInitialize();
    }
    // Asked after the last DeInitialize: closing the controller does not take the sub-modes away.
    EXPECT_TRUE(controller.HasContrastSubModes());
    EXPECT_FALSE(controller.CanTurnTurret());
}

// Places a logical stand in the device tree and links it to the fixture's controller, so that
// modules can resolve controllers by name and the stand can react to mode events.
class PrativStandTreeTest : public PrativFixture {
protected:
    void SetUp() override {
        PrativFixture::SetUp();
        CDeviceTreeContainer* tree = GetDeviceTreeContainer();
        root = tree->AddDevice(nullptr, CDeviceOwner(new CFolderHardwareTree));
        stand = static_cast<CMicroscopeStand*>(tree->AddDevice(root, CDeviceOwner(new CMicroscopeStand)));
        tree->SetActivated(stand, true);
        // The controller is a member of the fixture and not a device of the tree; the stand only
        // refers to it.
        stand->SetPhysicalDevice(&controller);
    }
    // Undoes SetUp in reverse: the controller closes while the stand linked to it still exists,
    // then the tree's objects go, and the base fixture comes last.
    void TearDown() override {
        controller.DeInitialize();
        DeleteHardwareObjects();
        PrativFixture::TearDown();
    }

    // The new device is handed to the tree through CDeviceOwner. The returned pointer is for use
    // only and must not be touched after RemoveDevice. The cast relies on AddDevice returning the
    // device it was given.
    template <class T> T* Add(const CString& name) {
        T* device = static_cast<T*>(GetDeviceTreeContainer()->AddDevice(root, CDeviceOwner(new T)));
        device->SetName(name);
        return device;
    }

    CDevice* root = nullptr;
    CMicroscopeStand* stand = nullptr;
};

TEST_F(PrativStandTreeTest, AModuleFindsItsControllerByNameInTheTree) {
    auto* first = Add<CDrvPrativController>(L"Stand A");
    Add<CDrvPrativController>(L"Stand B");
    auto* module = Add<CDrvPrativZDrive>(L"Focus");
    CPropertyChoices choices;
    auto answer = GetProperty(Dispatch(*module).Get(), u"Microscope_Choices");
    choices.SetFromVariant(answer.result);
    ASSERT_EQ(choices.GetSize(), 2);
    EXPECT_EQ(choices.GetAt(0).GetText(), L"Stand A");
    EXPECT_EQ(choices.GetAt(1).GetText(), L"Stand B");

    module->SetController(first);
    // Stored while the link is resolved, to compare with the record after the controller has been
    // replaced by another object.
    const std::vector<BYTE> bytes = Store(*module);
    GetDeviceTreeContainer()->RemoveDevice(first);
    EXPECT_EQ(module->GetController(), nullptr);
    // The link keeps the name and resolves again once a controller of that name is back.
    auto* second = Add<CDrvPrativController>(L"Stand A");
    EXPECT_EQ(module->GetController(), second);
    // Equal bytes show that the record depends on the controller's name and not on which object
    // currently bears it.
    EXPECT_EQ(Store(*module), bytes);
}

TEST_F(PrativStandTreeTest, AModeEventIntoTheScanModeReappliesTheSubModesOnce) {
    // In the scan mode already, so that applying a sub-mode switches nothing.
    WriteStand(Modes({{1, "VIS"}, {4, "CS"}}) + R"(<current mode="4"/>)", "");
    controller.Initialize();
    ASSERT_EQ(GetMicroscopeStand(), stand);
    PublishedTexts<TM_HW_MicCS_SubModeChanged> applied([](const TM_HW_MicCS_SubModeChanged& message) {
        return std::to_string(message.GetSubMode()) + (message.IsTransmitted() ? " TLD" : " RLD");
    });
    stand->SetContrastMode(110, true, true);
    Flush();
    EXPECT_EQ(applied.Take(), std::vector<std::string>{"110 TLD"});

    // The two 4s in a row count once, since the second enters nothing new. The 1 leaves the scan
    // mode, so the last 4 counts again: four events, two messages.
    for (int32_t mode : {4, 4, 1, 4})
        Raise("Simulation", solvik::kMicroscopeInterface, mode);
    Flush();
    EXPECT_EQ(applied.Take(), (std::vector<std::string>{"110 TLD", "110 TLD"}));
    // Only value changes are followed, whichever interface they name.
    Raise("Simulation", solvik::kMicroscopeInterface, 1);
    Raise("Simulation", solvik::kMicroscopeInterface, 4, 0x200);
    Raise("Simulation", solvik::kStandStateInterface, 4);
    Flush();
    EXPECT_EQ(applied.Take(), std::vector<std::string>{"110 TLD"});
}

TEST_F(DrvPrativControllerTest, ClosingTheControllerDeInitialisesItsModulesFirst) {
    WriteStand("", Unit("z", "MICROSCOPE-ZDRIVE", "") + Unit("dic", "MICROSCOPE-DIC-TURRET", "<coded/>"));
    zdrive.Initialize();
    turret.Initialize();
    ClearLog();
    controller.DeInitialize();
    EXPECT_FALSE(zdrive.IsInitialized());
    EXPECT_FALSE(turret.IsInitialized());
    // The drive lets go of its unit before the controller releases the stand. The turret leaves no
    // entry, as it has no subscription to end.
    EXPECT_EQ(Log(), (std::vector<std::string>{"z unsubscribe", "Simulation unsubscribe"}));
    // The modules' own de-initialisation finds nothing more to release.
    zdrive.DeInitialize();
    EXPECT_EQ(Log(), (std::vector<std::string>{"z unsubscribe", "Simulation unsubscribe"}));
}

TEST_F(DrvPrativControllerTest, TheRecordRoundTripsAndOnlyVersion0Loads) {
    PutType(controller, 2);
    ASSERT_EQ(controller.put_PortName(2), S_OK);
    ASSERT_EQ(controller.put_ImageSizeFactor(1.25), S_OK);
    // Any non-zero value counts as set: the 5 is stored as 1, as the fifth field of the record
    // below shows.
    ASSERT_EQ(controller.put_Inverse(5), S_OK);
    ASSERT_EQ(controller.put_IsTurretMover(1), S_OK);
    const std::vector<BYTE> bytes = Store(controller);
    // The layout is version, type, port, image size factor, inverse flag and turret mover flag,
    // without the derived name.
    EXPECT_EQ(bytes, ArchiveBytes().Dword(0).Dword(2).Dword(2).Double(1.25).Dword(1).Dword(1).Get());
    CDrvPrativController loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.GetName(), L"TovaroRistel Controller");
    EXPECT_EQ(loaded.GetDiscoveryText(), L"TovaroRistel-COM2");
    EXPECT_TRUE(loaded.GetStandModeFlag());
    EXPECT_TRUE(loaded.IsTurretMover());
    EXPECT_EQ(loaded.GetMagnificationFactor(), 1.25);

    std::vector<BYTE> version1 = bytes;
    // Byte 0 is the low byte of the little-endian version number, so this alone turns a valid
    // record into version 1.
    version1[0] = 1;
    CDrvPrativController refused;
    EXPECT_EQ(CodeOf([&] { Load(refused, version1); }), E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvPrativControllerTest, ChoiceListsOfTheAutomation) {
    CComPtr<IDispatch> dispatch = Dispatch(controller);
    for (const auto& [property, rows] :
         {std::pair(u"Type_Choices", 4), std::pair(u"PortName_Choices", 3), std::pair(u"Inverse_Choices", 2),
          std::pair(u"IsTurretMover_Choices", 2)}) {
        auto answer = GetProperty(dispatch.Get(), property);
        EXPECT_EQ(answer.hr, S_OK);
        CPropertyChoices choices;
        choices.SetFromVariant(answer.result);
        EXPECT_EQ(choices.GetSize(), rows);
    }
    // A type written through the dispatch interface takes effect at once, because the controller's
    // name follows from it.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"Type", COleVariant(LONG(4))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Type").result.lVal, 4);
    EXPECT_EQ(controller.GetName(), L"TovaroSavine Controller");
}

} // namespace
