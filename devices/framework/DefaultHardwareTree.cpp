/*
 * Puts the default tree files and the start-up setting in place, then makes the program's own tree
 * file from the belmor tree. The order matters, because that last copy reads the calibration data
 * the earlier steps fill.
 */
#include "devices/framework/DefaultHardwareTree.h"

#include "automation/core/AppEnvironment.h"
#include "platform/Folders.h"

#include <filesystem>

bool InstallDefaultHardwareTree() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    const std::filesystem::path folder = environment.GetCalibrationDataFolderName().ToUtf8();
    const std::filesystem::path belmor = environment.GetSimulatorBelmorTreeFileName().ToUtf8();
    const std::filesystem::path arvoka = environment.GetSimulatorArvokaTreeFileName().ToUtf8();
    const std::filesystem::path repository = environment.GetRepositoryTreeFileName().ToUtf8();
    const std::filesystem::path startUpSetting =
        std::filesystem::path(environment.GetIPSFolderName().ToUtf8()) /
        ("StartUp" + environment.GetIPSExtension().ToUtf8());
    // The chain stops at the first failure, leaving later files untried.
    const bool installed =
        platform::InstallDefaultFile(folder / belmor) && platform::InstallDefaultFile(folder / arvoka) &&
        platform::InstallDefaultFile(folder / repository) && platform::InstallDefaultFile(startUpSetting);
    const std::filesystem::path calibrationData = environment.GetCalibrationDataPath().ToUtf8();
    // The copy stands first so that it is attempted even when an install failed; the result is
    // still false then.
    return platform::CopyFileNoReplace(calibrationData / belmor, environment.GetMachineFilePath().ToUtf8()) &&
           installed;
}
