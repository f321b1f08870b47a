#include "commands/cmd/PrintCommands.h"

#include "automation/ModelPrinter.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/Printers.h"
#include "render3d/core/PrintItem.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"

namespace {

CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

CModelAnnotationViewer* CurrentAnnotationViewer() {
    CModelAnnotation* annotation = TheApplication().GetCurrentAnnotations();
    return annotation ? annotation->GetViewer() : nullptr;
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
    CModelPrinter* printer = TheApplication().GetPrinter();
    if (!printer || !HasSomethingToPrint())
        return;
    if (!IsPrinterInstalled()) {
        ShowNoPrinterMessage();
        return;
    }
    CPrintObjectHandle handle;
    handle.printObject = CreatePrintObject();
    if (handle.printObject)
        printer->PrintJob(handle);
}

bool CCmdPrintBase::HasSomethingToPrint() {
    return ActiveViewer() != nullptr;
}

std::unique_ptr<CMirellPrintObject> CCmdPrintBase::CreatePrintObject() {
    CModelImageViewer* viewer = ActiveViewer();
    std::unique_ptr<CPrintItem> item = viewer ? CreatePrintItem(*viewer) : nullptr;
    if (!item)
        return nullptr;
    return std::make_unique<CPrintItemObject>(std::move(item));
}

bool CCmdPrint::CanExecute(const NMHDR*) {
    if (TheApplication().IsBusy())
        return false;
    if (const CModelImageViewer* viewer = ActiveViewer())
        return !viewer->IsMoviePlaying();
    return TheApplication().GetCurrentAnnotations() != nullptr;
}

bool CCmdPrint::HasSomethingToPrint() {
    return ActiveViewer() || CurrentAnnotationViewer();
}

std::unique_ptr<CMirellPrintObject> CCmdPrint::CreatePrintObject() {
    if (ActiveViewer())
        return CCmdPrintBase::CreatePrintObject();
    CModelAnnotationViewer* page = CurrentAnnotationViewer();
    return page ? page->CreatePrintObject() : nullptr;
}

std::unique_ptr<CPrintItem> CCmdPrint::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreateViewerPrintItem();
}

std::unique_ptr<CPrintItem> CCmdPrintActivePane::CreatePrintItem(CModelImageViewer& viewer) {
    return viewer.CreatePanePrintItem();
}
