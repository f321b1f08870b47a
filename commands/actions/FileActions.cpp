/*
 * Asks the operator for files or a LUT and passes the answer on. Load and the save actions put up
 * their progress state first, then add a file command, and refresh the GUI whether or not one was
 * added. The LUT action adds no command, since its modal chooser works on the active viewer
 * directly. The two scanner checks at the end only report availability.
 */
#include "commands/actions/FileActions.h"

#include "automation/documents/ModelExperiments.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandManager.h"
#include "commands/core/ProgressView.h"
#include "dialogs/DlgLutSelect.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"
#include "shell/frames/FrameMirellViewer.h"
#include "shell/views/ViewViewerLUT.h"
#include "workspace/core/DescriptorSurface.h"

namespace {

// The class library's title of an open dialog.
constexpr const wchar_t* kOpenTitle = L"Open";

CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

// The LUT strip of the active viewer frame, or null.
CViewViewerLUT* ActiveLUTStrip() {
    const CDescriptorSurface* surface = CDescriptorSurface::Get();
    auto* frame = dynamic_cast<CFrameMirellViewer*>(surface ? surface->GetActiveViewFrame() : nullptr);
    return frame ? frame->GetLUTView() : nullptr;
}

// The first channel the window shows; channel 0 when it shows none.
int32_t FirstShownChannel(CModelImageViewer& viewer) {
    // The viewer's channel numbers count from 1, the result from 0. With four channels, number 3
    // gives channel 2, while 0 or 5 falls back to channel 0.
    const int32_t number = viewer.GetEnabledChannelNumber(0);
    return number > 0 && number <= viewer.GetChannelCount() ? number - 1 : 0;
}

} // namespace

bool CGUIActionLoad::FillCommands(CCommands* commands, UINT, const NMHDR*) {
    const CString filter = CModelApplication::GetOpenFileFilter();
    if (platform::ParseFileFilter(filter.Str()).empty()) {
        TheApplication().UpdateGUI();
        return false;
    }
    platform::FileDialogOptions options;
    options.open = true;
    options.title = kOpenTitle;
    options.filter = filter.Str();
    options.folder = GetInitialDirectory().Str();
    std::wstring chosen;
    bool added = false;
    if (platform::DoFileDialog(options, chosen) == IDOK) {
        const CString path(chosen);
        const CModelExperiments* experiments = TheApplication().GetExperiments();
        // The chosen path is brought to its full form before the comparison with the open
        // documents. A missing experiment list counts as not open. A file that is already open
        // skips the progress view, but its load command is still added.
        if (!experiments || !experiments->ContainsPathName(CModelDocument::FullPath(path))) {
            SetProgressKind(kProgressLoading);
            ShowProgressView(kProgressLoading);
        }
        commands->Add(new CCmdLoadFile(path));
        added = true;
    }
    TheApplication().UpdateGUI();
    return added;
}

bool CGUIActionSave::IsEnabled(const NMHDR*) {
    CModelDocument* document = DocumentToSave();
    return document && document->NeedsSaving();
}

bool CGUIActionSave::FillCommands(CCommands* commands, UINT, const NMHDR*) {
    CModelDocument* document = DocumentToSave();
    // A missing document also takes the Save As route; the notice about a vanished file needs a
    // document, hence the inner test.
    if (!document || !document->CanSaveToOwnPath()) {
        if (document)
            SayWhenTheFileIsGone(*document);
        return FillSaveAsCommands(commands);
    }
    ShowProgressView(kProgressSaving);
    commands->Add(new CCmdSaveFile(document));
    TheApplication().UpdateGUI();
    return true;
}

bool CGUIActionSave::FillSaveAsCommands(CCommands* commands) {
    SetProgressKind(kProgressSaving);
    // The command is added only after AskSaveFileName succeeds; otherwise the result is false and
    // just the GUI refresh follows.
    const bool added = AskSaveFileName() && AddSaveAsCommand(commands);
    TheApplication().UpdateGUI();
    return added;
}

bool CGUIActionSaveAs::FillCommands(CCommands* commands, UINT, const NMHDR*) {
    return FillSaveAsCommands(commands);
}

bool CGUIActionLUT::IsEnabled(const NMHDR*) {
    return ActiveViewer() != nullptr;
}

bool CGUIActionLUT::FillCommands(CCommands*, UINT, const NMHDR* context) {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer || !context || context->code != UINT(kButtonLatched))
        return false;
    const int32_t channel = FirstShownChannel(*viewer);
    // The dialog gives the chosen LUT to the channel it shows selected.
    CDlgLutSelect dialog(viewer->GetChannelLUT(channel), viewer, channel);
    if (dialog.DoModal() != IDOK) {
        UpdateButtonWindows();
        return false;
    }
    // One of two routes makes the new LUT show: through the strip when the active frame has one,
    // else by marking and updating the viewer itself.
    if (CViewViewerLUT* strip = ActiveLUTStrip()) {
        strip->Apply(true);
    } else {
        viewer->MarkLUTChanged();
        viewer->UpdateGUI();
    }
    return false;
}

bool CGUIActionLambdaSections::IsAvailable(const CModelScanner& scanner) {
    // IsScanning gives a kind of scan, not a plain yes or no. Only the value 3 blocks the
    // sections; with any other value the scanner's own capability decides.
    constexpr LONG kSeriesScan = 3;
    return scanner.CanChangeLambdaSections() && scanner.IsScanning() != kSeriesScan;
}

bool CGUIActionLineAveraging::IsAvailable(const CModelScanner& scanner) {
    return scanner.CanChangeLineAverage();
}
