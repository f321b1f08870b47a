#include "panels/core/IPSBase.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <filesystem>

namespace {

CIPSBase::CSettingsSelection* g_selection = nullptr;

// A typed name names one file in the folder: no separator, no NUL, no "." or "..".
bool IsPlainName(const CString& name) {
    const std::wstring& text = name.Str();
    return !text.empty() && text != L"." && text != L".." &&
           text.find_first_of(L"/\\") == std::wstring::npos && text.find(L'\0') == std::wstring::npos;
}

CString InFolder(CString folder, const CString& name, const CString& extension) {
    if (!IsPlainName(name)) {
        CString text;
        text.Format(L"\"%s\" is no valid name for a setting.", name.GetString());
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, L"IPSBase", __LINE__));
    }
    while (!folder.IsEmpty() && (folder.Right(1) == L"/" || folder.Right(1) == L"\\"))
        folder = folder.Left(folder.GetLength() - 1);
    return folder + L"/" + name + extension;
}

} // namespace

void CIPSBase::SetSettingsSelection(CSettingsSelection* selection) {
    g_selection = selection;
}

CIPSBase::CSettingsSelection* CIPSBase::GetSettingsSelection() {
    return g_selection;
}

CString CIPSBase::MakerGroup() {
    return L"Varnok";
}

CString CIPSBase::UserGroup() {
    return L"User";
}

CString CIPSBase::SettingPath(const CString& group, const CString& name, const CString& extension) {
    if (group == MakerGroup())
        return InFolder(CAppEnvironment::GetInstance().GetIPSPath(), name, extension);
    if (group == UserGroup())
        return UserSettingPath(name, extension);
    return CString();
}

bool CIPSBase::FindUserSetting(const CString& name, const CString& extension, CString& stored) {
    std::error_code failed;
    const std::filesystem::path folder(CUserEnvironment::GetInstance().GetIPSFolder().Str());
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::filesystem::path& file = entry.path();
        if (CString(file.extension().wstring()).CompareNoCase(extension.GetString()) == 0 &&
            CString(file.stem().wstring()).CompareNoCase(name.GetString()) == 0) {
            stored = CString(file.stem().wstring());
            return true;
        }
    }
    return false;
}

CString CIPSBase::UserSettingPath(const CString& name, const CString& extension) {
    return InFolder(CUserEnvironment::GetInstance().GetIPSFolder(), name, extension);
}
