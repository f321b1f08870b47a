/*
 * Asks the operator, then reads the company profile whole into memory and hands the bytes to a
 * file replacement at the personal profile's path. A failure at any step ends in a single error
 * box.
 */
#include "viewer/frame/ResetProfileSupport.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "platform/ReplacingFile.h"
#include "workspace/core/MessageBox.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UINT kQuestionStyle = 2180;
constexpr UINT kErrorStyle = 33;

fs::path PathOf(const CString& text) {
    return fs::path(text.ToUtf8());
}

// False if the file can't be opened. An empty file is no failure and gives no bytes.
bool ReadAll(const fs::path& path, std::vector<BYTE>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool CResetProfileSupport::CopyProfile(const fs::path& company, const fs::path& personal) {
    std::vector<BYTE> bytes;
    // Reading comes first, so a missing company profile ends here before the personal one is
    // touched.
    if (!ReadAll(company, bytes) || !platform::ReplaceFileContents(personal, bytes))
        return false;
    std::error_code error;
    // Adding the bits keeps the other permissions as they are, and the error code overload reports
    // a failure without throwing.
    fs::permissions(personal, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    return !error;
}

void CResetProfileSupport::ResetProfile() {
    if (ShowMessageBox(L"Do you really want to reset your 'Personal profile' to the 'Company profile' ?",
                       nullptr, kQuestionStyle) != kMessageBoxFirstButton)
        return;
    const CAppEnvironment& app = CAppEnvironment::GetInstance();
    const CString extension = app.GetProfileExtension();
    // The settings path is joined without a separator, so it has to end with one; the profile
    // folder gets its slash here.
    const fs::path company = PathOf(app.GetUserSettingsPath() + L"CompanyProfile" + extension);
    const fs::path personal =
        PathOf(CUserEnvironment::GetInstance().GetProfileFolder() + L"/PersonalProfile" + extension);
    if (!CopyProfile(company, personal))
        ShowResetError();
}

void CResetProfileSupport::ShowResetError() {
    ShowMessageBox(L"Can't reset profile.", nullptr, kErrorStyle);
}
