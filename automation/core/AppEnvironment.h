#pragma once
// Where the program keeps its files: the folders below the writable data folder and the fixed names
// of the files in them (the hardware-tree file "MACHINE.KZF" among them).

#include <filesystem>

class CAppEnvironment {
public:
    static const CAppEnvironment& GetInstance();

    static constexpr const wchar_t* kMachineFileName = L"MACHINE.KZF";
    static constexpr const wchar_t* kCalibrationIniName = L"Calibration.ini";
    static constexpr const wchar_t* kDiagFileName = L"Diag.txt";
    static constexpr const wchar_t* kWelvarTestFileName = L"Welvar_test.txt";
    static constexpr const wchar_t* kTileScanIniName = L"TileScan.ini";
    static constexpr const wchar_t* kSimulatorBelmorTree = L"SimulatorBelmor.KZF";
    static constexpr const wchar_t* kSimulatorArvokaTree = L"SimulatorArvoka.KZF";
    static constexpr const wchar_t* kCalibrationDataFolder = L"Calibration Data";
    static constexpr const wchar_t* kTemplatesFolder = L"Templates";
    static constexpr const wchar_t* kInstrumentParameterSettingsFolder = L"Instrument Parameter Settings";
    static constexpr const wchar_t* kPanelBoxTemplatesFolder = L"Panelbox Templates";
    static constexpr const wchar_t* kUserSettingsFolder = L"User Settings";
    static constexpr const wchar_t* kProtocolExtension = L".PRT";
    static constexpr const wchar_t* kInstrumentParameterSettingsExtension = L".IPS";
    static constexpr const wchar_t* kPanelBoxExtension = L".PBO";
    static constexpr const wchar_t* kProfileExtension = L".PRO";

    // Folders below the data folder, read anew on every call so that they follow VARNOK_DATA_DIR.
    std::filesystem::path GetCalibrationDataPath() const;
    std::filesystem::path GetTemplatesPath() const;
    std::filesystem::path GetInstrumentParameterSettingsPath() const;
    std::filesystem::path GetPanelBoxTemplatesPath() const;
    std::filesystem::path GetUserSettingsPath() const;
    // The program's hardware-tree file in the calibration-data folder.
    std::filesystem::path GetMachineFilePath() const;
};
