/*
 * Builds a stand with a turret and a fluorescence module on top of SDKFixture and lets tests look
 * at what that stand stores. SetUp only places the drivers in the device tree; ConfigureComponents
 * then edits the two configuration files, writes the server and data files they refer to, and
 * initialises the controller. HoleValue and SetHoleValue go through the turret's library handle
 * rather than its driver, so they are usable only after that call. The edits match on CRLF line
 * ends, which is why files are read and written as raw bytes.
 */
#include "drivers/stand/tests/StandComponentFixture.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "libs/standlib/Pelmora.h"
#include "platform/Folders.h"
#include "platform/plugins/standserver/StandServerApi.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The section names are the ones the TurKey line in ConfigureComponents ends with, and TableLength
// agrees with the six entries O1 to O6.
constexpr const char* kTurretData = "[TurretGlobal]\r\n"
                                    "Description=Coded \r\n"
                                    "[TurretOper]\r\n"
                                    "TableLength=6\r\n"
                                    "ColumnName=Control Lens\r\n"
                                    "ControlName=Control\r\n"
                                    "Units=Control\r\n"
                                    "O1=1,0\r\nO2=2,0\r\nO3=3,0\r\nO4=4,0\r\nO5=5,0\r\nO6=6,0\r\n";

// The counts agree with the rows that follow them: FbNfNo=2 goes with FbNf1 and FbNf2, FbPdNo=1
// with FbPd1, FbUdNo=1 with FbUd1. The text before the comma in a Pos entry recurs as the first
// field of one row, for example SC1 in Pos2 and FbNf2.
constexpr const char* kFluorescenceData = "[FluoGlobal]\r\n"
                                          "Description=TovaroGavrix reflector turret\r\n"
                                          "[FluoOper]\r\n"
                                          "Pos1=A,\r\nPos2=SC1,\r\nPos3=xSCy,\r\nPos4=--,\r\n"
                                          "FbNfNo=2\r\n"
                                          "FbNf1=A,Alpha,A-100,low,UV,BP 340,400,LP 425\r\n"
                                          "FbNf2=SC1,Scan,S-1,none,green,BP 546,580,LP 590\r\n"
                                          "FbPdNo=1\r\n"
                                          "FbPd1=xSCy,Own,X-9,high,red,BP 620,660,LP 670\r\n"
                                          "FbUdNo=1\r\n"
                                          "FbUd1=--,,,,,,,\r\n";

// Changes the first occurrence only; when the pattern is absent the text stays as it was and the
// caller gets no signal.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

template <class Driver>
Driver* AddBelow(CDeviceTreeContainer& container, CDevice* parent, const wchar_t* name) {
    CDeviceOwner created = CreateDeviceByClassName(name);
    // Ownership passes to the container. Null means that the class name created nothing or that
    // AddDevice did not give back a Driver.
    return created ? dynamic_cast<Driver*>(container.AddDevice(parent, std::move(created))) : nullptr;
}

} // namespace

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::pair<std::wstring, LONG>> ChoicePairs(VARIANT& list) {
    CPropertyChoices choices;
    choices.SetFromVariant(list);
    std::vector<std::pair<std::wstring, LONG>> pairs;
    for (LONG i = 0; i < choices.GetSize(); ++i)
        pairs.emplace_back(choices.GetAt(i).GetText().Str(), choices.GetAt(i).GetValue());
    return pairs;
}

void StandComponentFixture::SetUp() {
    SDKFixture::SetUp();
    turret = AddBelow<CDrvSDKTurret>(container, controller, L"CDrvSDKTurret");
    fluorescence = AddBelow<CDrvSDKFluorescenceModule>(container, controller, L"CDrvSDKFluorescenceModule");
    ASSERT_TRUE(turret && fluorescence);
    // The loop variable is a reference to the array slot, so the assignment fills the fixture's
    // cubes; the module must exist by now because it is their parent.
    for (CDrvFilterCube*& cube : cubes) {
        cube = AddBelow<CDrvFilterCube>(container, fluorescence, L"CDrvFilterCube");
        ASSERT_TRUE(cube);
    }
}

void StandComponentFixture::ConfigureComponents(LONG index) {
    Configure(index);
    turret->SetController(controller);
    fluorescence->SetController(controller);
    const std::filesystem::path logical = controller->ConfigurationFile();
    std::string configuration = ReadAll(logical);
    // The keys TurKey and FloKey introduced here have to match the lines appended to psi.ini
    // below, which lead on to the server sections.
    Replace(configuration, "[Configuration]\r\n",
            "[Configuration]\r\nTurret=TurKey COM2 1\r\nFluomod=FloKey COM2 1\r\n");
    WriteAll(logical, configuration);
    std::string physical = ReadAll(MicFile("psi.ini"));
    // The stand model whose turret keeps lamp settings, focus limits and dip-in distances per hole.
    Replace(physical, "StandKey=Upright Z1", "StandKey=TovaroNuvelo Z1");
    physical += "[Turret]\r\nTurKey=w1 w2 X TurretServer TurretGlobal TurretOper\r\n"
                "[TurretServer]\r\nServer=standserver.dll\r\nServerApi=servers/turret.api\r\n"
                "ServerData=data/turret.dat\r\n"
                "[Fluomod]\r\nFloKey=w1 w2 X FluoServer FluoGlobal FluoOper\r\n"
                "[FluoServer]\r\nServer=standserver.dll\r\nServerApi=servers/fluo.api\r\n"
                "ServerData=data/fluo.dat\r\n";
    WriteAll(MicFile("psi.ini"), physical);
    const std::filesystem::path root = platform::DataDir();
    WriteAll(root / "servers/turret.api", standserver::kApiOpenClose + standserver::kTurretKeys);
    WriteAll(root / "servers/fluo.api", standserver::kApiOpenClose + standserver::kFluorescenceKeys);
    WriteAll(root / "data/turret.dat", kTurretData);
    WriteAll(root / "data/fluo.dat", kFluorescenceData);
    // The cube names come from the configured lists.
    SetAnswer("AdvVarnokFilterNameHandling", 0);
    // The drivers' controller links, the files and the answer are all set before this start-up; a
    // change made to them belongs above this line.
    controller->Initialize();
    ASSERT_TRUE(controller->IsInitialized());
    ASSERT_TRUE(TurretHandle() && FluorescenceHandle());
}

void* StandComponentFixture::Handle(const char* name) const {
    int32_t flag = 0;
    // The flag is dropped, so a failed lookup can show only in the returned handle;
    // ConfigureComponents asserts that both handles are non-null.
    return PelmoraGetComponentHandle(controller->GetStandHandle(), name, &flag);
}

int32_t StandComponentFixture::HoleValue(int32_t hole, const char* key) const {
    int32_t flag = 0;
    int32_t value = -99;
    TurGetLensPosData(TurretHandle(), 2, hole, key, &value, &flag);
    // A set flag gives -99 whatever the call may have written into value.
    return flag ? -99 : value;
}

void StandComponentFixture::SetHoleValue(int32_t hole, const char* key, int32_t value) const {
    int32_t flag = 0;
    TurSetLensPosData(TurretHandle(), 2, hole, key, value, &flag);
    // Not fatal: the test goes on after a refused write, and the key in the message tells which
    // setting it was.
    EXPECT_EQ(flag, 0) << key;
}
