/*
 * Builds a small device tree of folder, stand controller and z drive over a simulated stand
 * server, and gives tests the means to steer that server. SetUp creates the devices by class name
 * but leaves them unconfigured. A test then calls Configure, which writes the linked configuration
 * files, and InitializeZDrive after it. The remaining helpers call functions of the server by
 * name, or read back what the controller wrote to its file. Time for the drive comes from a clock
 * the test moves, while Eventually waits in real time.
 */
#include "drivers/stand/tests/SDKFixture.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Folders.h"
#include "foundation/LMessageBase.h"
#include "libs/standlib/Pelmora.h"
#include "platform/Folders.h"
#include "platform/plugins/standserver/StandServerApi.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Device values are the drive's control values, a tenth of a micrometre each.
constexpr const char* kFocusData = "[FocusGlobal]\r\n"
                                   "Description=Motor focus\r\n"
                                   "[FocusOper]\r\n"
                                   "TableLength=2\r\n"
                                   "MaxNameLen=8\r\n"
                                   "MaxUnitLen=4\r\n"
                                   "ControlName=Control\r\n"
                                   "ColumnName=Control Micron\r\n"
                                   "ColumnUnit=st um\r\n"
                                   "ColumnFactor=1 1\r\n"
                                   "ColumnDivider=1 1\r\n"
                                   "MinPhyData=-1000000\r\n"
                                   "MaxPhyData=20000000\r\n"
                                   "Pos1=-1000000 -100000\r\n"
                                   "Pos2=20000000 2000000\r\n"
                                   "SpeedOfOneCount=0.5\r\n"
                                   "MaxCountNo=2000\r\n"
                                   "Units=Control\r\n";

// L1 and L2 pair control 0 with 0 percent and control 100 with 50 percent, so the two units differ
// at the upper end.
constexpr const char* kLampData = "[LampGlobal]\r\n"
                                  "Description=Halogen lamp\r\n"
                                  "[LampOper]\r\n"
                                  "Units=Percent\r\n"
                                  "TableLength=2\r\n"
                                  "ControlName=Control\r\n"
                                  "MinCtrl=0\r\n"
                                  "MaxCtrl=100\r\n"
                                  "ColumnName=Control Percent\r\n"
                                  "ColumnUnit=cv %\r\n"
                                  "ColumnFactor=1 1\r\n"
                                  "ColumnDivider=1 1\r\n"
                                  "L1=0 0\r\n"
                                  "L2=100 50\r\n";

// Binary mode keeps the carriage returns in the texts exactly as written on every platform.
// Missing folders are created, and an existing file is replaced.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

void SDKFixture::SetUp() {
    DeviceTest::SetUp();
    ASSERT_TRUE(server.IsLoaded());
    CLMessageTable::Set(E_HW_INITIALIZATIONERROR, L"Stand not opened:");
    CLMessageTable::Set(E_HW_TIMEOUT, L"Stand timed out:");
    CLMessageTable::Set(E_HW_PERFORMACTIONERROR, L"| not initialised");
    CLMessageTable::Set(E_HW_CONFIGERROR, L"| has no controller");
    CLMessageTable::Set(E_HW_INVALIDMACHINEDAT, L"Unknown version:");
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"| | | | |");
    CLMessageTable::Set(E_PHD_TOVARO_UPPERTHRESHOLDISNOTSET, L"| has no upper threshold");
    // The folder has no parent and becomes the top of the tree; the controller goes below it and
    // the drive below the controller.
    root = container.AddDevice(nullptr, CDeviceOwner(new CFolder));
    CDeviceOwner created = CreateDeviceByClassName(L"CDrvSDKMicroscopeController");
    ASSERT_TRUE(root && created);
    // The container takes over the created device and the fixture keeps a plain pointer. The cast
    // yields null if the class name produced another type, which the assertion further down
    // reports.
    controller = dynamic_cast<CDrvSDKMicroscopeController*>(container.AddDevice(root, std::move(created)));
    created = CreateDeviceByClassName(L"CDrvSDKZDrive");
    ASSERT_TRUE(created);
    zdrive = dynamic_cast<CDrvSDKZDrive*>(container.AddDevice(controller, std::move(created)));
    ASSERT_TRUE(controller && zdrive);
    // The function handed over refers to the fixture's clock, so that clock must outlive the
    // drive's use of it.
    zdrive->SetClock(clock.Function());
}

void SDKFixture::TearDown() {
    // Deletes the devices while the clock and the server are still alive; left to the destructors,
    // the clock would go before the container. The pointers root, controller and zdrive must not
    // be used afterwards.
    container.DeleteAllDevices();
    DeviceTest::TearDown();
}

std::filesystem::path SDKFixture::MicFile(const std::string& name) const {
    return platform::DataDir() / "mic" / name;
}

void SDKFixture::Configure(LONG index, bool events) {
    // The index has to be chosen first, because the name of the file written below is taken from
    // the controller. Port 2 matches the COM2 entries in that file.
    ASSERT_EQ(controller->put_ConfigFileName(index), S_OK);
    ASSERT_EQ(controller->put_PortName(2), S_OK);
    zdrive->SetController(controller);
    const std::string name = controller->ConfigurationFile().filename().string();
    // The entries form a chain of names: Focus names ZdrKey, which psi.ini resolves to a server
    // section and two data sections. The server section leads to the api and data files, and
    // zdrive.dat holds FocusGlobal and FocusOper. Renaming one link means renaming it at both
    // ends.
    Write(MicFile(name), "[Configuration]\r\n"
                         "Lamp1=LmpKey COM2 1\r\n"
                         "Focus=ZdrKey COM2 1\r\n"
                         "[MicStand]\r\n"
                         "Stand=StandKey COM2 9600 1\r\n"
                         "[OpticalPath]\r\n"
                         "ImagePathCount=1\r\n"
                         "ImagePathDeviceCount=1\r\n"
                         "Eyepiece=Eyes Focus\r\n");
    Write(MicFile("psi.ini"), "[Focus]\r\n"
                              "ZdrKey=w1 w2 M FocusServer FocusGlobal FocusOper\r\n"
                              "[FocusServer]\r\n"
                              "Server=standserver.dll\r\n"
                              "ServerApi=servers/stand.api\r\n"
                              "ServerData=data/zdrive.dat\r\n"
                              "[Lamp1]\r\n"
                              "LmpKey=w1 w2 X LampServer LampGlobal LampOper\r\n"
                              "[LampServer]\r\n"
                              "Server=standserver.dll\r\n"
                              "ServerApi=servers/lamp.api\r\n"
                              "ServerData=data/lamp.dat\r\n"
                              "[Stand]\r\n"
                              "StandKey=Upright Z1\r\n");
    // This local path hides the member root, which is the folder device.
    const std::filesystem::path root = platform::DataDir();
    // Stand and focus functions share one api list. The event keys go into the lamp's list
    // instead.
    Write(root / "servers/stand.api", standserver::kApiOpenClose + standserver::kStandKeys +
                                          standserver::kFocusKeys + standserver::kFocusOptionalKeys);
    Write(root / "servers/lamp.api",
          standserver::kApiOpenClose + standserver::kLampKeys + standserver::kEventKeys);
    Write(root / "data/zdrive.dat", kFocusData);
    // The stand's events are set up from the first configured component, the lamp.
    Write(root / "data/lamp.dat", std::string(kLampData) + (events ? "[Events]\r\nEnabled=Yes\r\n" : ""));
}

// Reads the file directly, so a test sees what was really stored, not what the controller
// remembers. An absent entry gives "(missing)", which differs from an entry with an empty value.
std::string SDKFixture::ConfigEntry(const char* section, const char* key) const {
    std::ifstream file(controller->ConfigurationFile(), std::ios::binary);
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        // The file is read in binary mode and getline removes just the line feed, so the carriage
        // return has to go before names are compared.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("["))
            inSection = line == "[" + std::string(section) + "]";
        else if (inSection && line.starts_with(std::string(key) + "="))
            return line.substr(std::strlen(key) + 1);
    }
    return "(missing)";
}

// The test clock stands still during the initialization and is then moved on by one second, so no
// real time is spent waiting. Configure must have run before.
void SDKFixture::InitializeZDrive() {
    zdrive->Initialize();
    // Past the settling time that follows the initialisation.
    clock.Advance(1.0);
}

std::string SDKFixture::ServerReceived(const char* key) const {
    // The buffer starts zeroed, so a server that writes nothing leaves an empty string, distinct
    // from "(not called)" for a call that did not succeed.
    char buffer[128] = {};
    const bool called = server.Call<int32_t (*)(const char*, char*, int32_t)>("StandServerReceived", key,
                                                                              buffer, int32_t(sizeof buffer));
    return called ? buffer : "(not called)";
}

// The function type is spelled out at the call and must match the server's export exactly, since
// the lookup by name gives the compiler nothing to check it against. The same goes for the helpers
// below.
void SDKFixture::InjectError(const char* key, int32_t number, int32_t errorClass) const {
    server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", key, number, errorClass);
}

void SDKFixture::SetAnswer(const char* key, int32_t value) const {
    server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", key, value);
}

void SDKFixture::SetText(const char* key, const char* text) const {
    server.Call<void (*)(const char*, const char*)>("StandServerSetText", key, text);
}

// The default for refuseAbove is the largest 32-bit value, which no target can exceed, so no
// position is refused unless a test sets a bound.
void SDKFixture::SetFocusTravel(int32_t min, int32_t max, int32_t refuseAbove) const {
    server.Call<void (*)(int32_t, int32_t, int32_t)>("StandServerSetFocusTravel", min, max, refuseAbove);
}

void SDKFixture::SetFocusModes(int32_t modes) const {
    server.Call<void (*)(int32_t)>("StandServerSetFocusModes", modes);
}

int32_t SDKFixture::Raise(int32_t id, int32_t data) const {
    return server.Call<int32_t (*)(int32_t, int32_t)>("StandServerRaise", id, data);
}

// The handle is looked up through the controller's stand handle, so the stand must be open. The
// call needs the flag as an output, and its value is not used.
void* SDKFixture::FocusHandle() const {
    int32_t flag = 0;
    return PelmoraGetComponentHandle(controller->GetStandHandle(), "Focus", &flag);
}

// The condition is tested before the deadline, so one that already holds returns at once and may
// run many times otherwise. The 20 seconds are measured on the steady clock; the test clock would
// not move by itself, and the loop could then never give up.
bool SDKFixture::Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
