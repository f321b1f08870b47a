/*
 * Loads the window layout from a profile file at the start and saves it later. LoadStartProfile
 * picks the path by the start choice, and TryLoad tells a file that could not be read from one
 * whose content failed, since the two lead to different messages and fallbacks. Succeed sets
 * m_startLoaded, which the saves on a settings change and at exit depend on. Saving builds the
 * layout in memory and then replaces the file as a whole.
 */
#include "shell/frames/UILoadSaveHandling.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/MessageBox.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

// Compared with the number the host returns as the start choice, so the values must stay in step
// with it.
enum StartProfile { kPersonal = 1, kCompany = 2, kBasicCompany = 3, kSpecial = 4 };

constexpr UINT kProfileMessageStyle = 0x821;

// Message code n stands at index n - 1: kCannotSave, 9, is the last of the nine texts. A text
// added or moved here needs the same change in the Message values.
const wchar_t* const kMessages[] = {
    L"The 'Personal profile' could not be found.\nLoad the company profile and save it as your personal "
    L"profile.",
    L"The 'Last Exit profile' could not be found.\nLoad the company profile and save it as your personal "
    L"profile.",
    L"The 'Personal profile' is probably defective.\nQuorvel saves the 'Last Exit profile' as your "
    L"'Personal profile' and try to start the software.\nIf this fails please restart Quorvel, reset your "
    L"'Personal Profile' or start with option 'Company profile'.",
    L"Can't load profile",
    L"The 'Company profile' is probably defective.\nPlease copy the file 'CompanyProfile' from the "
    L"repairdisc to the folder 'ostrel\\User Settings'.",
    L"The 'Basic company profile' is probably defective.\nPlease start with option 'Personal profile'.",
    L"Can't load the 'Company profile'.\nPlease copy the file 'CompanyProfile' from the repairdisc to the "
    L"folder 'ostrel\\User Settings'.",
    L"The profile could not be found.\nLoading company profile.",
    L"Can't save profile",
};

enum Message {
    kPersonalMissing = 1,
    kLastExitMissing = 2,
    kPersonalDamaged = 3,
    kCannotLoad = 4,
    kCompanyDamaged = 5,
    kBasicCompanyDamaged = 6,
    kCompanyMissing = 7,
    kProfileMissing = 8,
    kCannotSave = 9,
};

std::filesystem::path PathOf(const CString& path) {
    return path.ToUtf8();
}

// An empty file still counts as read and gives no bytes; whether it is a layout is left to the
// archive.
bool ReadWhole(const CString& path, std::vector<BYTE>& bytes) {
    std::ifstream file(PathOf(path), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return !file.bad();
}

bool ReplaceWith(const CString& target, const std::vector<BYTE>& bytes) {
    platform::ReplacingFile file;
    // Commit is reached only after the file was opened and written in full.
    return file.Open(PathOf(target)) && file.Write(bytes) && file.Commit();
}

} // namespace

SProfilePaths SProfilePaths::FromEnvironment() {
    const auto& app = CAppEnvironment::GetInstance();
    const auto& user = CUserEnvironment::GetInstance();
    const CString extension = app.GetProfileExtension();
    const CString settings = app.GetUserSettingsPath();
    // Only the profile folder gets a slash here, so the user and settings folders must already end
    // in a separator. The company profile appears twice, the second time as the fallback.
    return {user.GetProfileFolder() + L"/PersonalProfile" + extension,
            user.GetUserFolder() + L"LastExitProfile" + extension, settings + L"CompanyProfile" + extension,
            settings + L"BasicCompanyProfile" + extension, settings + L"CompanyProfile" + extension};
}

CUILoadSaveHandling::CUILoadSaveHandling(CProfileHost& host, SProfilePaths paths)
    : m_host(host), m_paths(std::move(paths)) {}

void CUILoadSaveHandling::ShowProfileError(int code) {
    // A code outside 1 to 9, such as 0 or 10, shows an empty text instead of reading past the
    // table.
    const bool known = code >= 1 && code <= int(std::size(kMessages));
    ShowMessageBox(known ? kMessages[code - 1] : L"", L"Profile loading error", kProfileMessageStyle);
}

CUILoadSaveHandling::LoadResult CUILoadSaveHandling::TryLoad(const CString& path) {
    std::vector<BYTE> bytes;
    // An empty path is treated like a file that cannot be read, which sends the caller to its
    // fallback.
    if (path.IsEmpty() || !ReadWhole(path, bytes))
        return LoadResult::NotOpened;
    platform::MemoryArchiveStream stream(std::move(bytes));
    try {
        CArchive archive(stream, CArchive::load);
        m_host.SerializeLayout(archive, m_host.GetClientRectangle());
        return LoadResult::Loaded;
    } catch (...) {
        // A damaged layout shows as any of the errors its readers raise.
        return LoadResult::Damaged;
    }
}

bool CUILoadSaveHandling::LoadProfile(const CString& path) {
    return TryLoad(path) == LoadResult::Loaded;
}

bool CUILoadSaveHandling::Succeed() {
    m_host.SetDockingLayout(true);
    m_startLoaded = true;
    return true;
}

// Leaves m_startLoaded alone, so after a failed start the exit does not write over the stored
// profiles.
bool CUILoadSaveHandling::Fail(int message) {
    ShowProfileError(message);
    m_profileError = true;
    return false;
}

bool CUILoadSaveHandling::LoadStartProfile() {
    const int choice = m_host.GetStartProfileChoice();
    CString path;
    switch (choice) {
    case kPersonal:
        path = m_paths.personal;
        break;
    case kCompany:
        path = m_paths.company;
        break;
    case kBasicCompany:
        path = m_paths.basicCompany;
        break;
    case kSpecial:
        path = m_host.GetStartProfile();
        break;
    // An unknown choice leaves the path empty: 7, for one, comes back as NotOpened, shows
    // kProfileMissing and goes on to the company profile.
    default:
        break;
    }

    switch (TryLoad(path)) {
    case LoadResult::Loaded:
        return Succeed();
    case LoadResult::Damaged:
        switch (choice) {
        case kPersonal:
            // Shown before the repair, so the operator learns of the damage even when the last
            // exit profile then loads.
            ShowProfileError(kPersonalDamaged);
            return LoadPersonalFromLastExit();
        case kCompany:
            return Fail(kCompanyDamaged);
        case kBasicCompany:
            return Fail(kBasicCompanyDamaged);
        default:
            return Fail(kCannotLoad);
        }
    case LoadResult::NotOpened:
        // The company profile gets no fallback, because with the paths from FromEnvironment that
        // would be the same file again.
        if (choice == kCompany) {
            m_host.SetDockingLayout(false);
            return Fail(kCompanyMissing);
        }
        return LoadCompanyFallback(choice == kPersonal ? kPersonalMissing : kProfileMissing);
    }
    return false;
}

bool CUILoadSaveHandling::LoadPersonalFromLastExit() {
    // A copy that fails leaves nothing loaded: that is a failed start, never a silent success.
    std::vector<BYTE> lastExit;
    // If the last exit file cannot be read, the personal one is not touched. Otherwise it is
    // replaced first and then loaded from its own path, so the copy on disk is the one tried.
    if (!ReadWhole(m_paths.lastExit, lastExit) || !ReplaceWith(m_paths.personal, lastExit))
        return Fail(kLastExitMissing);
    return LoadProfile(m_paths.personal) ? Succeed() : Fail(kLastExitMissing);
}

bool CUILoadSaveHandling::LoadCompanyFallback(int message) {
    // The reason for the fallback is told first; if the fallback fails too, a second message
    // follows. A missing personal and a missing company profile thus show kPersonalMissing, then
    // kCompanyMissing.
    ShowProfileError(message);
    switch (TryLoad(m_paths.companyFallback)) {
    case LoadResult::Loaded:
        return Succeed();
    case LoadResult::Damaged:
        return Fail(kCompanyMissing);
    case LoadResult::NotOpened:
        // Docking is switched off only when there is no file to read; a damaged one gives the same
        // message and leaves the setting.
        m_host.SetDockingLayout(false);
        return Fail(kCompanyMissing);
    }
    return false;
}

void CUILoadSaveHandling::SaveProfile(const CString& path) {
    if (path.IsEmpty())
        return;
    // The layout is written completely before the file is touched, so no failure leaves a part behind.
    platform::MemoryArchiveStream stream;
    try {
        CArchive archive(stream, CArchive::store);
        m_host.SerializeLayout(archive, m_host.GetWindowRectangle());
        // Closed inside the try, so that an error while the last data is written out is caught and
        // the bytes are complete before they are used.
        archive.Close();
    } catch (...) {
        ShowProfileError(kCannotSave);
        return;
    }
    if (!ReplaceWith(path, stream.Bytes()))
        ShowProfileError(kCannotSave);
}

void CUILoadSaveHandling::NotifySettingsChanged(bool changed) {
    // Before a start has loaded, the layout on screen does not come from a profile and must not
    // replace the personal one.
    if (changed && m_startLoaded)
        SaveProfile(m_paths.personal);
}

void CUILoadSaveHandling::SaveExitProfiles() {
    if (!m_startLoaded)
        return;
    // Both files get the current layout. The second is the copy LoadPersonalFromLastExit falls
    // back on, and it is tried even if the first save fails.
    SaveProfile(m_paths.personal);
    SaveProfile(m_paths.lastExit);
}
