/*
 * Turns a set-up of one to three images into diagrams, strips, an overlay and a mask by way of a
 * cytofluorogram record. SetUp lends its inputs to the record; the getters then ask the record for
 * histogram, subsets, colours and mask, and the record calls back into CWindowTools when a
 * histogram or subset has to be built. SetUp therefore comes before any computing, Compute3D
 * before Get3DData, and ComputeMask before ApplyMask. The record may belong to the holder and
 * outlive this object, so the borrowed pointers are taken out again on Close, on the next SetUp
 * and on destruction.
 */
#include "Applications/cytofluorogram/CytofluorogramComputation.h"

#include "Applications/cytofluorogram/CytofluorogramImages.h"
#include "Applications/cytofluorogram/CytofluorogramToolSet.h"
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
#include "roi/core/PSRepContour.h"

#include <algorithm>
#include <array>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;

constexpr uint32_t kStripBins = 256;

// Factory for the runtime class entry below; instances made this way get the default bound of 2^21
// entries.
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

// One 32-bit sample per element, which PrepareElementImages fills through a uint32_t pointer.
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
        // The first test is true only when the edge's ends lie on different sides of y, so the
        // division never meets yj == yi. A vertex exactly at y counts as below, so two edges
        // meeting there are not both counted by mistake. For the square (0,0) to (4,4), the point
        // (2,2) crosses only the edge at x = 4 and is inside; points at x = 0 or y = 0 belong to
        // the square, those at x = 4 or y = 4 do not.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool InsideAny(const std::vector<std::vector<POINT>>& outlines, double x, double y) {
    return std::any_of(outlines.begin(), outlines.end(),
                       [&](const std::vector<POINT>& outline) { return Inside(outline, x, y); });
}

} // namespace

// The record's tools for an image window: the histogram counts the pixels inside the set-up's outlines in
// the image, within the entry bound, and a region on the diagram selects the entries the way the diagram
// shows them (across its width on a one-channel diagram, over the first two channels otherwise).
class CCytofluorogramComputation::CWindowTools : public CCytofluorogramToolSet {
public:
    explicit CWindowTools(CCytofluorogramComputation& owner) : m_owner(owner) {}

    // Ignores the region argument and tests pixels against the set-up's own outlines; the record's
    // region serves to tell the cache keys apart. Returns null for images it cannot count, which
    // leaves the record without a histogram.
    std::unique_ptr<CNDIAPackedHistogram> CreatePackedHistogram(CNDImageCollection& source,
                                                                CPointSets* /*region*/) override {
        const std::vector<CNDMultiDimImage*> images = Images(source);
        CNDMultiDimImage* first = images.empty() ? nullptr : images[0];
        const auto channels = int32_t(images.size());
        if (channels < 1 || channels > 3 || !first || channels != source.GetCount())
            return nullptr;
        // More than 16 bits are refused because a tuple holds its samples as uint16_t.
        const int32_t bits = first->GetBitsPerSample();
        CPlaneWalk walk;
        if (bits < 1 || bits > 16 || !walk.Attach(images, images.size()))
            return nullptr;
        // There can be no more distinct tuples than pixels, so a small image needs less room than
        // the bound: 512 x 512 pixels allocate 262144 entries instead of 2097152. An axis of size
        // 0 counts as 1 to keep the product from vanishing.
        uint64_t pixels = 1;
        for (int32_t i = 0; i < first->GetDimensionCount(); ++i) {
            CNDDimensionSingle dimension;
            if (first->GetDimension(i, dimension))
                pixels *= std::max<uint64_t>(dimension.GetSize(), 1);
        }
        const uint32_t maxEntries = m_owner.m_maxEntries;
        auto histogram = std::make_unique<CNDIAPackedHistogram>();
        if (!histogram->Allocate(int32_t(std::clamp<uint64_t>(pixels, 1, maxEntries)), channels, bits,
                                 bits <= 8 ? 1 : 2))
            return nullptr;
        const std::vector<std::vector<POINT>>& regions = m_owner.m_setup.cytofluorogramROIs;
        std::vector<SPlaneSamples> planes;
        std::array<uint16_t, CNDIAPackedHistogram::kMaxChannels> tuple{};
        uint64_t leftOut = 0;
        for (int32_t index = 0; index < walk.GetCount(); ++index) {
            if (!walk.Open(index, planes))
                continue;
            for (uint64_t pixel = 0; pixel < planes[0].GetPixelCount(); ++pixel) {
                // The running pixel number gives column and row: in a plane 512 wide, pixel 1030
                // is x = 6, y = 2. The outlines apply alike to every plane of the walk, and a
                // pixel outside them is not counted as left out.
                if (!regions.empty() &&
                    !InsideAny(regions, double(pixel % planes[0].width), double(pixel / planes[0].width)))
                    continue;
                for (int32_t c = 0; c < channels; ++c)
                    tuple[size_t(c)] = uint16_t(planes[size_t(c)].Value(pixel));
                // A full histogram still counts the tuples it holds.
                if (!histogram->AddSample(tuple.data()))
                    ++leftOut;
            }
        }
        planes.clear();
        if (leftOut > 0) {
            CString text;
            text.Format(L"The cytofluorogram holds at most %u different intensity combinations: %llu pixels "
                        L"of further combinations are not counted.",
                        maxEntries, static_cast<unsigned long long>(leftOut));
            CLMessageManager::GetInstance()->AddGenericError(text, L"CytofluorogramComputation", __LINE__);
        }
        m_owner.m_leftOut = leftOut;
        return histogram;
    }

    // Filters without shapes go to the base class. With shapes, the base class first makes a
    // subset with an empty filter, and the mark is then taken off each entry outside the outlines.
    // The filter's shapes act only as a switch: the geometry comes from the set-up's mask
    // outlines.
    std::unique_ptr<CNDIAPackedHistogram> CreateSubset(CNDIAPackedHistogram& parent, BYTE mark,
                                                       const SFilter& filter) override {
        if (!filter.shapes)
            return CCytofluorogramToolSet::CreateSubset(parent, mark, filter);
        std::unique_ptr<CNDIAPackedHistogram> subset = CCytofluorogramToolSet::CreateSubset(parent, mark, {});
        if (!subset)
            return nullptr;
        const std::vector<std::vector<POINT>>& outlines = m_owner.m_setup.maskROIs;
        const bool two = subset->GetChannelCount() >= 2;
        BYTE* selection = subset->GetSelection();
        uint32_t kept = 0;
        for (uint32_t e = 0; e < subset->GetEntryCount(); ++e) {
            if (!(selection[e] & mark))
                continue;
            // An entry's channel values are its coordinates on the diagram, so the outlines must
            // be in intensity units, not in image pixels.
            const double x = subset->GetEntryValue(e, 0);
            const double y = two ? subset->GetEntryValue(e, 1) : 0.0;
            const bool inside = std::any_of(outlines.begin(), outlines.end(), [&](const auto& outline) {
                return two ? Inside(outline, x, y) : AcrossWidth(outline, x);
            });
            if (inside)
                ++kept;
            else
                selection[e] &= BYTE(~mark);
        }
        // The marks were changed behind the subset's back, so its selected count is set anew and
        // statistics drawn from the earlier selection are dropped.
        subset->SetSelectedCount(kept);
        subset->ResetCountStatistics();
        return subset;
    }

private:
    // Reduces an outline to its closed x interval and ignores y: corners at x = 10, 40 and 25
    // accept 10 through 40. An empty outline gives end iterators, which must be ruled out before
    // they are dereferenced.
    static bool AcrossWidth(const std::vector<POINT>& outline, double x) {
        const auto [low, high] = std::minmax_element(
            outline.begin(), outline.end(), [](const POINT& a, const POINT& b) { return a.x < b.x; });
        return low != outline.end() && x >= low->x && x <= high->x;
    }

    // The owner holds this tool set in m_tools, so the reference lives long enough. The set-up is
    // read at each call, so one tool set serves all later set-ups.
    CCytofluorogramComputation& m_owner;
};

// The bound is at least 1, because std::clamp in CreatePackedHistogram needs its upper limit not
// to be below its lower limit of 1.
CCytofluorogramComputation::CCytofluorogramComputation(uint32_t maxEntries)
    : m_maxEntries(std::max<uint32_t>(maxEntries, 1)), m_tools(std::make_unique<CWindowTools>(*this)) {}

// A record of the holder's may live on and must not keep pointers to m_region, m_shapes and
// m_tools, which end here.
CCytofluorogramComputation::~CCytofluorogramComputation() {
    ForgetRecordInputs();
}

// The inputs are withdrawn first, because Record() finds the holder's record through m_setup.
// m_maskRecord stays set, so HasMask and ApplyMask still work afterwards.
void CCytofluorogramComputation::Close() {
    ForgetRecordInputs();
    m_setup = SCytofluorogramSetup();
}

// The former record is cleared while m_setup still names it; the new set-up is stored before
// FillRecord, which reads it. Frequencies and the 3D state belong to the former set-up and start
// afresh, while histograms are not computed until something asks for them.
void CCytofluorogramComputation::SetUp(const SCytofluorogramSetup& setup) {
    ForgetRecordInputs();
    m_setup = setup;
    m_has3D = false;
    m_frequencies = SCytofluorogramFrequencies();
    FillRecord();
}

namespace {

// The outlines as closed polygons of the record's point sets.
void OutlinesInto(const std::vector<std::vector<POINT>>& outlines, CPointSets& sets) {
    // Emptied first, so that a repeated set-up does not pile up outlines.
    sets.DeleteAll();
    for (const std::vector<POINT>& outline : outlines) {
        auto contour = MakeRepresentation<CPSRepContour2D>(false);
        for (size_t i = 0; i < outline.size(); ++i) {
            const double point[2] = {double(outline[i].x), double(outline[i].y)};
            contour->AddVertexImage(point);
            // The modulo closes the polygon: three points give the segments 0-1, 1-2 and 2-0.
            // Except for the closing one, a segment names a vertex that the next pass adds.
            const int32_t segment[2] = {int32_t(i), int32_t((i + 1) % outline.size())};
            contour->AddSegment(segment, 2);
        }
        sets.AddTail(new CPointSet(std::move(contour)));
    }
}

// Saturates instead of wrapping: -5 becomes 0, and 2^32 becomes 0xFFFFFFFF.
uint32_t Unsigned(int64_t value) {
    return uint32_t(std::clamp<int64_t>(value, 0, 0xFFFFFFFF));
}

} // namespace

// Lends the set-up to the record as plain pointers, so images, tables and point sets must stay
// alive until ForgetRecordInputs. Nothing is computed here; the record notices changed inputs by
// their keys at the next fetch.
void CCytofluorogramComputation::FillRecord() {
    SCytofluorogramData& record = Record();
    OutlinesInto(m_setup.cytofluorogramROIs, m_region);
    OutlinesInto(m_setup.maskROIs, m_shapes);
    record.source = m_setup.images;
    // An empty set is passed as null, the record's sign for no region or no shapes.
    record.region = m_region.GetCount() > 0 ? &m_region : nullptr;
    record.shapes = m_shapes.GetCount() > 0 ? &m_shapes : nullptr;
    record.colourTableA = m_setup.luts;
    record.colourTableB = m_setup.binaryLUT;
    record.colourTableC = m_setup.frequencyLUT;
    record.colourParameter = Unsigned(m_setup.colourMode);
    record.colourFlag = m_setup.smoothing;
    // Zero or a negative scale becomes 0, which makes the record use the scale it computes itself.
    record.frequencyOverride = Unsigned(m_setup.frequencyScale);
    record.maskFlag = m_setup.maskInverted;
    // A channel without a range of its own gets the whole unsigned range, so it rejects no entry.
    for (size_t c = 0; c < record.channelRanges.size(); ++c)
        record.channelRanges[c] =
            c < m_setup.grayScaleRanges.size()
                ? SCytofluorogramData::SRange{Unsigned(m_setup.grayScaleRanges[c].first),
                                              Unsigned(m_setup.grayScaleRanges[c].second)}
                : SCytofluorogramData::SRange{0, 0xFFFFFFFF};
    record.secondRange = {Unsigned(m_setup.frequencyLow), Unsigned(m_setup.frequencyHigh)};
    record.tools = m_tools.get();
}

void CCytofluorogramComputation::ForgetRecordInputs() {
    // A set-up with neither images nor a record touched at most m_ownRecord, which nobody else
    // reads.
    if (!m_setup.images && !m_setup.record)
        return;
    // The record keeps its objects; its borrowed inputs go with the set-up.
    SCytofluorogramData& record = Record();
    record.source = nullptr;
    record.region = nullptr;
    record.shapes = nullptr;
    record.colourTableA = record.colourTableB = record.colourTableC = nullptr;
    record.tools = nullptr;
}

// Fetching the range subset also brings the packed histogram below it up to date. The frequencies
// are renewed on each call, and fall back to their defaults when there is no subset.
CNDIAPackedHistogram* CCytofluorogramComputation::Histogram() {
    if (!m_setup.images)
        return nullptr;
    CNDIAPackedHistogram* ranged = Record().GetRangeSubset(true);
    KeepFrequencies();
    return ranged;
}

// Takes the smallest and largest pixel count among the entries inside the grey-scale ranges,
// before the frequency range applies, so the limits do not shrink with the range the user picks.
void CCytofluorogramComputation::KeepFrequencies() {
    SCytofluorogramData& record = Record();
    CNDIAPackedHistogram* ranged = record.GetCache().GetRangeSubset();
    SCytofluorogramFrequencies frequencies;
    bool first = true;
    for (uint32_t e = 0; ranged && e < ranged->GetEntryCount(); ++e) {
        if (!ranged->IsSelected(e))
            continue;
        // The frequencies are signed: larger counts stay at their top.
        const auto count = int32_t(std::min<uint32_t>(ranged->GetEntryPixelCount(e), 0x7FFFFFFF));
        // The first selected entry sets the lower limit, since a start at 0 would never be
        // undercut: counts 5, 2 and 9 give 2 and 9.
        frequencies.lower = first ? count : std::min(frequencies.lower, count);
        frequencies.upper = std::max(frequencies.upper, count);
        first = false;
    }
    // This is the computed scale even when the set-up overrides it. The call also brings the
    // second range subset up to date, from which the scale is derived.
    if (ranged)
        frequencies.scale = int32_t(std::min<uint32_t>(record.GetFrequencyScale(true), 0x7FFFFFFF));
    m_frequencies = frequencies;
}

// Histogram() runs first, so each fetch also renews the frequencies. Masked without outlines falls
// back to the frequency range, because the record's shape subset selects nothing when it has no
// shapes.
CNDIAPackedHistogram* CCytofluorogramComputation::ShownEntries(bool masked) {
    if (!Histogram())
        return nullptr;
    return masked && !m_setup.maskROIs.empty() ? Record().GetShapeSubset(true)
                                               : Record().GetSecondRangeSubset(true);
}

CNDMultiDimImage* CCytofluorogramComputation::Colours() {
    CNDAImage* table = m_setup.images ? Record().GetColourTable(true) : nullptr;
    return table ? table->AsMultiDimImage() : nullptr;
}

// Fills the record's cache for Get3DData, which only reads it.
void CCytofluorogramComputation::Compute3D() {
    m_has3D = ShownEntries(false) && Colours();
}

// Computes nothing and checks the cache again, since the record may have changed after Compute3D.
// The entries and colours returned still belong to the record's cache.
SCytofluorogram3D CCytofluorogramComputation::Get3DData() {
    if (!m_has3D)
        return {};
    SCytofluorogramData& record = Record();
    CNDAImage* colours = record.GetCache().GetColourTable();
    CNDIAPackedHistogram* entries = record.GetCache().GetSecondRangeSubset();
    if (!entries || !colours || !colours->AsMultiDimImage())
        return {};
    return {entries, colours->AsMultiDimImage(), record.GetEffectiveFrequencyScale(false)};
}

// The mask record is cleared first, so an early return leaves HasMask false.
void CCytofluorogramComputation::ComputeMask() {
    m_maskRecord = nullptr;
    if (!Histogram())
        return;
    SCytofluorogramData& record = Record();
    // The mask is fetched before the outlines are checked, so the record gets its mask image even
    // when there is no outline and nothing to show.
    if (record.GetMaskImage(true) && !m_setup.maskROIs.empty())
        m_maskRecord = &record;
}

bool CCytofluorogramComputation::HasMask() const {
    return m_maskRecord && m_maskRecord->GetCache().GetMaskImage();
}

// Goes through m_maskRecord and not Record(), because the set-up may already be closed by the mask
// stage.
OwnedImage CCytofluorogramComputation::ApplyMask(CNDMultiDimImage& image, CNDAImage* lut, int32_t mode) {
    if (!HasMask())
        return nullptr;
    return SCytofluorogramData::CreateMaskedImage(&image, m_maskRecord->GetCache().GetMaskImage(), mode, lut);
}

// The image stays owned by this object, and the next call destroys it, even one that then returns
// null. With outlines on the diagram only the entries inside them are painted.
CNDMultiDimImage* CCytofluorogramComputation::GetOverlayImage() {
    m_overlay.reset();
    CNDIAPackedHistogram* entries = ShownEntries(true);
    CNDMultiDimImage* colours = Colours();
    CNDMultiDimImage* first = ImageAt(m_setup.images, 0);
    if (!entries || !colours || !first)
        return nullptr;
    OwnedImage overlay = NewImageLike(*first, 3, 8, NDSampleKind::Rgb);
    if (!overlay)
        return nullptr;
    CNDILToolCFOverlay painter;
    painter.channels = m_setup.images;
    painter.overlay = overlay->AsMultiDimImage();
    painter.histogram = entries;
    painter.colourList = colours;
    painter.Execute();
    m_overlay = std::move(overlay);
    return m_overlay->AsMultiDimImage();
}

// Uses only the width of the rectangle, since a diagram is square. The arranger turns the tile
// number into the channels for the two axes, depending on how many images there are.
OwnedImage CCytofluorogramComputation::Make2DTile(int32_t tile, const RECT& tileRect, bool masked) {
    const int32_t side = tileRect.right - tileRect.left;
    CNDIAPackedHistogram* entries = ShownEntries(masked);
    CNDMultiDimImage* colours = Colours();
    if (side <= 0 || !entries || !colours)
        return nullptr;
    OwnedImage diagram = NewSquare(uint32_t(side));
    if (!diagram)
        return nullptr;
    CCytofluorogramArranger arranger;
    arranger.m_channelCount = m_setup.images->GetCount();
    CCytofluorogramChannels record;
    arranger.GetTileChannels(tile, record);
    // Row 0 is the top of the diagram: a y axis that runs upwards is flipped.
    std::array<BYTE, 10> flips{};
    flips[0] = record.flags[0] ? 1 : 0;
    flips[1] = record.flags[1] ? 1 : 0;
    CNDILToolCytofluorogram scatter;
    scatter.histogram = entries;
    scatter.colourList = colours;
    scatter.channelMap = record.channels.data();
    scatter.axisFlip = flips.data();
    // No update is needed: Colours() above has already refreshed the scale while building the
    // table's key.
    scatter.maxCount = Record().GetEffectiveFrequencyScale(false);
    scatter.SetTargetImage(diagram.get());
    scatter.Execute();
    return diagram;
}

void CCytofluorogramComputation::PrepareElementImages() {
    // The collection holds plain pointers to the strips, so it is emptied before their owners are
    // destroyed.
    m_strips.RemoveAll();
    m_elementImages.clear();
    CNDIAPackedHistogram* histogram = ShownEntries(true);
    if (!histogram)
        return;
    const int32_t bits = histogram->GetBitsPerValue();
    // Shallow images get one bin per value: 6 bits give 64 bins, while 8 bits and more give 256.
    const uint32_t bins = std::min<uint32_t>(kStripBins, uint32_t(1) << bits);
    for (int32_t c = 0; c < histogram->GetChannelCount(); ++c) {
        std::vector<uint64_t> counts(bins, 0);
        // Each selected entry adds its pixel count, not 1, to the bin of its value. With 12 bits
        // and 256 bins, value 1000 falls into bin 1000 * 256 >> 12 = 62 and the top value 4095
        // into bin 255, so the index stays below the bin count.
        for (uint32_t e = 0; e < histogram->GetEntryCount(); ++e)
            if (histogram->IsSelected(e))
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
        // Scaled so that the fullest bin reads 1000: counts of 50 and 200 become 250 and 1000.
        // When nothing is selected the largest count is 0, and the strip is filled with zeros
        // instead of dividing.
        for (uint32_t b = 0; b < bins; ++b)
            values[b] = largest ? uint32_t(counts[b] * 1000 / largest) : 0;
        access.reset();
        // The pointer is taken before the move empties strip. Growing the vector moves the owners,
        // not the images, so the collection's pointers stay valid.
        m_strips.Add(strip.get());
        m_elementImages.push_back(std::move(strip));
    }
}
