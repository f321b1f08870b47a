#include "commands/cmd/SnapshotCommands.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "workspace/core/MessageBox.h"

namespace {

// The coloured box.
constexpr UINT kNoticeStyle = 2048;

} // namespace

CCmdRememberBase::CCmdRememberBase(const wchar_t* description) {
    m_sDescription = description;
}

void CCmdRememberBase::Execute(bool) {
    auto* viewer = dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
    if (viewer && !Remember(*viewer))
        ShowMessageBox(
            L"Can't perform operation.\nPlease increase the color quality (32 bit) in Control Panel / "
            L"Display !",
            nullptr, kNoticeStyle);
}

bool CCmdRememberActivePaneImage::Remember(CModelImageViewer& viewer) {
    viewer.RememberActivePaneImage();
    // Copies of images need no screen.
    return true;
}

bool CCmdRememberViewerSnapShot::Remember(CModelImageViewer& viewer) {
    return viewer.RememberViewerSnapShot();
}

bool CCmdRememberActivePaneSnapShot::Remember(CModelImageViewer& viewer) {
    return viewer.RememberActivePaneSnapShot();
}
