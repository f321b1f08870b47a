#pragma once
// The main frame as the program shows it: on a personal profile saved under the test's root, with the
// GUI-action table installed. Null when the frame cannot be created.

#include "commands/actions/GuiActionRows.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/tests/ProfileFolder.h"

#include <memory>

inline std::unique_ptr<CFrameMain> ShownMainFrame(const std::filesystem::path& root) {
    const SProfilePaths paths = ProfilePathsUnder(root);
    CFrameMain(paths).GetLoadSaveHandling()->SaveProfile(paths.personal);
    InstallGuiActionRows();
    auto frame = std::make_unique<CFrameMain>(paths);
    if (!frame->Create())
        return nullptr;
    frame->resize(800, 600);
    frame->show();
    return frame;
}
