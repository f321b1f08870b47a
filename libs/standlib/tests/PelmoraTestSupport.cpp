#include "libs/standlib/tests/PelmoraTestSupport.h"

#include <filesystem>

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

void PelmoraTest::Configure(const StandFiles& files) {
    for (const char* folder : {"mic", "data", "servers", "other"})
        std::filesystem::create_directories(Root() / folder);
    WriteFile("pelmora.ini", files.logical);
    WriteFile("mic/psi.ini", files.physical);
    WriteFile("data/zdrive.dat", files.focusData);
    SetSettings({{L"VarnokRoot", Root().wstring().c_str()},
                 {L"LogConfFile", L"pelmora.ini"},
                 {L"PhyConfFile", L"mic/psi.ini"},
                 {L"Lang", L"ENG"}});
}

void PelmoraTest::ConfigureComponent(const std::string& slot, const std::string& dataFile,
                                     const std::string& data, const std::string& server) {
    StandFiles files = SimulatedStand();
    files.logical.insert(files.logical.find("Focus="), slot + "=" + slot + "Key COM2 0\r\n");
    files.physical += "[" + slot + "]\r\n" + slot + "Key=w1 w2 X " + slot + "Server " + slot + "Global " +
                      slot + "Oper\r\n[" + slot + "Server]\r\nServer=" + server + "\r\nServerApi=servers/" +
                      slot + ".api\r\nServerData=data/" + dataFile + "\r\n";
    Configure(files);
    WriteFile("data/" + dataFile, data);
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
