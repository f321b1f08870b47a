// What the image window shows, turned into new images of its experiment or into print items.

#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"

#include <QPainter>

namespace {

// Width and height of a viewer print item while the panes cover no area, so that the item still
// has a size.
constexpr int32_t kNoContextSize = 100;

} // namespace

// Draws the whole pane set into a picture in memory, then cuts the current pane's inner rectangle
// out of it and scales that to area. On false nothing has been drawn into dc.
bool CModelImageViewer::DrawCurrentPaneForPrint(CDC& dc, const RECT& area) {
    CMIVPane* pane = GetCurrentPane();
    const RECT& set = m_context.GetPaneSetRect();
    if (!pane || IsRectEmpty(set))
        return false;
    // A new QImage holds undefined pixels, so it is filled with white first; whatever Draw leaves
    // out then prints white.
    QImage panes(set.right - set.left, set.bottom - set.top, QImage::Format_RGB32);
    panes.fill(Qt::white);
    {
        // The inner scope ends this device context before the picture is read as the source below.
        CDC panesDC(panes);
        if (!Draw(HWND{}, panesDC, set))
            return false;
    }
    const RECT inner = pane->GetInnerRect();
    // The picture's origin is the corner of the pane set, so the pane's rectangle is shifted by
    // it: with set.left 100 and inner.left 130, the source starts at column 30.
    dc.Painter().drawImage(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top), panes,
                           QRect(inner.left - set.left, inner.top - set.top, inner.right - inner.left,
                                 inner.bottom - inner.top));
    return true;
}

bool CModelImageViewer::PrintCurrentPane(CDC& dc, const RECT& area) {
    if (!GetCurrentPane() || IsRectEmpty(area))
        return false;
    PrepareRendering();
    {
        // The drawing lock is taken before the context's lock. Code that holds both has to keep
        // this order, or two threads could wait for each other.
        const std::lock_guard drawing(m_drawingLock);
        const std::lock_guard panes(m_context);
        // The pane is asked for again because the check at the top ran without the locks. If it
        // has gone by now, nothing is drawn and the result is still true.
        if (CMIVPane* pane = GetCurrentPane())
            pane->DrawInto(dc, area);
    }
    InvalidateWindow(false);
    UpdateGUI();
    return true;
}

// Null when there is no current pane or its inner rectangle is empty; RememberSnapShot counts on
// that.
std::unique_ptr<CPrintItem> CModelImageViewer::CreatePanePrintItem() {
    const CMIVPane* pane = GetCurrentPane();
    const RECT inner = pane ? pane->GetInnerRect() : RECT{};
    if (IsRectEmpty(inner))
        return nullptr;
    auto item = std::make_unique<CPrintItem>(std::make_unique<CMirellPrintObjectPane>(*this));
    item->SetSize(inner.right - inner.left, inner.bottom - inner.top);
    return item;
}

std::unique_ptr<CPrintItem> CModelImageViewer::CreateViewerPrintItem() {
    auto item = std::make_unique<CPrintItem>(std::make_unique<CMirellPrintObjectViewer>(*this));
    const RECT inner = m_context.GetPaneSetInnerRect();
    if (IsRectEmpty(inner))
        item->SetSize(kNoContextSize, kNoContextSize);
    else
        item->SetSize(inner.right - inner.left, inner.bottom - inner.top);
    return item;
}

// The snapshot is rendered only if there is an experiment to take it. False means that no image
// was added.
bool CModelImageViewer::RememberPrintItem(CPrintItem& item, const wchar_t* base, const wchar_t* comment) {
    CModelExperiment* experiment = GetExperiment();
    std::unique_ptr<CNDMultiDimImage> image =
        experiment ? item.GetPrintObject().CreateSnapshotImage() : nullptr;
    if (!image)
        return false;
    // The name is chosen and set before the image joins the experiment, which thus receives it
    // under its final name.
    image->SetNameAndComment(GetUniqueImageName(base), comment);
    // release() hands the image over; from here on the experiment holds it.
    experiment->AddImage(image.release(), 0);
    UpdateGUI();
    return true;
}

bool CModelImageViewer::RememberSnapShot(bool pane) {
    PrepareRendering();
    std::unique_ptr<CPrintItem> item = pane ? CreatePanePrintItem() : CreateViewerPrintItem();
    // Only the single pane can lack an item. That counts as success, though no image is added.
    if (!item) {
        UpdateGUI();
        return true;
    }
    return RememberPrintItem(*item, L"Snapshot",
                             pane ? L"Snapshot of single pane" : L"Snapshot of all panes");
}

// Without a quantification view there is nothing to copy and the result is true; a view that
// yields no print item gives false.
bool CModelImageViewer::RememberChartSnapShot() {
    if (!m_quantificationView) {
        UpdateGUI();
        return true;
    }
    PrepareRendering();
    std::unique_ptr<CPrintItem> item = m_quantificationView->CreatePrintItem();
    return item && RememberPrintItem(*item, L"Chart", L"Snapshot of all panes");
}

bool CModelImageViewer::RememberActivePaneImage() {
    CModelExperiment* experiment = GetExperiment();
    CNDAImage* shown = GetImage();
    PrepareRendering();
    CMIVStrategy* strategy = m_strategies.GetStrategy(m_state, m_context);
    OwnedImage copy = strategy && experiment && shown
                          ? strategy->CopyToNewImage(GetUniqueImageName(shown->GetName()))
                          : nullptr;
    // Noted now because release() empties the holder, and a later test would report failure after
    // a successful copy.
    const bool copied = copy != nullptr;
    if (copy) {
        // The experiment keeps the copy from now on.
        experiment->AddImage(copy.get(), 0);
        // The holder lets go only after this call, so the pointer can still be used through it
        // once the image has been added.
        copy->UnlockVirtual(0);
        copy.release();
    }
    // Runs whether or not the copy was made.
    ReleaseImageMemoryIfLow();
    UpdateGUI();
    return copied;
}
