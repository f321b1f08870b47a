#include "automation/core/AppEnvironment.h"

#include "platform/Folders.h"

const CAppEnvironment& CAppEnvironment::GetInstance() {
    static const CAppEnvironment environment;
    return environment;
}

std::filesystem::path CAppEnvironment::GetCalibrationDataPath() const {
    return platform::DataDir() / kCalibrationDataFolder;
}

std::filesystem::path CAppEnvironment::GetTemplatesPath() const {
    return platform::DataDir() / kTemplatesFolder;
}

std::filesystem::path CAppEnvironment::GetInstrumentParameterSettingsPath() const {
    return platform::DataDir() / kInstrumentParameterSettingsFolder;
}

std::filesystem::path CAppEnvironment::GetPanelBoxTemplatesPath() const {
    return platform::DataDir() / kPanelBoxTemplatesFolder;
}

std::filesystem::path CAppEnvironment::GetUserSettingsPath() const {
    return platform::DataDir() / kUserSettingsFolder;
}

std::filesystem::path CAppEnvironment::GetMachineFilePath() const {
    return GetCalibrationDataPath() / kMachineFileName;
}
