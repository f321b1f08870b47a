#include "Applications/cytofluorogram/CytofluorogramComputation.h"

#include "Applications/cytofluorogram/CytofluorogramImages.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "platform/classlib/RuntimeClass.h"
#include "render3d/core/CytofluorogramArranger.h"
#include "roi/analyses/ColocalisationMasking.h"
#include "roi/analyses/CytofluorogramTools.h"
#include "roi/analyses/PlaneWalk.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;

// Selection bits of the histogram's entries: a pixel count inside the frequency range, and of those the
// entries inside a region on the diagram.
constexpr BYTE kInFrequencyRange = 4;
constexpr BYTE kInsideMaskRegion = 8;
constexpr uint32_t kStripBins = 256;

CObject* CreateComputation() {
    return new CCytofluorogramComputation;
}

const CRuntimeClass kComputationClass{CCytofluorogramCalculator::kClassName,
                                      int32_t(sizeof(CCytofluorogramComputation)), kNoArchiveSchema,
                                      &CreateComputation, nullptr};
const CRuntimeClassRegistration kRegistration(kComputationClass);

OwnedImage NewSquare(uint32_t side) {
    CNDDimensionSingle x, y;
    x.GetDegreeOfFreedom().SetKind(NDKind::X);
    x.SetSize(side);
    y.GetDegreeOfFreedom().SetKind(NDKind::Y);
    y.SetSize(side);
    return NewImage({x, y}, 3, 8, NDSampleKind::Rgb);
}

OwnedImage NewVector(uint32_t length) {
    CNDDimensionSingle axis;
    axis.GetDegreeOfFreedom().SetKind(NDKind::Intensity);
    axis.SetSize(length);
    return NewImage({axis}, 4, 32, NDSampleKind::Single);
}

// Even-odd rule; outlines of fewer than three points hold nothing.
bool Inside(const std::vector<POINT>& outline, double x, double y) {
    if (outline.size() < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const double xi = outline[i].x, yi = outline[i].y, xj = outline[j].x, yj = outline[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// The selection that the diagrams, the strips and the overlay show.
BYTE ShownSelection(bool masked) {
    return masked ? kInsideMaskRegion : kInFrequencyRange;
}

// Shows another selection of the histogram while it lives.
class CShownSelection {
public:
    CShownSelection(CNDIAPackedHistogram& histogram, BYTE bit)
        : m_histogram(histogram), m_previous(histogram.GetSelectionBit()) {
        m_histogram.SetSelectionBit(bit);
    }
    CShownSelection(const CShownSelection&) = delete;
    CShownSelection& operator=(const CShownSelection&) = delete;
    ~CShownSelection() { m_histogram.SetSelectionBit(m_previous); }

private:
    CNDIAPackedHistogram& m_histogram;
    BYTE m_previous;
};

bool InsideAny(const std::vector<std::vector<POINT>>& outlines, double x, double y) {
    return std::any_of(outlines.begin(), outlines.end(),
                       [&](const std::vector<POINT>& outline) { return Inside(outline, x, y); });
}

} // namespace

CCytofluorogramComputation::CCytofluorogramComputation(uint32_t maxEntries)
    : m_maxEntries(std::max<uint32_t>(maxEntries, 1)) {}
CCytofluorogramComputation::~CCytofluorogramComputation() = default;

void CCytofluorogramComputation::Close() {
    m_setup = SCytofluorogramSetup();
}

void CCytofluorogramComputation::SetUp(const SCytofluorogramSetup& setup) {
    m_setup = setup;
    m_colours3D.reset();
    m_histogram.reset();
    m_leftOut = 0;
    m_frequencies = SCytofluorogramFrequencies();
}

int32_t CCytofluorogramComputation::ChannelCount() const {
    return m_setup.images ? m_setup.images->GetCount() : 0;
}

CNDMultiDimImage* CCytofluorogramComputation::FirstImage() const {
    return ImageAt(m_setup.images, 0);
}

CNDIAPackedHistogram* CCytofluorogramComputation::Histogram() {
    if (m_histogram)
        return m_histogram.get();
    const int32_t channels = ChannelCount();
    CNDMultiDimImage* first = FirstImage();
    if (channels < 1 || channels > 3 || !first)
        return nullptr;
    const int32_t bits = first->GetBitsPerSample();
    if (bits < 1 || bits > 16)
        return nullptr;
    const std::vector<CNDMultiDimImage*> images = Images(*m_setup.images);
    CPlaneWalk walk;
    if (int32_t(images.size()) != channels || !walk.Attach(images, images.size()))
        return nullptr;
    uint64_t pixels = 1;
    for (int32_t i = 0; i < first->GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (first->GetDimension(i, dimension))
            pixels *= std::max<uint64_t>(dimension.GetSize(), 1);
    }
    auto histogram = std::make_unique<CNDIAPackedHistogram>();
    if (!histogram->Allocate(int32_t(std::clamp<uint64_t>(pixels, 1, m_maxEntries)), channels, bits,
                             bits <= 8 ? 1 : 2))
        return nullptr;
    std::vector<SPlaneSamples> planes;
    std::array<uint16_t, CNDIAPackedHistogram::kMaxChannels> tuple{};
    uint64_t leftOut = 0;
    for (int32_t index = 0; index < walk.GetCount(); ++index) {
        if (!walk.Open(index, planes))
            continue;
        for (uint64_t pixel = 0; pixel < planes[0].GetPixelCount(); ++pixel) {
            if (!m_setup.cytofluorogramROIs.empty() &&
                !InsideAny(m_setup.cytofluorogramROIs, double(pixel % planes[0].width),
                           double(pixel / planes[0].width)))
                continue;
            bool shown = true;
            for (int32_t c = 0; c < channels && shown; ++c) {
                const uint32_t value = planes[size_t(c)].Value(pixel);
                tuple[size_t(c)] = uint16_t(value);
                if (size_t(c) < m_setup.grayScaleRanges.size()) {
                    const auto [lower, upper] = m_setup.grayScaleRanges[size_t(c)];
                    shown = int64_t(value) >= lower && int64_t(value) <= upper;
                }
            }
            // A full histogram still counts the tuples it holds.
            if (shown && !histogram->AddSample(tuple.data()))
                ++leftOut;
        }
    }
    planes.clear();
    if (leftOut > 0) {
        CString text;
        text.Format(L"The cytofluorogram holds at most %u different intensity combinations: %llu pixels of "
                    L"further combinations are not counted.",
                    m_maxEntries, static_cast<unsigned long long>(leftOut));
        CLMessageManager::GetInstance()->AddGenericError(text, L"CytofluorogramComputation", __LINE__);
    }
    m_leftOut = leftOut;
    SelectEntries(*histogram);
    m_histogram = std::move(histogram);
    return m_histogram.get();
}

void CCytofluorogramComputation::SelectEntries(CNDIAPackedHistogram& histogram) {
    BYTE* selection = histogram.GetSelection();
    const bool two = histogram.GetChannelCount() >= 2;
    SCytofluorogramFrequencies frequencies;
    for (uint32_t e = 0; e < histogram.GetEntryCount(); ++e) {
        // The frequencies are signed: larger counts stay at their top.
        const auto count = int32_t(std::min<uint32_t>(histogram.GetEntryPixelCount(e), 0x7FFFFFFF));
        frequencies.lower = e == 0 ? count : std::min(frequencies.lower, count);
        frequencies.upper = std::max(frequencies.upper, count);
        if (count < m_setup.frequencyLow || count > m_setup.frequencyHigh) {
            selection[e] = 0;
            continue;
        }
        frequencies.scale = std::max(frequencies.scale, count);
        // On a one-channel diagram a region selects the values across its width.
        const double x = histogram.GetEntryValue(e, 0);
        const double y = two ? histogram.GetEntryValue(e, 1) : 0.0;
        bool inside = m_setup.maskROIs.empty();
        for (const std::vector<POINT>& outline : m_setup.maskROIs) {
            if (two) {
                inside = inside || Inside(outline, x, y);
            } else {
                const auto [low, high] = std::minmax_element(
                    outline.begin(), outline.end(), [](const POINT& a, const POINT& b) { return a.x < b.x; });
                inside = inside || (low != outline.end() && x >= low->x && x <= high->x);
            }
        }
        selection[e] = BYTE(kInFrequencyRange | (inside ? kInsideMaskRegion : 0));
    }
    m_frequencies = frequencies;
    histogram.SetSelectionBit(kInFrequencyRange);
}

uint32_t CCytofluorogramComputation::EffectiveFrequencyScale() const {
    return uint32_t(m_setup.frequencyScale > 0 ? m_setup.frequencyScale : m_frequencies.scale);
}

OwnedImage CCytofluorogramComputation::ColourList() {
    CNDIAPackedHistogram* histogram = Histogram();
    if (!histogram || histogram->GetEntryCount() == 0)
        return nullptr;
    OwnedImage list = NewVector(histogram->GetEntryCount());
    if (!list)
        return nullptr;
    CNDILToolPackedHistogramCLut colouring;
    colouring.histogram = histogram;
    colouring.colourList = list->AsMultiDimImage();
    colouring.channelLUTs = m_setup.luts;
    colouring.colourTable = m_setup.binaryLUT;
    colouring.countLUT = m_setup.frequencyLUT;
    colouring.interpolate = m_setup.smoothing ? 1 : 0;
    colouring.mode = m_setup.colourMode;
    colouring.maxValue = EffectiveFrequencyScale();
    colouring.Execute();
    return list;
}

void CCytofluorogramComputation::Compute3D() {
    // The colour list makes the histogram first.
    m_colours3D = ColourList();
}

SCytofluorogram3D CCytofluorogramComputation::Get3DData() {
    if (!m_histogram || !m_colours3D)
        return {};
    return {m_histogram.get(), m_colours3D->AsMultiDimImage(), EffectiveFrequencyScale()};
}

void CCytofluorogramComputation::ComputeMask() {
    m_mask.reset();
    CNDIAPackedHistogram* histogram = Histogram();
    CNDMultiDimImage* first = FirstImage();
    if (!histogram || !first || m_setup.maskROIs.empty())
        return;
    OwnedImage mask = NewImageLike(*first, 1, 8, NDSampleKind::Single);
    if (!mask)
        return;
    const CShownSelection selected(*histogram, kInsideMaskRegion);
    CNDILToolCFMaskCreator creator;
    creator.channels = m_setup.images;
    creator.mask = mask->AsMultiDimImage();
    creator.histogram = histogram;
    creator.invert = m_setup.maskInverted ? 1 : 0;
    creator.Execute();
    m_mask = std::move(mask);
}

OwnedImage CCytofluorogramComputation::ApplyMask(CNDMultiDimImage& image, CNDAImage* lut, int32_t mode) {
    if (!m_mask)
        return nullptr;
    OwnedImage masked = NewImageLike(image, 3, 8, NDSampleKind::Rgb);
    if (!masked)
        return nullptr;
    CNDILToolCFMasking masking;
    masking.target = masked->AsMultiDimImage();
    masking.source = &image;
    masking.mask = m_mask->AsMultiDimImage();
    masking.lut = lut ? lut->AsMultiDimImage() : nullptr;
    masking.mode = mode;
    masking.Execute();
    return masked;
}

CNDMultiDimImage* CCytofluorogramComputation::GetOverlayImage() {
    m_overlay.reset();
    CNDIAPackedHistogram* histogram = Histogram();
    CNDMultiDimImage* first = FirstImage();
    OwnedImage colours = ColourList();
    if (!histogram || !first || !colours)
        return nullptr;
    OwnedImage overlay = NewImageLike(*first, 3, 8, NDSampleKind::Rgb);
    if (!overlay)
        return nullptr;
    const CShownSelection selected(*histogram, kInsideMaskRegion);
    CNDILToolCFOverlay painter;
    painter.channels = m_setup.images;
    painter.overlay = overlay->AsMultiDimImage();
    painter.histogram = histogram;
    painter.colourList = colours->AsMultiDimImage();
    painter.Execute();
    m_overlay = std::move(overlay);
    return m_overlay->AsMultiDimImage();
}

OwnedImage CCytofluorogramComputation::Make2DTile(int32_t tile, const RECT& tileRect, bool masked) {
    const int32_t side = tileRect.right - tileRect.left;
    CNDIAPackedHistogram* histogram = Histogram();
    OwnedImage colours = ColourList();
    if (side <= 0 || !histogram || !colours)
        return nullptr;
    OwnedImage diagram = NewSquare(uint32_t(side));
    if (!diagram)
        return nullptr;
    CCytofluorogramArranger arranger;
    arranger.m_channelCount = ChannelCount();
    CCytofluorogramChannels record;
    arranger.GetTileChannels(tile, record);
    // Row 0 is the top of the diagram: a y axis that runs upwards is flipped.
    std::array<BYTE, 10> flips{};
    flips[0] = record.flags[0] ? 1 : 0;
    flips[1] = record.flags[1] ? 1 : 0;
    const CShownSelection shown(*histogram, ShownSelection(masked));
    CNDILToolCytofluorogram scatter;
    scatter.histogram = histogram;
    scatter.colourList = colours->AsMultiDimImage();
    scatter.channelMap = record.channels.data();
    scatter.axisFlip = flips.data();
    scatter.maxCount = EffectiveFrequencyScale();
    scatter.SetTargetImage(diagram.get());
    scatter.Execute();
    return diagram;
}

void CCytofluorogramComputation::PrepareElementImages() {
    m_strips.RemoveAll();
    m_elementImages.clear();
    CNDIAPackedHistogram* histogram = Histogram();
    if (!histogram)
        return;
    const int32_t bits = histogram->GetBitsPerValue();
    const uint32_t bins = std::min<uint32_t>(kStripBins, uint32_t(1) << bits);
    const BYTE shown = ShownSelection(!m_setup.maskROIs.empty());
    const BYTE* selection = histogram->GetSelection();
    for (int32_t c = 0; c < histogram->GetChannelCount(); ++c) {
        std::vector<uint64_t> counts(bins, 0);
        for (uint32_t e = 0; e < histogram->GetEntryCount(); ++e)
            if (selection[e] & shown)
                counts[size_t((uint64_t(histogram->GetEntryValue(e, c)) * bins) >> bits)] +=
                    histogram->GetEntryPixelCount(e);
        const uint64_t largest = *std::max_element(counts.begin(), counts.end());
        OwnedImage strip = NewVector(bins);
        if (!strip)
            return;
        Access access(strip->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushSync));
        if (!access)
            return;
        auto* values = reinterpret_cast<uint32_t*>(access->GetMemoryPtr());
        for (uint32_t b = 0; b < bins; ++b)
            values[b] = largest ? uint32_t(counts[b] * 1000 / largest) : 0;
        access.reset();
        m_strips.Add(strip.get());
        m_elementImages.push_back(std::move(strip));
    }
}
