#pragma once
// The program's own file names, folders and extensions, the paths of its data folders and the current
// interface and help language. Every subsystem asks here for a name or a path instead of spelling it.
//
// The data folders that lie beside the program elsewhere are, on this platform, the writable ones below
// the data folder (VARNOK_DATA_DIR) and the shipped read-only ones below the share folder; each path
// ends with "/" and is read anew on every call, so that it follows those folders.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <atomic>

class CAppEnvironment {
public:
    CAppEnvironment();
    virtual ~CAppEnvironment() = default;

    static CAppEnvironment& GetInstance();
    static void ReleaseInstance();

    CString GetProgramFileName() const { return m_programFileName; }
    int32_t GetLanguage() const { return m_language; }
    CString GetHardwareTreeFileName() const { return m_hardwareTreeFileName; }
    CString GetErrorFileName() const { return m_errorFileName; }
    CString GetLogFileName() const { return m_logFileName; }
    CString GetCalibrationDataFolderName() const { return m_calibrationDataFolderName; }
    CString GetTemplatesFolderName() const { return m_templatesFolderName; }
    CString GetIPSFolderName() const { return m_ipsFolderName; }
    CString GetFRETConfigurationFolderName() const { return m_fretConfigurationFolderName; }
    CString GetFRAPConfigurationFolderName() const { return m_frapConfigurationFolderName; }
    CString GetFLIPConfigurationFolderName() const { return m_flipConfigurationFolderName; }
    CString GetMacrosFolderName() const { return m_macrosFolderName; }
    CString GetUserSettingsFolderName() const { return m_userSettingsFolderName; }
    CString GetPanelboxTemplatesFolderName() const { return m_panelboxTemplatesFolderName; }
    CString GetXMLFolderName() const { return m_xmlFolderName; }
    CString GetHardwareTreeExtension() const { return m_hardwareTreeExtension; }
    // Template files of the templates folder.
    CString GetPrtExtension() const { return m_prtExtension; }
    CString GetProfileExtensionWithoutDot() const { return m_profileExtensionWithoutDot; }
    CString GetProfileExtension() const { return m_profileExtension; }
    CString GetPanelboxExtension() const { return m_panelboxExtension; }
    CString GetLastRecentExtension() const { return m_lastRecentExtension; }
    CString GetIPSExtension() const { return m_ipsExtension; }
    CString GetSequenceExtension() const { return m_sequenceExtension; }
    CString GetFRETExtension() const { return m_fretExtension; }
    CString GetFRAPExtension() const { return m_frapExtension; }
    CString GetFLIPExtension() const { return m_flipExtension; }
    CString GetMacroExtension() const { return m_macroExtension; }
    CString GetXMLExtension() const { return m_xmlExtension; }
    CString GetXSLExtension() const { return m_xslExtension; }
    CString GetXSDExtension() const { return m_xsdExtension; }
    CString GetCompanyMacrosName() const { return m_companyMacrosName; }
    CString GetMacroLibraryName() const { return m_macroLibraryName; }

    // The running program's folder.
    CString GetProgramPath() const;
    // Below the data folder.
    CString GetLogFolder() const;
    CString GetCalibrationDataPath() const;
    CString GetTemplatesPath() const;
    CString GetIPSPath() const;
    CString GetFRETConfigurationPath() const;
    CString GetMacrosPath() const;
    CString GetUserSettingsPath() const;
    CString GetPanelboxTemplatesPath() const;
    CString GetCachePath() const;
    // The hardware-model folder of the stands reached through the hardware-model core; without a
    // trailing separator, as the core takes it.
    CString GetPrativModelPath() const;
    // Below the share folder.
    CString GetUserHelpPath() const;
    CString GetMacroHelpPath() const;
    CString GetTutorialsPath() const;
    CString GetXMLPath() const;

    // The program's hardware-tree file in the calibration-data folder.
    CString GetMachineFilePath() const;
    // A log path that settings store relative to the program folder ("Log\HWM.log", ".\Log\"): the same
    // place in the log folder. Empty for any other text and for one that climbs out of the log folder.
    CString ResolveLogPath(const CString& stored) const;

    CString GetTransformFileName() const { return L"Transform.xls"; }
    // Files that the repair-disk copy of the configuration takes along.
    CString GetCalibrationFileName() const { return L"Calibration.ini"; }
    CString GetDiagnosisFileName() const { return L"Diag.txt"; }
    CString GetWelvarTestFileName() const { return L"WELVAR_test.txt"; }
    CString GetTileScanFileName() const { return L"TileScan.ini"; }
    // The reduced profile.
    CString GetLiteProfileName() const { return L"QuorvelLiteProfile"; }
    // Hardware trees of simulated systems, the repository and the template.
    CString GetSimulatorBelmorTreeFileName() const { return L"SimulatorBelmor" + m_hardwareTreeExtension; }
    CString GetSimulatorArvokaTreeFileName() const { return L"SimulatorArvoka" + m_hardwareTreeExtension; }
    CString GetRepositoryTreeFileName() const { return L"Repository" + m_hardwareTreeExtension; }
    CString GetTemplateTreeFileName() const { return L"Template" + m_hardwareTreeExtension; }

    // The user-settings path, a further separator and the lite profile's file name: the doubled
    // separator is kept, as files and callers have it.
    CString GetLiteProfilePath() const;
    // Of the current language; "UserHelp.CHM" for a code without a language.
    CString GetUserHelpFileName() const;
    CString GetInterfaceHelpFileName() const;
    // The tutorial page of the current language, in the tutorials folder.
    CString GetTutorialFileName() const;
    // Of the current help language.
    CString GetContentsFileName() const;

    // True when the user-help folder holds the user-help file of the language (by its name).
    bool HasUserHelp(const CString& languageName) const;
    // Sets the help language that follows from the language code and returns the language's name
    // (empty for a code without a language).
    CString SelectLanguage(int32_t code);
    // Makes the language current; without its user-help file English (3) becomes current instead.
    void SetLanguage(int32_t code);

private:
    CString m_programFileName;
    // Written on the GUI thread, read anywhere.
    std::atomic<int32_t> m_language;
    std::atomic<int32_t> m_helpLanguage;
    CString m_hardwareTreeFileName;
    CString m_errorFileName;
    CString m_logFileName;
    CString m_logFolder;
    CString m_calibrationDataFolderName;
    CString m_templatesFolderName;
    CString m_ipsFolderName;
    CString m_fretConfigurationFolderName;
    CString m_frapConfigurationFolderName;
    CString m_flipConfigurationFolderName;
    CString m_macrosFolderName;
    CString m_userSettingsFolderName;
    CString m_panelboxTemplatesFolderName;
    CString m_xmlFolderName;
    // Relative to the data folder or, for the help and XML folders, to the share folder.
    CString m_calibrationDataRelativePath;
    CString m_templatesRelativePath;
    CString m_ipsRelativePath;
    CString m_fretConfigurationRelativePath;
    CString m_macrosRelativePath;
    CString m_userHelpRelativePath;
    CString m_macroHelpRelativePath;
    CString m_tutorialsRelativePath;
    CString m_userSettingsRelativePath;
    CString m_panelboxTemplatesRelativePath;
    CString m_xmlRelativePath;
    CString m_hardwareTreeExtension;
    CString m_prtExtension;
    CString m_profileExtensionWithoutDot;
    CString m_profileExtension;
    CString m_panelboxExtension;
    CString m_lastRecentExtension;
    CString m_ipsExtension;
    CString m_sequenceExtension;
    CString m_fretExtension;
    CString m_frapExtension;
    CString m_flipExtension;
    CString m_macroExtension;
    CString m_chmExtension;
    CString m_xmlExtension;
    CString m_xslExtension;
    CString m_xsdExtension;
    CString m_htmExtension;
    CString m_userHelpBaseName;
    CString m_interfaceHelpBaseName;
    CString m_contentsName;
    CString m_companyMacrosName;
    CString m_macroLibraryName;
    CString m_cacheFolderName;
    CString m_cacheRelativePath;
};

// The program's build number, which hardware-tree files carry as well.
LONG GetBuildNumber();
// "2.61 Build 1538".
CString GetVersionText();
