#include "commands/cmd/PrintCommands.h"

#include "automation/ModelPrinter.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/Printers.h"
#include "render3d/core/PrintItem.h"

namespace {

CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

// The printer's object: the window's print item, placed at the page's top left at the size it has on
// a screen of 96 pixels per inch.
class CPrintItemObject : public CMirellPrintObject {
public:
    explicit CPrintItemObject(std::unique_ptr<CPrintItem> item) : m_item(std::move(item)) {
        constexpr double kTenthsOfMillimetrePerScreenPixel = 254.0 / 96.0;
        SetPrintLayout(0, 0, int32_t(m_item->GetWidth() * kTenthsOfMillimetrePerScreenPixel + 0.5),
                       int32_t(m_item->GetHeight() * kTenthsOfMillimetrePerScreenPixel + 0.5));
    }
    bool Draw(CDC& dc, const RECT& rect) override { return m_item->GetPrintObject().Draw(dc, rect); }

private:
    std::unique_ptr<CPrintItem> m_item;
};

} // namespace

bool IsPrintAvailable() {
    return TheApplication().GetPrinter() && CModelPrinter::CanPrint();
}

CCmdPrintBase::CCmdPrintBase(const wchar_t* description) {
    m_sDescription = description;
}

bool CCmdPrintBase::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy() && ActiveViewer();
}

void CCmdPrintBase::Execute(bool) {
    CModelImageViewer* viewer = ActiveViewer();
    CModelPrinter* printer = TheApplication().GetPrinter();
    if (!viewer || !printer)
        return;
    if (!IsPrinterInstalled()) {
        ShowNoPrinterMessage();
        return;
    }
    std::unique_ptr<CPrintItem> item = CreatePrintItem(*viewer);
    if (!item)
        return;
    CPrintObjectHandle handle;
    handle.printObject = std::make_unique<CPrintItemObject>(std::move(item));
    printer->PrintJob(handle);
}

bool CCmdPrint::CanExecute(const NMHDR* context) {
    const CModelImageViewer* viewer = ActiveViewer();
    return CCmdPrintBase::CanExecute(context) && viewer && !viewer->IsMoviePlaying();
}

std::unique_ptr<CPrintItem> CCmdPrint::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreateViewerPrintItem();
}

std::unique_ptr<CPrintItem> CCmdPrintActivePane::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreatePanePrintItem();
}
