/*
 * Connects an annotation document with the window that shows it. The methods look the document up
 * through GetAnnotation and have their own answer when it gives null. For printing,
 * CreatePrintObject sets up a print object for this viewer with the page's size, and DrawContents
 * maps the draw list onto the rectangle it is handed.
 */
#include "render3d/core/annotation/ModelAnnotationViewer.h"

#include "platform/dc/DC.h"
#include "render3d/core/annotation/ModelAnnotation.h"

IMPLEMENT_DYNAMIC(CModelAnnotationViewer, CModelView)

namespace {

// The printed size of a viewer without a page, in tenths of a millimetre.
constexpr int32_t kPageless = 1000;

} // namespace

CModelAnnotationViewer::CModelAnnotationViewer(CModelAnnotation* annotation) : CModelView(annotation) {}

CModelAnnotationViewer::~CModelAnnotationViewer() {
    PublishRemoveModel(this);
}

CModelAnnotation* CModelAnnotationViewer::GetAnnotation() const {
    return dynamic_cast<CModelAnnotation*>(GetDocument());
}

void CModelAnnotationViewer::CloseModel() {
    // The document is closed only while it is also this viewer's parent; a viewer that hangs
    // elsewhere or nowhere takes the base class's way.
    if (CModelAnnotation* annotation = GetAnnotation(); annotation && GetParent() == annotation)
        annotation->CloseModel();
    else
        CModelView::CloseModel();
}

void CModelAnnotationViewer::InsertSnapshot(CPrintItem& item) {
    constexpr int32_t kRowAlignment = 8;
    CModelAnnotation* annotation = GetAnnotation();
    if (!annotation)
        return;
    // Integer division drops the remainder after 7 is added: 637 becomes 644 / 8 * 8 = 640, while
    // 640 stays 640.
    const int32_t width = (item.GetWidth() + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    annotation->InsertBitmap(item, width, item.GetHeight());
}

std::unique_ptr<CMirellPrintObject> CModelAnnotationViewer::CreatePrintObject() {
    CModelAnnotation* annotation = GetAnnotation();
    const SIZE page = annotation ? annotation->GetDrawList().GetPageSize() : SIZE{kPageless, kPageless};
    auto object = std::make_unique<CMirellPrintObjectViewer>(*this);
    // One picture pixel per tenth of a millimetre.
    object->SetImageSize(page.cx, page.cy);
    object->SetPrintSize(page.cx, page.cy);
    return object;
}

bool CModelAnnotationViewer::DrawContents(CDC& dc, const RECT& rect) {
    CModelAnnotation* annotation = GetAnnotation();
    if (!annotation)
        return false;
    // Paper and pasted pictures show no selection marks.
    const bool wasPrinting = dc.IsPrinting();
    // Text boxes also show their macros expanded under this flag, even the selected one.
    dc.SetPrinting(true);
    const int level = dc.SaveDC();
    CDrawList& page = annotation->GetDrawList();
    page.Draw(dc, page.TargetMapping(rect));
    dc.RestoreDC(level);
    dc.SetPrinting(wasPrinting);
    return true;
}
