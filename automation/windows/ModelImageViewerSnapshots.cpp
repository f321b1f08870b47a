// What the image window shows, turned into new images of its experiment or into print items.

#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"

#include <QPainter>

namespace {

constexpr int32_t kRgbBytes = 3;
constexpr int32_t kNoContextSize = 100;

CNDDimensionSingle Axis(uint32_t kind, int32_t size) {
    CNDDimensionSingle axis;
    axis.SetDegreeOfFreedom(CNDDegreeOfFreedom(kind));
    axis.SetSize(uint32_t(size));
    return axis;
}

// The picture as a new image of the store: x and y, red, green and blue bytes per pixel.
std::unique_ptr<CNDMultiDimImage> ImageOfPicture(const QImage& picture) {
    auto image = std::make_unique<CNDMultiDimImage>();
    image->AddDimension(Axis(NDKind::X, picture.width()), 0);
    image->AddDimension(Axis(NDKind::Y, picture.height()), 0);
    CNDImageDescription& description = *image->GetDescription();
    description.SetBytesPerSample(kRgbBytes);
    description.SetBitsPerSample(8);
    description.GetSampleDescription().SetKind(NDSampleKind::Rgb);
    if (!image->CreateData())
        return nullptr;
    KetraVessamo::CVeskMemoryAccess* access = image->GetDataPointer(KetraVessamo::VeskFlushSync);
    if (!access)
        return nullptr;
    BYTE* samples = access->GetMemoryPtr();
    const uint64_t size = access->GetSize();
    uint64_t at = 0;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width() && at + kRgbBytes <= size; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            samples[at++] = BYTE(qRed(pixel));
            samples[at++] = BYTE(qGreen(pixel));
            samples[at++] = BYTE(qBlue(pixel));
        }
    access->Release();
    return image;
}

} // namespace

bool CModelImageViewer::DrawCurrentPaneForPrint(CDC& dc, const RECT& area) {
    CMIVPane* pane = GetCurrentPane();
    const RECT& set = m_context.GetPaneSetRect();
    if (!pane || set.right <= set.left || set.bottom <= set.top)
        return false;
    QImage panes(set.right - set.left, set.bottom - set.top, QImage::Format_RGB32);
    panes.fill(Qt::white);
    {
        CDC panesDC(panes);
        if (!Draw(HWND{}, panesDC, set))
            return false;
    }
    const RECT inner = pane->GetInnerRect();
    dc.Painter().drawImage(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top), panes,
                           QRect(inner.left - set.left, inner.top - set.top, inner.right - inner.left,
                                 inner.bottom - inner.top));
    return true;
}

std::unique_ptr<CPrintItem> CModelImageViewer::CreatePanePrintItem() {
    const CMIVPane* pane = GetCurrentPane();
    if (!pane)
        return nullptr;
    auto item = std::make_unique<CPrintItem>(std::make_unique<CMirellPrintObjectPane>(*this));
    const RECT inner = pane->GetInnerRect();
    item->SetSize(inner.right - inner.left, inner.bottom - inner.top);
    return item;
}

std::unique_ptr<CPrintItem> CModelImageViewer::CreateViewerPrintItem() {
    auto item = std::make_unique<CPrintItem>(std::make_unique<CMirellPrintObjectViewer>(*this));
    const RECT inner = m_context.GetPaneSetInnerRect();
    if (inner.right > inner.left && inner.bottom > inner.top)
        item->SetSize(inner.right - inner.left, inner.bottom - inner.top);
    else
        item->SetSize(kNoContextSize, kNoContextSize);
    return item;
}

bool CModelImageViewer::RememberPrintItem(CPrintItem& item, const wchar_t* base, const wchar_t* comment) {
    CModelExperiment* experiment = GetExperiment();
    const QImage picture = item.RenderToImage();
    std::unique_ptr<CNDMultiDimImage> image =
        picture.isNull() || !experiment ? nullptr : ImageOfPicture(picture);
    if (!image)
        return false;
    image->SetNameAndComment(GetUniqueImageName(base), comment);
    experiment->AddImage(image.release(), 0);
    UpdateGUI();
    return true;
}

bool CModelImageViewer::RememberSnapShot(bool pane) {
    PrepareRendering();
    std::unique_ptr<CPrintItem> item = pane ? CreatePanePrintItem() : CreateViewerPrintItem();
    if (!item) {
        UpdateGUI();
        return true;
    }
    return RememberPrintItem(*item, L"Snapshot",
                             pane ? L"Snapshot of single pane" : L"Snapshot of all panes");
}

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
    const bool copied = copy != nullptr;
    if (copy) {
        // The experiment keeps the copy from now on.
        experiment->AddImage(copy.get(), 0);
        copy->UnlockVirtual(0);
        copy.release();
    }
    ReleaseImageMemoryIfLow();
    UpdateGUI();
    return copied;
}
