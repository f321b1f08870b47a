/*
 * Tests the drivers for the tube and for its magnification changer against a simulated stand whose
 * configuration and server data the fixture writes itself. ConfigureTube must run before a driver
 * initialises, since initialisation reads the descriptions and position tables from those files
 * and makes a test move to tell motorised parts from manual ones. Commands recorded by the server
 * show whether a part was really moved. Other tests cover stored records, the defaults on stand
 * errors, and access through the logical devices placed above the drivers.
 */
#include "drivers/stand/DrvSDKTube.h"
#include "drivers/stand/DrvSDKTubeOptic.h"
#include "drivers/stand/tests/SDKFixture.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/StandComponents.h"
#include "foundation/LMessageBase.h"
#include "platform/Folders.h"
#include "platform/com/OleVariant.h"
#include "platform/plugins/standserver/StandServerApi.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a driver reads it. Binary mode keeps the written line ends as they are.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Two exits, named Eyes and Camera. The tube reports them as the count 2 and the list
// "Eyes,Camera,".
constexpr const char* kExits = "ExitNo=2\r\n"
                               "Exit1=Eyes,VisualExit,NoTop,NoAdapter,1.0\r\n"
                               "Exit2=Camera,MountExit,NoTop,NoAdapter,1.25\r\n";

// Each position holds its magnification times 100 and a type. "160,2" becomes 1.6x with the remark
// "Bertrand lens", and "250,3" becomes 2.5x with "UV", while type 1 has no remark.
constexpr const char* kChanger = "NoOfPos=3\r\n"
                                 "Pos1=100,1\r\n"
                                 "Pos2=160,2\r\n"
                                 "Pos3=250,3\r\n";

// The stand controller with a tube and a tube optics below it, both served by the stand-in at mode 1.
class DrvSDKTubeTest : public SDKFixture {
protected:
    void SetUp() override {
        SDKFixture::SetUp();
        // The template has one bar for each argument of the message. A refused port 4 then reads
        // as the tube's name followed by " Position 4 2", which the tests can compare as a whole.
        CLMessageTable::Set(E_VAL_INVALIDCHOICE, L"| | | |");
        tube = dynamic_cast<CDrvSDKTube*>(
            container.AddDevice(controller, CreateDeviceByClassName(L"CDrvSDKTube")));
        optic = dynamic_cast<CDrvSDKTubeOptic*>(
            container.AddDevice(controller, CreateDeviceByClassName(L"CDrvSDKTubeOptic")));
        ASSERT_TRUE(tube && optic);
    }
    // The stand of the index with the tube of that description and the changer of that table.
    void ConfigureTube(LONG index, const std::string& description, const std::string& changer = kChanger) {
        Configure(index);
        tube->SetController(controller);
        optic->SetController(controller);
        const std::filesystem::path mic = MicFile(controller->ConfigurationFile().filename().string());
        std::string logical = Read(mic);
        // Inserting in front of the lamp's entry puts both lines into the section the lamp is in.
        // The configuration must contain "Lamp1=", because insert throws when find comes back
        // without a position.
        logical.insert(logical.find("Lamp1="), "Tube=TubKey COM2 1\r\nTubeoptic=TopKey COM2 1\r\n");
        Write(mic, logical);
        // The old content is read completely before Write truncates the same file, so the new
        // sections are added at its end. TubKey and TopKey must match the keys inserted above.
        Write(MicFile("psi.ini"), Read(MicFile("psi.ini")) + Component("Tube", "TubKey", "tube") +
                                      Component("Tubeoptic", "TopKey", "top"));
        // Inside this function the name means the data folder and hides the fixture's root device.
        const std::filesystem::path root = platform::DataDir();
        Write(root / "servers/tube.api",
              standserver::kApiOpenClose + standserver::kTubeKeys + standserver::kMotorisedTubeKeys);
        Write(root / "servers/top.api", standserver::kApiOpenClose + standserver::kTubeOpticsKeys);
        // The description is a parameter because the driver's valid ports depend on it: with
        // "Quellinmotorized" the tube can be moved to port 3, with "binocular" there is no second
        // port to move to.
        Write(root / "data/tube.dat",
              "[TubeGlobal]\r\nDescription=" + description + "\r\nAutoFuncs=1\r\n[TubeOper]\r\n" + kExits);
        Write(root / "data/top.dat",
              "[TubeopticGlobal]\r\nDescription=Changer\r\n[TubeopticOper]\r\n" + changer);
    }
    static std::string Component(const std::string& slot, const std::string& key, const std::string& file) {
        // The key line names three further sections made from the slot. For "Tube" these are
        // TubeServer, written here, and TubeGlobal and TubeOper, which the data file must provide
        // under exactly these names.
        return "[" + slot + "]\r\n" + key + "=w1 w2 X " + slot + "Server " + slot + "Global " + slot +
               "Oper\r\n[" + slot + "Server]\r\nServer=standserver.dll\r\nServerApi=servers/" + file +
               ".api\r\nServerData=data/" + file + ".dat\r\n";
    }
    // A record of the version with the driver base between the version word and the fields.
    static std::vector<BYTE> Record(CDrvSDKDevice& driver, DWORD version, const ArchiveBytes& fields) {
        std::vector<BYTE> bytes = ArchiveBytes().Dword(version).Get();
        // Takes the base part from the driver itself, so a test record differs from a real one in
        // nothing but the version and the fields under test.
        const std::vector<BYTE> base = StoreAs<CDrvSDKDevice>(driver);
        bytes.insert(bytes.end(), base.begin(), base.end());
        bytes.insert(bytes.end(), fields.Get().begin(), fields.Get().end());
        return bytes;
    }
    void ClearReceived() const { server.Call<void (*)()>("StandServerClearReceived"); }
    LONG ControlMode(IDrvSDKTube& driver) const {
        LONG mode = -1;
        EXPECT_EQ(driver.get_ControlMode(&mode), S_OK);
        return mode;
    }

    CDrvSDKTube* tube = nullptr;
    CDrvSDKTubeOptic* optic = nullptr;
};

TEST_F(DrvSDKTubeTest, MotorisedPrismPassesTheTestMoveAndEndsWhereItWas) {
    ConfigureTube(kCuvel, "Quellinmotorized");
    tube->Initialize();
    ASSERT_TRUE(tube->IsInitialized());
    EXPECT_EQ(ControlMode(*tube), 0);
    EXPECT_FALSE(tube->IsManual());
    // The test move leaves port 1 and comes back, so the last recorded command is the return to 1.
    EXPECT_EQ(ServerReceived("SetPosPrism1"), "1 id 6") << "moved back to the start";
    EXPECT_EQ(tube->GetPosition(1), 1);
    EXPECT_FALSE(tube->IsSimulated());
    CString exits;
    EXPECT_EQ(tube->GetPositionCount(exits), 2);
    // Every exit name is followed by a comma, including the last.
    EXPECT_EQ(exits, L"Eyes,Camera,");
    EXPECT_EQ(tube->GetDeviceType(), L"Quellinmotorized Motor tubeTube");
    EXPECT_EQ(tube->GetName(), controller->GetDescription() + L" Tube Ctrl");

    EXPECT_EQ(tube->SetPosition(3, 1), 3);
    EXPECT_EQ(ServerReceived("SetPosPrism1"), "3 id 6");
    EXPECT_EQ(tube->GetSensorMode(), 0);
}

TEST_F(DrvSDKTubeTest, PrismThatDoesNotFollowStaysManual) {
    ConfigureTube(kCuvel, "Quellinmotorized");
    // The reading is held at 1. The test move is still sent and taken back, as the recorded
    // command shows, but since the prism seems not to follow, the control mode stays at 1, manual.
    SetAnswer("GetPosPrism1", 1);
    tube->Initialize();
    EXPECT_EQ(ControlMode(*tube), 1);
    EXPECT_EQ(ServerReceived("SetPosPrism1"), "1 id 6");
}

TEST_F(DrvSDKTubeTest, TubeWithoutAnotherValidPortIsNotMoved) {
    ConfigureTube(kCuvel, "binocular");
    tube->Initialize();
    ASSERT_TRUE(tube->IsInitialized());
    EXPECT_EQ(ControlMode(*tube), 1);
    // The test move needs a second valid port. Without one nothing is sent, and the tube is left
    // as manual.
    EXPECT_EQ(ServerReceived("SetPosPrism1"), "(not called)");
}

TEST_F(DrvSDKTubeTest, PortTheStandRefusesIsNotMovedTo) {
    ConfigureTube(kCuvel, "Quellinmotorized");
    tube->Initialize();
    // Initialisation has already moved the prism, and that command would hide whether the refused
    // port was sent.
    ClearReceived();
    const auto error = ErrorOf([&] { tube->SetPosition(4, 1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_INVALIDCHOICE);
    EXPECT_EQ(error->text, std::wstring(tube->GetName()) + L" Position 4 2");
    EXPECT_EQ(ServerReceived("SetPosPrism1"), "(not called)");

    // Port 3 is accepted while the stand is online. Offline it is refused with the same error as
    // an unknown port, and the position reads 0.
    controller->SetComponentsOffline(true);
    EXPECT_EQ(tube->GetPosition(1), 0);
    EXPECT_EQ(ErrorOf([&] { tube->SetPosition(3, 1); })->code, E_VAL_INVALIDCHOICE)
        << "without stand access no port is valid";
}

TEST_F(DrvSDKTubeTest, ExitNamesFollowTheStandModel) {
    const struct {
        LONG index;
        const wchar_t* rear;
        const wchar_t* top;
    } stands[] = {{kKolmi2, L"Side Port", L"Bottom Port"}, {kCuvel, L"Rear Port", L"Top Port"}};
    for (const auto& stand : stands) {
        ConfigureTube(stand.index, "Quellinmotorized");
        tube->Initialize();
        const struct {
            LONG exit;
            LONG prism;
            const wchar_t* name;
            LONG code;
        } cases[] = {{1, 1, stand.rear, 1}, {2, 1, stand.top, 3}, {3, 1, L"Visual Port", 2},
                     {4, 1, L"", 100},      {0, 1, L"", 100},     {1, 2, L"", 100}};
        for (const auto& c : cases) {
            // A name left over from before shows that an unknown exit clears the text instead of
            // leaving it alone.
            CString name = L"stale";
            EXPECT_EQ(tube->GetPortName(name, c.exit, c.prism), c.code) << c.exit;
            EXPECT_EQ(name, c.name) << c.exit << " on " << std::wstring(tube->GetName());
        }
        // The stand is closed before the next round configures a different model.
        controller->DeInitialize();
    }
}

TEST_F(DrvSDKTubeTest, SensorPollPeriodIsKeptInMilliseconds) {
    LONG period = -1;
    for (LONG value : {5, 7}) {
        EXPECT_EQ(tube->put_PollSensorFreq(value), S_OK);
        EXPECT_EQ(tube->get_PollSensorFreq(&period), S_OK);
        EXPECT_EQ(period, value);
    }
    // The property counts in units of 100 ms. INT32_MAX / 10 is 214748364, and a hundred times
    // that no longer fits into 32 bits, so the value is refused and the earlier 7 stays.
    EXPECT_EQ(tube->put_PollSensorFreq(INT32_MAX / 10), E_INVALIDARG);
    EXPECT_EQ(tube->get_PollSensorFreq(&period), S_OK);
    EXPECT_EQ(period, 7);
    BSTR unit = nullptr;
    EXPECT_EQ(tube->get_PollSensorFreq_Unit(&unit), S_OK);
    EXPECT_EQ(std::u16string(unit), u"100ms");
    SysFreeString(unit);
    EXPECT_EQ(tube->put_PollSensorFreq(5), S_OK);
    const std::vector<BYTE> stored = Store(*tube);
    // The value 5 is stored as 500 milliseconds, not in the unit of the property.
    const std::vector<BYTE> tail = ArchiveBytes().Dword(1).Dword(500).Get();
    // The comparison below steps back from the end of the record, which is valid only when the
    // record is at least as long as the tail.
    ASSERT_GE(stored.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), stored.end() - std::ptrdiff_t(tail.size())))
        << "the manual control mode, then 500 ms";
}

TEST_F(DrvSDKTubeTest, RecordsOfBothVersionsLoadAndOthersAreRefused) {
    CDrvSDKTube loadedTube;
    CDrvSDKTubeOptic loadedOptic;
    Load(loadedTube, Record(loadedTube, 0, ArchiveBytes().Dword(0)));
    EXPECT_FALSE(loadedTube.IsManual());
    LONG value = -1;
    loadedTube.get_PollSensorFreq(&value);
    EXPECT_EQ(value, 0) << "version 0 has no poll period";
    // The stored 700 milliseconds come back as 7 units of 100 ms.
    Load(loadedTube, Record(loadedTube, 1, ArchiveBytes().Dword(1).Dword(700)));
    EXPECT_TRUE(loadedTube.IsManual());
    loadedTube.get_PollSensorFreq(&value);
    EXPECT_EQ(value, 7);
    Load(loadedOptic, Record(loadedOptic, 1, ArchiveBytes().Dword(2).Dword(3)));
    EXPECT_FALSE(loadedOptic.IsManual()) << "only a stored 1 is manual";
    EXPECT_EQ(loadedOptic.GetScanPosition(), 3);
    // Version 0 has no scan position, so the 3 from the record loaded before is still there.
    Load(loadedOptic, Record(loadedOptic, 0, ArchiveBytes().Dword(1)));
    EXPECT_TRUE(loadedOptic.IsManual());
    EXPECT_EQ(loadedOptic.GetScanPosition(), 3);

    CDrvSDKTube stored;
    Load(stored, Store(loadedTube));
    stored.get_PollSensorFreq(&value);
    EXPECT_EQ(value, 7);
    // The casts give both drivers a common type, so that one loop can check that version 2 is
    // refused by either of them.
    for (CDevice* driver : {static_cast<CDevice*>(&loadedTube), static_cast<CDevice*>(&loadedOptic)}) {
        const std::vector<BYTE> bytes = ArchiveBytes().Dword(2).Get();
        const auto error = ErrorOf([&] { Load(*driver, bytes); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    }
}

TEST_F(DrvSDKTubeTest, DriversWithoutTheirComponentDoNotInitialise) {
    // Plain Configure leaves the tube and changer entries out, so the stand has neither component.
    // Moves and position reads throw, while the type and magnification of a position fall back to
    // 1 and 0.
    Configure(kCuvel);
    tube->SetController(controller);
    const auto error = ErrorOf([&] { tube->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(tube->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { tube->GetPosition(1); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { optic->SetPosition(1); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(optic->GetPositionType(1), 1);
    EXPECT_DOUBLE_EQ(optic->GetMagnification(1), 0.0);
}

TEST_F(DrvSDKTubeTest, LogicalDevicesReachBothDriversThroughTheirCapabilities) {
    ConfigureTube(kKolmi2, "Quellinmotorized Kolmi2");
    auto* logicalTube = static_cast<CTube*>(container.AddDevice(root, CDeviceOwner(new CTube)));
    auto* logicalOptic = static_cast<CTubeOptic*>(container.AddDevice(root, CDeviceOwner(new CTubeOptic)));
    ASSERT_TRUE(logicalTube && logicalOptic);
    logicalTube->SetPhysicalDevice(tube);
    logicalOptic->SetPhysicalDevice(optic);
    // Replaces the description the server reports. With this text port 4 is valid, although the
    // tube in the refusal test rejects it. It must be set before the tube initialises.
    SetText("GetTubDescription", "Kolmi2 tube /3");
    // The drivers are initialised ahead of the logical devices, which pass their calls on to them.
    tube->Initialize();
    optic->Initialize();
    logicalTube->Initialize();
    logicalOptic->Initialize();
    ASSERT_TRUE(tube->IsInitialized() && optic->IsInitialized());
    CString name;
    EXPECT_EQ(logicalTube->GetPortName(name, 1, 1), 1);
    EXPECT_EQ(name, L"Side Port");
    EXPECT_TRUE(logicalTube->IsValidPort(4, 1)) << "the server's description shows the fourth port";
    EXPECT_EQ(logicalTube->SetPosition(4, 1), 4);
    EXPECT_EQ(logicalOptic->SetPosition(2), 2);
    EXPECT_EQ(logicalOptic->GetPositionName(2), L"Pos 2: 1.6x (Bertrand lens)");
}

// ---- the tube optics ------------------------------------------------------------------------------------

std::vector<std::pair<std::wstring, LONG>> Choices(IDrvSDKTubeOptic& driver) {
    COleVariant variant;
    EXPECT_EQ(driver.get_ScanMag_Choices(&variant), S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(variant);
    std::vector<std::pair<std::wstring, LONG>> list;
    for (LONG i = 0; i < choices.GetSize(); ++i)
        list.emplace_back(std::wstring(choices.GetAt(i).GetText()), choices.GetAt(i).GetValue());
    return list;
}

TEST_F(DrvSDKTubeTest, ChangerOffersItsPositionsForScanning) {
    using List = std::vector<std::pair<std::wstring, LONG>>;
    // Before initialisation no positions are known, so the list offers nothing but the automatic
    // entry with value 0.
    EXPECT_EQ(Choices(*optic), (List{{L" automatic", 0}}));
    ConfigureTube(kCuvel, "binocular");
    optic->Initialize();
    ASSERT_TRUE(optic->IsInitialized());
    // The text ends in a blank because type 1 has no remark to follow the magnification.
    EXPECT_EQ(Choices(*optic), (List{{L" automatic", 0},
                                     {L"Pos 1: 1.0x ", 1},
                                     {L"Pos 2: 1.6x (Bertrand lens)", 2},
                                     {L"Pos 3: 2.5x (UV)", 3}}));
    // An unknown position gives an explanatory text here and no error.
    EXPECT_EQ(optic->GetPositionName(9), L"pos 9 don\u00b4t exist");
    EXPECT_EQ(optic->GetDeviceType(), L"Magnification changerTubeOptic");
    LONG count = 0;
    optic->get_VariousMagnificationCount(&count);
    EXPECT_EQ(count, 3);
}

TEST_F(DrvSDKTubeTest, ChangerThatFollowsIsAutomaticAndMovesOnlyInRange) {
    ConfigureTube(kCuvel, "binocular");
    optic->Initialize();
    LONG mode = -1;
    optic->get_ControlMode(&mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(ServerReceived("SetTopPos"), "1 id 7") << "back at the start";
    EXPECT_EQ(optic->SetPosition(3), 3);
    EXPECT_EQ(optic->GetPosition(), 3);

    ClearReceived();
    // 0 and 4 are the nearest values outside the table's three positions. The text gives the value
    // and both limits, for example " Position 4 1 3".
    for (LONG position : {0, 4}) {
        const auto error = ErrorOf([&] { optic->SetPosition(position); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_EQ(error->text,
                  std::wstring(optic->GetName()) + L" Position " + std::to_wstring(position) + L" 1 3");
    }
    EXPECT_EQ(ServerReceived("SetTopPos"), "(not called)");
    // The range check comes before any contact with the stand: the position is not even read.
    EXPECT_EQ(ServerReceived("GetTopPos"), "(not called)");

    // After the move to 2 the changer still reports 3. SetPosition compares the two and returns -1
    // instead of the position asked for.
    SetAnswer("GetTopPos", 3);
    EXPECT_EQ(optic->SetPosition(2), -1) << "the changer stayed at 3";
}

TEST_F(DrvSDKTubeTest, ChangerThatDoesNotFollowOrHasOnePositionStaysManual) {
    // With a single position there is no target for a test move, so no command is sent and the
    // changer counts as manual.
    ConfigureTube(kCuvel, "binocular", "NoOfPos=1\r\nPos1=100,1\r\n");
    optic->Initialize();
    LONG mode = -1;
    optic->get_ControlMode(&mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(ServerReceived("SetTopPos"), "(not called)");
    controller->DeInitialize();

    ConfigureTube(kCuvel, "binocular");
    // Three positions allow the test move, but the reading is held at 1, which leads to manual by
    // the other route.
    SetAnswer("GetTopPos", 1);
    optic->Initialize();
    optic->get_ControlMode(&mode);
    EXPECT_EQ(mode, 1);
}

TEST_F(DrvSDKTubeTest, StandErrorsGiveTheChangersDefaults) {
    ConfigureTube(kCuvel, "binocular");
    optic->Initialize();
    // This error does not throw; the position read turns it into -1.
    InjectError("GetTopPos", 801, 2);
    EXPECT_EQ(optic->GetPosition(), -1);
    EXPECT_DOUBLE_EQ(optic->GetMagnification(2), 1.6) << "the table needs no server";
    controller->SetComponentsOffline(true);
    // Offline, even the magnification from the table is withheld. The same position 2 that gave
    // 1.6 a moment ago now gives 0, and its type is -1.
    EXPECT_DOUBLE_EQ(optic->GetMagnification(2), 0.0);
    EXPECT_EQ(optic->GetPositionType(2), -1);
    EXPECT_EQ(optic->SetPosition(2), -1);
}

} // namespace
