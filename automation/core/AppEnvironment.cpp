/*
 * Holds the program's fixed names, folders and file extensions, and the chosen language with the
 * help files that follow from it. The constructor fills in the names, and the path getters put the
 * data or share folder in front of them at each call. SetLanguage is the entry point for the
 * language: it calls SelectLanguage for the help language and HasUserHelp to see whether a help
 * file exists, and falls back to English. The help file getters then read the resulting state. The
 * state is shared by the whole program through GetInstance.
 */
#include "automation/core/AppEnvironment.h"

#include "automation/core/ProgramSingleton.h"
#include "foundation/Path.h"
#include "platform/Folders.h"

#include <array>
#include <filesystem>

namespace {

// A position in kLanguages counted from 1, so it must change if the table is reordered or an entry
// is put in before English.
constexpr int32_t kEnglish = 3;

struct SLanguage {
    // Also part of file names such as "UserHelpGerman.CHM", so the spelling must match the help
    // files.
    const wchar_t* name;
    // The five languages with help contents of their own are their own help language.
    bool hasOwnHelp;
    // Set only for languages with their own help; SelectLanguage replaces the others by English
    // before this is read.
    const wchar_t* contentsBaseName;
};

// By code, from 1; in alphabetical order of the names.
constexpr std::array<SLanguage, 10> kLanguages = {{
    {L"Danish", true, L"Inhaltsuebersicht_da"},
    {L"Dutch", false, L""},
    {L"English", true, L"Inhaltsuebersicht_en"},
    {L"Finnish", false, L""},
    {L"French", true, L"Inhaltsuebersicht_fr"},
    {L"German", true, L"Inhaltsuebersicht"},
    {L"Greek", false, L""},
    {L"Italian", true, L"Inhaltsuebersicht_it"},
    {L"Norwegian", false, L""},
    {L"Spanish", false, L""},
}};

const SLanguage* FindLanguage(int32_t code) {
    // Codes start at 1 and the array at 0: 6 gives entry 5, German. 0, negative codes and 11 or
    // more give null.
    return code >= 1 && code <= int32_t(kLanguages.size()) ? &kLanguages[size_t(code - 1)] : nullptr;
}

CString LanguageName(int32_t code) {
    const SLanguage* language = FindLanguage(code);
    return language ? language->name : L"";
}

// Ends the folder with a separator so that callers can append a relative path directly.
CString FolderText(const std::filesystem::path& folder) {
    CString text = CString::FromUtf8(folder.string());
    AddTrailingBackslash(text);
    return text;
}

// For what belongs to the installation's data: logs, calibration, templates, macros, settings and
// cache.
CString InDataFolder(const CString& relative) {
    return FolderText(platform::DataDir()) + relative;
}

// For the help, the tutorials and the XML folder, which lie under the share folder and not with
// the data.
CString InShareFolder(const CString& relative) {
    return FolderText(platform::ShareDir()) + relative;
}

CString SubFolder(const CString& name) {
    return name + L"/";
}

} // namespace

// The relative paths are made from the folder-name members. Members are initialised in the order
// of their declaration in the class, so each folder name must be declared before the path that
// uses it.
CAppEnvironment::CAppEnvironment()
    : m_programFileName(L"Quorvel"), m_language(kEnglish), m_helpLanguage(kEnglish),
      m_hardwareTreeFileName(L"MACHINE.KZF"), m_errorFileName(L"ERROR.TXT"), m_logFileName(L"QUORVEL.LOG"),
      m_logFolder(L"logs/"), m_calibrationDataFolderName(L"Calibration Data"),
      m_templatesFolderName(L"Templates"), m_ipsFolderName(L"Instrument Parameter Settings"),
      m_fretConfigurationFolderName(L"FRET Configuration"),
      m_frapConfigurationFolderName(L"FRAP Configuration"),
      m_flipConfigurationFolderName(L"FLIP Configuration"), m_macrosFolderName(L"Macros"),
      m_userSettingsFolderName(L"User Settings"), m_panelboxTemplatesFolderName(L"Panelbox Templates"),
      m_xmlFolderName(L"XML"), m_calibrationDataRelativePath(SubFolder(m_calibrationDataFolderName)),
      m_templatesRelativePath(SubFolder(m_templatesFolderName)),
      m_ipsRelativePath(SubFolder(m_ipsFolderName)),
      m_fretConfigurationRelativePath(SubFolder(m_fretConfigurationFolderName)),
      m_macrosRelativePath(SubFolder(m_macrosFolderName)), m_userHelpRelativePath(L"Help/UserHelp/"),
      m_macroHelpRelativePath(L"Help/MacroHelp/English/"), m_tutorialsRelativePath(L"Help/Tutorials/"),
      m_userSettingsRelativePath(SubFolder(m_userSettingsFolderName)),
      m_panelboxTemplatesRelativePath(SubFolder(m_panelboxTemplatesFolderName)),
      m_xmlRelativePath(SubFolder(m_xmlFolderName)), m_hardwareTreeExtension(L".KZF"),
      m_prtExtension(L".PRT"), m_profileExtensionWithoutDot(L"PRO"), m_profileExtension(L".PRO"),
      m_panelboxExtension(L".PBO"), m_lastRecentExtension(L".LST"), m_ipsExtension(L".IPS"),
      m_sequenceExtension(L".SEQ"), m_fretExtension(L".FRET"), m_frapExtension(L".FRAP"),
      m_flipExtension(L".FLIP"), m_macroExtension(L".MAC"), m_chmExtension(L".CHM"), m_xmlExtension(L".XML"),
      m_xslExtension(L".XSL"), m_xsdExtension(L".XSD"), m_htmExtension(L".HTM"),
      m_userHelpBaseName(L"UserHelp"), m_interfaceHelpBaseName(L"InterfaceHelp"), m_contentsName(L"Contents"),
      m_companyMacrosName(L"Varnok Macros"), m_macroLibraryName(L"Macro Library"),
      m_cacheFolderName(L"Cache"), m_cacheRelativePath(SubFolder(m_cacheFolderName)) {}

CAppEnvironment& CAppEnvironment::GetInstance() {
    return CProgramSingleton<CAppEnvironment>::Get();
}

void CAppEnvironment::ReleaseInstance() {
    CProgramSingleton<CAppEnvironment>::Release();
}

CString CAppEnvironment::GetProgramPath() const {
    return GetApplicationDirectory();
}

CString CAppEnvironment::GetLogFolder() const {
    return InDataFolder(m_logFolder);
}

CString CAppEnvironment::GetCalibrationDataPath() const {
    return InDataFolder(m_calibrationDataRelativePath);
}

CString CAppEnvironment::GetTemplatesPath() const {
    return InDataFolder(m_templatesRelativePath);
}

CString CAppEnvironment::GetIPSPath() const {
    return InDataFolder(m_ipsRelativePath);
}

CString CAppEnvironment::GetFRETConfigurationPath() const {
    return InDataFolder(m_fretConfigurationRelativePath);
}

CString CAppEnvironment::GetMacrosPath() const {
    return InDataFolder(m_macrosRelativePath);
}

CString CAppEnvironment::GetUserSettingsPath() const {
    return InDataFolder(m_userSettingsRelativePath);
}

CString CAppEnvironment::GetPanelboxTemplatesPath() const {
    return InDataFolder(m_panelboxTemplatesRelativePath);
}

CString CAppEnvironment::GetCachePath() const {
    return InDataFolder(m_cacheRelativePath);
}

// Returned without a trailing separator, unlike the folders built with SubFolder; a caller that
// appends a file name must add one.
CString CAppEnvironment::GetPrativModelPath() const {
    return InDataFolder(L"prativ");
}

CString CAppEnvironment::GetUserHelpPath() const {
    return InShareFolder(m_userHelpRelativePath);
}

CString CAppEnvironment::GetMacroHelpPath() const {
    return InShareFolder(m_macroHelpRelativePath);
}

CString CAppEnvironment::GetTutorialsPath() const {
    return InShareFolder(m_tutorialsRelativePath);
}

CString CAppEnvironment::GetXMLPath() const {
    return InShareFolder(m_xmlRelativePath);
}

CString CAppEnvironment::GetMachineFilePath() const {
    return GetCalibrationDataPath() + m_hardwareTreeFileName;
}

// Maps a stored path of the form "log/..." to the current log folder, and returns an empty string
// for other forms. For example ".\log\run.txt" becomes "./log/run.txt", then "log/run.txt", then
// "run.txt" behind GetLogFolder().
CString CAppEnvironment::ResolveLogPath(const CString& stored) const {
    CString rest = stored;
    // Must come first, because the prefix tests below look only for forward slashes.
    rest.Replace(L'\\', L'/');
    if (rest.Left(2) == L"./")
        rest = rest.Mid(2);
    // Letter case is ignored, so "LOG/run.txt" is accepted too. The slash is part of the test, so
    // "logs/run.txt" is refused.
    if (rest.Left(4).CompareNoCase(L"log/") != 0)
        return {};
    rest = rest.Mid(4);
    // Whole path components are compared: "a/../b" is refused because it could climb out of the
    // log folder, while a file called "a..b" is accepted.
    for (const auto& part : std::filesystem::path(rest.ToUtf8()))
        if (part == "..")
            return {};
    return GetLogFolder() + rest;
}

CString CAppEnvironment::GetLiteProfilePath() const {
    return GetUserSettingsPath() + L"/" + GetLiteProfileName() + m_profileExtension;
}

CString CAppEnvironment::GetUserHelpFileName() const {
    return m_userHelpBaseName + LanguageName(m_language) + m_chmExtension;
}

CString CAppEnvironment::GetInterfaceHelpFileName() const {
    return m_interfaceHelpBaseName + m_chmExtension;
}

CString CAppEnvironment::GetTutorialFileName() const {
    return L"Tutorial" + LanguageName(m_language) + m_htmExtension;
}

// Uses the help language, not the program's language: with Dutch (2) the help language is 3 and
// the result is "Inhaltsuebersicht_en.HTM".
CString CAppEnvironment::GetContentsFileName() const {
    const SLanguage* language = FindLanguage(m_helpLanguage);
    return CString(language ? language->contentsBaseName : L"") + m_htmExtension;
}

bool CAppEnvironment::HasUserHelp(const CString& languageName) const {
    const CString wanted = m_userHelpBaseName + languageName;
    const CString pattern = wanted + m_chmExtension;
    std::error_code error;
    // With the error code passed in, a missing or unreadable help folder makes the answer false
    // and does not throw.
    std::filesystem::directory_iterator entries(GetUserHelpPath().ToUtf8(), error);
    if (error)
        return false;
    // The search finds names regardless of letter case, as the file system of the shipped help does;
    // the name proper must then match exactly.
    for (const auto& entry : entries) {
        // The 4 is the length of ".CHM". For German, "UserHelpGerman.chm" is accepted because only
        // the extension differs in case, while "userhelpgerman.CHM" passes the first test and
        // fails the second.
        const CString name = CString::FromUtf8(entry.path().filename().string());
        if (name.CompareNoCase(pattern) == 0 && name.Left(name.GetLength() - 4) == wanted)
            return true;
    }
    return false;
}

// Sets the help language only and leaves m_language to the caller. The name returned is that of
// the requested code, even when the help language becomes English.
CString CAppEnvironment::SelectLanguage(int32_t code) {
    const SLanguage* language = FindLanguage(code);
    m_helpLanguage = language && language->hasOwnHelp ? code : kEnglish;
    return LanguageName(code);
}

// The language is kept only if its user help file exists. Code 2 with "UserHelpDutch.CHM" present
// gives language 2 and help language 3; without that file both become 3. English is then taken
// without looking for its file.
void CAppEnvironment::SetLanguage(int32_t code) {
    m_language = code;
    if (!HasUserHelp(SelectLanguage(code))) {
        m_language = kEnglish;
        m_helpLanguage = kEnglish;
    }
}

LONG GetBuildNumber() {
    return 1538;
}

CString GetVersionText() {
    constexpr int kMajor = 2;
    constexpr int kMinor = 61;
    CString text;
    // Gives "2.61 Build 1538"; a build number below 1000 is padded with zeros to four digits, so
    // 42 would read "0042".
    text.Format(L"%d.%d Build %04d", kMajor, kMinor, int(GetBuildNumber()));
    return text;
}
