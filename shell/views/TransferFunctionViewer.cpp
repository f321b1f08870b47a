/*
 * Draws 8-bit transfer functions as coloured curves over a grid and keeps the images that hold
 * their samples. The curve list makes its entries on demand, so merely asking for a curve's image,
 * colour or length can append identity ramps to it. SetCurveData then overwrites the samples of
 * such an image in place. Each paint builds a new chart, grid and set of graphs from what the list
 * holds at that moment, and the grid works out its spacings while it is painted.
 */
#include "shell/views/TransferFunctionViewer.h"

#include "foundation/gui/ChartView.h"
#include "foundation/gui/ScaleTransform.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "shell/views/GuardedHandler.h"
#include "viewer/ndtools/NDGraphs.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kCurveLength = 256;
constexpr double kLevelMaximum = 255.0;
// The identity ramps are appended while the index asked for lies below this.
constexpr int32_t kFillLimit = 20;
constexpr COLORREF kGridColour = RGB(150, 150, 150);
constexpr int32_t kGreyPixelFormat = 1;

double Truncate(double value) {
    return std::trunc(value);
}

CQuantity Plain(double value) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, L"");
    return quantity;
}

// The first dimension's stride and size of an 8-bit grey image; false for anything else.
bool FirstDimension(const CNDMultiDimImage* image, uint32_t& stride, uint32_t& size) {
    // Dimension 0 names the kind whose stride and size are read. The format is tested last, so the
    // outputs may already be written when the result is false.
    const CImageAnalyser analyser(image);
    uint32_t kind = 0;
    int32_t format = 0;
    return analyser.GetDimensionDOF(0, kind) && analyser.GetDimensionStrideAndSize(kind, stride, size) &&
           analyser.GetPixelFormatCode(format) && format == kGreyPixelFormat;
}

// White top and left edges, black bottom and right edges, one pixel each.
void DrawRaisedFrame(CDC& dc, const RECT& r) {
    // The white strips stop one pixel short, which leaves the top-right and bottom-left corner
    // pixels to the black edges.
    dc.FillSolidRect(RECT{r.left, r.top, r.right - 1, r.top + 1}, RGB(255, 255, 255));
    dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, RGB(255, 255, 255));
    dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, RGB(0, 0, 0));
    dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, RGB(0, 0, 0));
}

} // namespace

// Finds a rough step first, then rounds it up to a multiple of a power of ten. For 0 to 255 the
// rough step grows from 2 to 10.5 to 19, the unit is 10 and the count Truncate(1.9 + 1) = 2, so
// the lines stand 20 apart.
double ComputeAutoGridStep(double low, double high) {
    if (high < low)
        std::swap(low, high);
    const double range = high - low;
    // An empty range would halve the step to nothing below and take the logarithm of 0.
    if (range <= 0.0)
        return 1.0;
    double step = Truncate(range * 0.1 * 0.1);
    if (step < 1.0)
        step = 1.0;
    while (range / step > 15.0)
        step += range / 30.0;
    if (step < 1e-12)
        step = 1.0;
    // Serves small ranges, where the starting step of 1 is too coarse: for 0 to 1 it halves to
    // 0.125, and the rounding below makes that 0.2.
    while (range / step < 5.0)
        step *= 0.5;
    const double unit = std::pow(10.0, Truncate(std::log10(2.0 * range))) * 0.1;
    double count = Truncate(step / unit + 1.0);
    if (count < 1.0)
        count = 1.0;
    return unit * count;
}

COLORREF GetCurveColor(int32_t index) {
    static constexpr COLORREF kColours[] = {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0),
                                            RGB(255, 255, 255)};
    // The remainder of a negative index is negative in C++, so 5 is added before the second
    // modulo: -1 gives 4, white.
    return kColours[((index % 5) + 5) % 5];
}

std::unique_ptr<CNDMultiDimImage> CreateIdentityRampImage() {
    auto image = std::make_unique<CNDMultiDimImage>();
    CNDImageDescription* description = image->GetDescription();
    description->SetBitsPerSample(8);
    description->SetBytesPerSample(1);
    description->GetSampleDescription().SetRange(CQuantityRange(Plain(0), Plain(kLevelMaximum)));
    CNDDimensionSingle x;
    x.GetDegreeOfFreedom().SetKind(NDKind::X);
    x.SetSize(kCurveLength);
    x.SetOriginAndLength(Plain(0), Plain(kCurveLength));
    image->AddDimension(x, 0);
    if (!image->CreateData())
        return nullptr;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access)
        return nullptr;
    auto* samples = static_cast<uint8_t*>(access->GetMemoryPtr());
    // Bounded by the store's size as well, so a smaller block is not overrun.
    for (uint32_t i = 0; i < kCurveLength && i < access->GetSize(); ++i)
        samples[i] = uint8_t(i);
    return image;
}

void CLAutoGrid::Paint(CDC& dc) {
    // The ranges are read at paint time, so they may be set after the grid has joined the chart.
    // Without a transform the earlier spacings stay.
    if (const CLScaleTransform* transform = GetTransform()) {
        SetXSpacing(ComputeAutoGridStep(transform->m_xMin, transform->m_xMax));
        SetYSpacing(ComputeAutoGridStep(transform->m_yMin, transform->m_yMax));
    }
    CLGrGrid::Paint(dc);
}

CTransFuncImageList::~CTransFuncImageList() {
    RemoveAll();
}

CTransFuncImageList::SEntry* CTransFuncImageList::GetEntry(int32_t index) {
    if (index < 0 || index > GetCount())
        return nullptr;
    // The list grows only from its end: on an empty list index 0 creates two entries, while index
    // 3 is refused above. Index 19 fills it to 21 entries, so index 20 is found without filling
    // and 21 yields null. Appending to a deque leaves entry pointers handed out earlier valid.
    if (index + 1 <= kFillLimit)
        while (GetCount() < index + 2) {
            const int32_t position = GetCount();
            m_entries.push_back(SEntry{GetCurveColor(position), CreateIdentityRampImage()});
        }
    return index < GetCount() ? &m_entries[size_t(index)] : nullptr;
}

COLORREF CTransFuncImageList::GetColor(int32_t index) {
    const SEntry* entry = GetEntry(index);
    return entry ? entry->colour : 0;
}

void CTransFuncImageList::SetColor(int32_t index, COLORREF colour) {
    if (SEntry* entry = GetEntry(index))
        entry->colour = colour;
}

CNDMultiDimImage* CTransFuncImageList::GetImage(int32_t index) {
    const SEntry* entry = GetEntry(index);
    return entry ? entry->image.get() : nullptr;
}

void CTransFuncImageList::RemoveAll() {
    m_entries.clear();
}

uint32_t CTransferFunctionViewer::GetCurveLength(int32_t index, uint32_t* stride) {
    uint32_t step = 0, size = 0;
    if (!FirstDimension(m_curves.GetImage(index), step, size))
        return 0;
    if (stride)
        *stride = step;
    return size;
}

void CTransferFunctionViewer::SetCurveData(int32_t index, const CNDMultiDimImage* source) {
    CNDMultiDimImage* curve = m_curves.GetImage(index);
    const CImageAnalyser analyser(source);
    if (!curve || !analyser.IsImageValid() || source->GetDescription()->GetBitsPerSample() != 8)
        return;
    uint32_t sourceStride = 0, count = 0, curveStride = 0;
    // Unequal lengths leave the curve as it was; nothing is resampled.
    if (!FirstDimension(source, sourceStride, count) || GetCurveLength(index, &curveStride) != count)
        return;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> from(source->GetDataPointer(KetraVessamo::VeskFlushSync));
    VeskHeld<KetraVessamo::CVeskMemoryAccess> to(curve->GetDataPointer(KetraVessamo::VeskFlushSync));
    // The last sample's offset must lie inside both blocks: 256 samples at stride 1 need offset
    // 255. The product is formed in 64 bits so that a large stride cannot wrap.
    if (!from || !to || uint64_t(count - 1) * sourceStride >= from->GetSize() ||
        uint64_t(count - 1) * curveStride >= to->GetSize())
        return;
    const auto* in = static_cast<const uint8_t*>(from->GetMemoryPtr());
    auto* out = static_cast<uint8_t*>(to->GetMemoryPtr());
    for (uint32_t i = 0; i < count; ++i)
        out[size_t(i) * curveStride] = in[size_t(i) * sourceStride];
}

void CTransferFunctionViewer::paintEvent(QPaintEvent*) {
    Guarded([this] {
        CDC dc(static_cast<QPaintDevice&>(*this));
        const RECT client{0, 0, width(), height()};
        CLScaleTransform transform;
        CLChartView chart;
        CLAutoGrid grid;
        chart.SetBackgroundColor(RGB(255, 255, 255));
        chart.SetScaleTransform(&transform);
        grid.SetColor(kGridColour);
        // Owns the graphs until the chart, which is given plain pointers, has drawn them.
        std::vector<std::unique_ptr<CNDGraph>> graphs;
        for (int32_t i = 0; i < m_curveCount; ++i) {
            graphs.push_back(
                std::make_unique<CNDGraph>(m_curves.GetImage(i), m_curves.GetColor(i), false, false));
            chart.AddObject(graphs.back().get(), this);
        }
        chart.AddObject(&grid, this);
        transform.SetRanges(0, kLevelMaximum, 0, kLevelMaximum);
        transform.SetRect(client, false);
        chart.DrawClient(*this, dc);
        DrawRaisedFrame(dc, client);
    });
}
