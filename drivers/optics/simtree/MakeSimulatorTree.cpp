// Writes the hardware trees of the simulated instrument into the folder given, and its start-up
// instrument setting into the file given, at build time.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScanEnumerations.h"
#include "automation/core/ScannerSetting.h"
#include "drivers/optics/simtree/SimulatorTree.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "scanning/settings/InstrumentSettingFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>

// Exit codes: 0 when everything was written, 2 for a wrong argument count, 1 after a caught error.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeSimulatorTree <tree folder> <start-up setting file>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        // The trees come first, so an error further down leaves them in the folder without a new
        // setting file.
        WriteSimulatorTrees(folder);

        const std::filesystem::path setting(argv[2]);
        std::filesystem::create_directories(setting.parent_path());
        CDeviceTreeContainer container;
        // This tree stays in memory: the setting's records take their object names and values from
        // its devices, so it must be built before the setting is filled.
        BuildSimulatorTree(container, eMirell_Belmor);
        CFilterSetting filter;
        FillSimulatorStartUpSetting(container, filter);
        CScannerSetting scanner;
        instrument_setting_file::Save(filter, scanner, CString(setting.c_str()));
        return 0;
    } catch (const CLErrorPtr& error) {
        // The error may carry no message; code 0 and an empty text are printed then.
        const CLMessageBase* message = error.GetMessage();
        std::fprintf(stderr, "MakeSimulatorTree: error 0x%08X %s\n",
                     unsigned(message ? message->GetCode() : 0),
                     message ? message->GetTextCopy().ToUtf8().c_str() : "");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "MakeSimulatorTree: %s\n", error.what());
    }
    // Both handlers end up here, so the calling build step sees the failure.
    return 1;
}
