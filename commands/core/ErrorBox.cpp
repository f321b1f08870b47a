/*
 * Shows an error's text in a message box, or nothing when the pointer holds no message; an
 * unspecific error is first added to the message manager, then shown.
 */
#include "commands/core/ErrorBox.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "workspace/core/MessageBox.h"

namespace {

constexpr UINT kErrorBoxStyle = 0x800;

} // namespace

void ShowErrorBox(const CLErrorPtr& error) {
    if (error.GetMessage())
        ShowMessageBox(error->GetText().Str(), nullptr, kErrorBoxStyle);
}

void ShowUnspecificError(const char* file, int line) {
    CLErrorPtr error(CLMessageManager::GetInstance()->AddErrorCritical(E_UNSPECIFIC, CString(file), line));
    error->Show();
}
