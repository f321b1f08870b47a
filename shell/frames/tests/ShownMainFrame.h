#pragma once
// The main frame as the program shows it: on a personal profile saved under the test's root, with the
// GUI-action table installed. Null when the frame cannot be created.

#include "automation/ModelApplication.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/core/CommandManager.h"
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

// The table's commands make the application model when the frame asks whether they may run. A test that
// showed the frame without an application of its own ends both once the frame has gone, so that the
// next test of the program starts without them.
inline void EndWhatTheShownFrameMade() {
    CCommandManager::SetTableRows({});
    CModelApplication::Disconnect();
}
