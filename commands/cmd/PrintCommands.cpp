/*
 * Prints through the application's CModelPrinter, with one fixed sequence in
 * CCmdPrintBase::Execute and overridable steps for what is printed. The base builds a print object
 * from the active image viewer by way of a print item; the derived commands choose the item, and
 * CCmdPrint adds the annotation page as a fallback.
 */
#include "commands/cmd/PrintCommands.h"

#include "automation/ModelPrinter.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/Printers.h"
#include "render3d/core/PrintItem.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"

namespace {

// Null both when there is no viewer and when the current one is of another type.
CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

CModelAnnotationViewer* CurrentAnnotationViewer() {
    CModelAnnotation* annotation = TheApplication().GetCurrentAnnotations();
    return annotation ? annotation->GetViewer() : nullptr;
}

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

// The cheap questions come first: the operator is told about a missing printer only when there is
// something to print.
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
    // Creation may still yield null, for example when the viewer gives no print item; then no job
    // is started.
    if (handle.printObject)
        printer->PrintJob(handle);
}

bool CCmdPrintBase::HasSomethingToPrint() {
    return ActiveViewer() != nullptr;
}

std::unique_ptr<CMirellPrintObject> CCmdPrintBase::CreatePrintObject() {
    CModelImageViewer* viewer = ActiveViewer();
    std::unique_ptr<CPrintItem> item = viewer ? CreatePrintItem(*viewer) : nullptr;
    // The print object is taken out of the item, which is destroyed on return.
    return item ? item->TakePrintObject() : nullptr;
}

bool CCmdPrint::CanExecute(const NMHDR*) {
    if (TheApplication().IsBusy())
        return false;
    // An image window takes precedence: while it plays a movie, printing is refused even if
    // annotations exist.
    if (const CModelImageViewer* viewer = ActiveViewer())
        return !viewer->IsMoviePlaying();
    return TheApplication().GetCurrentAnnotations() != nullptr;
}

bool CCmdPrint::HasSomethingToPrint() {
    return ActiveViewer() || CurrentAnnotationViewer();
}

std::unique_ptr<CMirellPrintObject> CCmdPrint::CreatePrintObject() {
    // The same precedence as in CanExecute, so the page is printed only without an image window.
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
