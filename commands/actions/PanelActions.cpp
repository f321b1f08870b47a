#include "commands/actions/PanelActions.h"

#include "automation/ModelApplication.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelView.h"
#include "commands/cmd/Printers.h"
#include "commands/core/CommandManager.h"
#include "platform/DialogHook.h"

#include <QRect>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace {

CModelApplication& Application() {
    return *CModelApplication::GetInstance();
}

CModelImageViewer* ViewerOf(CModel* model) {
    return dynamic_cast<CModelImageViewer*>(Application().GetImageViewer(model));
}

// The dialog's value of the item when it is a number; else the value stays.
void ReadValue(const platform::DialogRecord& record, UINT item, int32_t& value) {
    const auto found = record.find(item);
    if (found == record.end())
        return;
    try {
        size_t used = 0;
        const int parsed = std::stoi(found->second, &used);
        if (used == found->second.size())
            value = parsed;
    } catch (const std::logic_error&) {
    }
}

} // namespace

bool CGUIActionPrintPreview::FillCommands(CCommands*, UINT, const NMHDR*) {
    if (!IsPrinterInstalled()) {
        ShowNoPrinterMessage();
        return false;
    }
    auto* window = dynamic_cast<CModelView*>(Application().GetActiveView());
    SPrintSettings* settings = window ? window->GetPrintSettings() : nullptr;
    if (settings)
        RunPrinterSelection(*settings);
    return false;
}

int CGUIActionPrintPreview::RunPrinterSelection(SPrintSettings& settings) {
    platform::DialogRecord record{{kPrinterSelectionValue1, std::to_wstring(settings.values[0])},
                                  {kPrinterSelectionValue2, std::to_wstring(settings.values[1])},
                                  {kPrinterSelectionValue3, std::to_wstring(settings.values[2])}};
    const int result = platform::DoModalDialogKeepingValues(kPrinterSelectionDialog, record);
    ReadValue(record, kPrinterSelectionValue1, settings.values[0]);
    ReadValue(record, kPrinterSelectionValue2, settings.values[1]);
    return result;
}

bool CGUIActionSelectASlice::IsEnabled(const NMHDR*) {
    CModelImageViewer* viewer = ViewerOf(nullptr);
    return viewer && viewer->CanSelectSlice();
}

bool CGUIActionSelectASlice::FillCommands(CCommands*, UINT, const NMHDR* context) {
    if (!context || context->code != UINT(kButtonLatched))
        return false;
    QRect button;
    if (const QWidget* sender = context->hwndFrom)
        button = QRect(sender->mapToGlobal(QPoint(0, 0)), sender->size());
    CModelImageViewer* viewer = ViewerOf(nullptr);
    platform::DialogRecord record{
        {kSelectASliceCentreX, std::to_wstring(button.left() + button.width() / 2)},
        {kSelectASliceCentreY, std::to_wstring(button.top() + button.height() / 2)},
        {kSelectASliceCount, std::to_wstring(viewer ? viewer->GetPaneCount() : 0)},
        {kSelectASliceCurrent, std::to_wstring(viewer ? viewer->GetCurrentSlice() : 0)},
    };
    platform::DoModalDialog(kSelectASliceDialog, record);
    return false;
}
