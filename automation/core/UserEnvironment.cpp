/*
 * Finds the user's home folder, makes the program's folder tree below it and keeps the resulting
 * paths. GetHomeFolder picks the home from HOME, the password database or the data folder, and
 * Initialize builds on its answer, so the folder getters return empty strings until Initialize has
 * run. The one shared instance comes from GetInstance.
 */
#include "automation/core/UserEnvironment.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/ProgramSingleton.h"
#include "foundation/Path.h"
#include "platform/Folders.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// A home that a folder tree can go below: absolute, and not the root itself.
bool IsUsableHome(const std::filesystem::path& home) {
    // For "/" the relative part is empty, so the root is refused; "/home/a" leaves "home/a" and
    // passes; an empty path is not absolute.
    return home.is_absolute() && home.relative_path() != std::filesystem::path();
}

std::filesystem::path HomeVariable() {
    const char* home = std::getenv("HOME");
    // getenv gives null when HOME is unset, and a path must not be built from null; the empty path
    // then fails IsUsableHome.
    return home ? std::filesystem::path(home) : std::filesystem::path();
}

// One level, open to the user only; a failure is left for later file operations to meet.
void CreateFolderIfMissing(const CString& folder) {
    if (!FileExists(folder))
        mkdir(folder.ToUtf8().c_str(), 0700);
}

} // namespace

CUserEnvironment::CUserEnvironment(HomeLookup passwordHome)
    : m_passwordHome(passwordHome ? std::move(passwordHome) : HomeLookup(platform::PasswordHome)),
      m_userMacroName(L"User") {}

CUserEnvironment& CUserEnvironment::GetInstance() {
    return CProgramSingleton<CUserEnvironment>::Get();
}

void CUserEnvironment::ReleaseInstance() {
    CProgramSingleton<CUserEnvironment>::Release();
}

bool CUserEnvironment::HomeDiffersFromCRoot() const {
    return IsUsableHome(HomeVariable());
}

CString CUserEnvironment::GetHomeFolder(bool keepHome) const {
    std::filesystem::path home = HomeVariable();
    if (!keepHome || !IsUsableHome(home))
        home = m_passwordHome();
    // Never empty or relative: the tree would land in whatever the current folder is.
    if (!IsUsableHome(home))
        home = platform::DataDir();
    return CString::FromUtf8(home.string());
}

void CUserEnvironment::Initialize(bool keepHome) {
    // mkdir makes one level, so the home comes first, then the program's folder, then the
    // subfolders.
    CreateFolderIfMissing(GetHomeFolder(keepHome));
    CString home = GetHomeFolder(keepHome);
    AddTrailingBackslash(home);
    const CString userFolder = home + L"Quorvel";
    CreateFolderIfMissing(userFolder);
    m_userFolder = userFolder + L"/";

    // Each row pairs a name with the member that receives its path; a new subfolder needs a row
    // here.
    const std::pair<const wchar_t*, CString*> subFolders[] = {
        {L"Profile", &m_profileFolder},
        {L"Macros", &m_macrosFolder},
        {L"Instrument Parameter Settings", &m_ipsFolder},
        {L"FRET Configuration", &m_fretConfigurationFolder},
        {L"FRET_SENS_EM Configuration", &m_fretSensEmConfigurationFolder},
        {L"FRAP Configuration", &m_frapConfigurationFolder},
        {L"FLIP Configuration", &m_flipConfigurationFolder},
        {L"Templates", &m_templatesFolder},
        {L"Panelbox Templates", &m_panelboxTemplatesFolder},
    };
    for (const auto& [name, field] : subFolders) {
        *field = m_userFolder + name;
        CreateFolderIfMissing(*field);
    }
}

CString CUserEnvironment::GetLiteProfilePath() const {
    return CAppEnvironment::GetInstance().GetLiteProfilePath();
}
