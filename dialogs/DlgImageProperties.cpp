#include "dialogs/DlgImageProperties.h"

#include "automation/core/MirellExperiment.h"
#include "imagemodel/NDAImage.h"
#include "workspace/core/MessageBox.h"

namespace {

// Coloured box with the information icon.
constexpr UINT kInformationStyle = 0x841;
constexpr const wchar_t* kForbiddenCharacters = L"\\/:*<>|?\"";

} // namespace

int CDlgImageProperties::DoModal(HWND owner) {
    const std::wstring oldName = m_image.GetName().Str();
    platform::DialogRecord record{{kItemName, oldName}, {kItemDescription, m_image.GetComment().Str()}};
    const int result = platform::DoModalDialog(kId, record, owner);
    if (result != IDOK)
        return result;
    const auto text = [&record](UINT item, std::wstring previous) {
        const auto found = record.find(item);
        return found != record.end() ? found->second : previous;
    };
    const std::wstring oldDescription = m_image.GetComment().Str();
    const std::wstring name = AcceptedName(text(kItemName, oldName), oldName);
    const std::wstring description = text(kItemDescription, oldDescription);
    if (name == oldName && description == oldDescription)
        return result;
    m_image.SetNameAndComment(CString(name), CString(description));
    m_image.SetModified(true);
    if (m_experiment)
        m_experiment->UpdateParentGUI();
    return result;
}

std::wstring CDlgImageProperties::AcceptedName(std::wstring edited, const std::wstring& old) const {
    if (edited == old)
        return old;
    if (edited.find_first_of(kForbiddenCharacters) != std::wstring::npos) {
        ShowMessageBox(L"A file name cannot contain any of the following characters: \n\n\\ / : * ? \" < > |",
                       nullptr, kInformationStyle);
        return old;
    }
    if (edited.size() > size_t(kMaximumNameLength)) {
        edited.resize(size_t(kMaximumNameLength));
        ShowMessageBox(L"The length of a file name is restricted to 20 characters.\n", nullptr,
                       kInformationStyle);
    }
    if (edited.empty() || (m_experiment && !m_experiment->IsImageNameFree(CString(edited)))) {
        ShowMessageBox(L"The name is not unique....skipped !", nullptr, kInformationStyle);
        return old;
    }
    return edited;
}
