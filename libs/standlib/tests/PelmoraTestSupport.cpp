#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/registry/Registry.h"

#include <filesystem>
#include <fstream>

namespace pelmora::testing {

StandFiles SimulatedStand() {
    return {"[Configuration]\r\n"
            "Focus=ZdrKey COM1 0\r\n"
            "[MicStand]\r\n"
            "Stand=StandKey COM3\r\n"
            "[OpticalPath]\r\n"
            "ImagePathCount=2\r\n"
            "ImagePathDeviceCount=2\r\n"
            "Eyepiece=Eyes Focus Null\r\n"
            "Camera=Side Null Focus\r\n",
            "[Focus]\r\n"
            "ZdrKey=w1 w2 M FocusServer FocusGlobal FocusOper\r\n"
            "[FocusServer]\r\n"
            "Server=servers/zdrive.so\r\n"
            "ServerApi=servers/zdrive.api\r\n"
            "ServerData=data/zdrive.dat\r\n"
            "[Stand]\r\n"
            "StandKey=Upright Z1\r\n",
            "[FocusGlobal]\r\n"
            "Description=Motor focus\r\n"
            "[FocusOper]\r\n"
            "TableLength=2\r\n"
            "MaxNameLen=8\r\n"
            "MaxUnitLen=4\r\n"
            "ControlName=Steps\r\n"
            "ColumnName=Steps Micron\r\n"
            "ColumnUnit=st um\r\n"
            "ColumnFactor=1 1\r\n"
            "ColumnDivider=1 1\r\n"
            "MinPhyData=0\r\n"
            "MaxPhyData=100000\r\n"
            "Pos1=0 0\r\n"
            "Pos2=100000 10000\r\n"
            "SpeedOfOneCount=0.5\r\n"
            "MaxCountNo=2000\r\n"
            "Units=Micron\r\n"};
}

void PelmoraTest::WriteFile(const std::string& name, const std::string& bytes) const {
    const auto path = Root() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void PelmoraTest::Configure(const StandFiles& files) {
    WriteFile("pelmora.ini", files.logical);
    WriteFile("mic/psi.ini", files.physical);
    WriteFile("data/zdrive.dat", files.focusData);
    platform::RegistryKey sdk;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            L"SOFTWARE\\Varnok\\Varnok Tovaro SDK", sdk),
              ERROR_SUCCESS);
    ASSERT_EQ(sdk.SetString(L"CurrentVersion", L"1.0"), ERROR_SUCCESS);
    platform::RegistryKey ini;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            L"SOFTWARE\\Varnok\\Varnok Tovaro SDK\\1.0\\Ini", ini),
              ERROR_SUCCESS);
    ASSERT_EQ(ini.SetString(L"VarnokRoot", Root().wstring()), ERROR_SUCCESS);
    ASSERT_EQ(ini.SetString(L"LogConfFile", L"pelmora.ini"), ERROR_SUCCESS);
    ASSERT_EQ(ini.SetString(L"PhyConfFile", L"mic/psi.ini"), ERROR_SUCCESS);
    ASSERT_EQ(ini.SetString(L"Lang", L"ENG"), ERROR_SUCCESS);
}

int32_t PelmoraTest::LastErrorNumber() {
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    return record.errorNumber;
}

std::string PelmoraTest::LastErrorText() {
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    return record.text;
}

} // namespace pelmora::testing
