/*
 * Keeps a running series of ROI means while a scan delivers frames and draws it as curves. Two
 * paths meet in the rings: a frame message goes through HandleFrame, which measures the copied ROI
 * shapes and pushes one value per ring, while an analysis refreshes the shapes, sizes the rings
 * and copies them into the curve images. The shapes are swapped and read under one lock. Rings,
 * curves and history length have to agree, which NeedsNewResult checks before an old result is
 * used again.
 */
#include "Applications/quantification/views/MQVOnLineCharting.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "Applications/quantification/views/MQVChartPanes.h"
#include "automation/core/Model.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROIs.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "store/client/VeskMemoryAccess.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

IMPLEMENT_DYNCREATE(CMQVOnLineCharting, CObject)

namespace {

constexpr uint32_t kNumbersKind = NDKind::Pack(L'N', L'o');
constexpr double kValueScale = 16.0;
constexpr int32_t kValueBits = 4;

// The samples of a frame, mapped once, as channels of planes that the runs of a shape address: the
// runs lie in the first plane of a channel, as in the frame's selection of that channel.
class CFrameSamples {
public:
    // If the frame has no description, nothing gets mapped, GetChannelCount returns 0 and every
    // mean comes out as 0.
    explicit CFrameSamples(CNDMultiDimImage& frame) {
        const CNDImageDescription* description = frame.GetDescription();
        if (!description)
            return;
        m_bytes = description->GetBytesPerSample();
        for (int32_t d = 0; d < std::min(description->GetDimensionCount(), kPlaneDimensions); ++d) {
            const CNDDimensionSingle* dimension = description->GetDimension(d);
            // Strides are kept in bytes, so that Sum can compare offsets directly with the mapped
            // size. Rows of 512 samples of 16 bits give 1024.
            m_strides.push_back(uint64_t(dimension->GetStride()) * uint64_t(m_bytes));
            CPSRasterDescription raster;
            // Point maps address their runs in 16 bits.
            raster.SetCount(int32_t(std::min<uint32_t>(dimension->GetSize(), 0xFFFF)));
            m_rasters.push_back(raster);
        }
        // Only a channel dimension behind the two plane dimensions is used. In any other case the
        // defaults of one channel and stride 0 stay, and the frame is read as a single channel.
        const int32_t channels = description->FindDimensionIndex(CNDDegreeOfFreedom(NDKind::Channel));
        if (channels >= kPlaneDimensions) {
            const CNDDimensionSingle* dimension = description->GetDimension(channels);
            m_channels = int32_t(dimension->GetSize());
            m_channelStride = uint64_t(dimension->GetStride()) * uint64_t(m_bytes);
        }
        m_data.reset(frame.GetDataPointer(KetraVessamo::VeskFlushNone));
    }

    int32_t GetChannelCount() const { return m_data && m_data->GetMemoryPtr() ? m_channels : 0; }

    // 16 times the mean of each channel's samples inside the shape, rounded, for the first channels; 0
    // for a channel without samples inside or that the frame lacks, and for samples neither 1 nor 2
    // bytes wide. The shape's runs are walked once for all channels.
    template <size_t Channels> void ValuesInside(CPointSet& shape, std::array<uint32_t, Channels>& values) {
        // Clearing comes before any early return, so callers may pass an array they have not
        // initialised.
        values.fill(0);
        const int32_t channels = std::min(GetChannelCount(), int32_t(Channels));
        // Sum looks up a stride for each dimension of the shape, so a shape with more dimensions
        // than the frame's plane would read past the end of m_strides.
        if (channels == 0 || shape.GetDimension() > int32_t(m_rasters.size()))
            return;
        // This changes the shape, so it must not be in use elsewhere at the same time; HandleFrame
        // passes its own clones and holds the lock.
        shape.SetRasterDescriptions(m_rasters.data());
        std::array<SChannelSum, Channels> sums{};
        if (m_bytes == 1)
            Sum<uint8_t>(shape, channels, sums.data());
        else if (m_bytes == 2)
            Sum<uint16_t>(shape, channels, sums.data());
        for (int32_t c = 0; c < channels; ++c) {
            const SChannelSum& channel = sums[size_t(c)];
            // Three samples with the sum 301 give 301 x 16 / 3 = 1605.33, stored as 1605. Adding
            // 0.5 before truncating rounds to nearest, and the upper limit keeps the conversion to
            // 32 bits defined.
            if (channel.count > 0)
                values[size_t(c)] = uint32_t(
                    std::min(std::trunc(double(channel.sum) * kValueScale / double(channel.count) + 0.5),
                             4294967295.0));
        }
    }

private:
    static constexpr int32_t kPlaneDimensions = 2;

    // 64 bits: a large ROI of 16-bit samples overflows 32.
    struct SChannelSum {
        uint64_t sum = 0, count = 0;
    };

    template <typename Sample> void Sum(CPointSet& shape, int32_t channels, SChannelSum* sums) {
        // Wider samples would break the 32-bit partial sum below, whose largest value is 65535 x
        // 65535 = 4294836225.
        static_assert(sizeof(Sample) <= 2);
        const BYTE* samples = m_data->GetMemoryPtr();
        const uint64_t size = m_data->GetSize();
        const int32_t dimensions = shape.GetDimension();
        const int32_t maps = shape.GetPointMapCount();
        for (int32_t m = 0; m < maps; ++m) {
            CPSRepPointMap* map = shape.GetPointMap(m);
            // A cookie of 0 ends the walk, so a missing map is passed over without a separate
            // test.
            for (PSRunCookie cursor = map ? map->GetFirstRun() : 0; cursor != 0;) {
                const WORD* run = map->GetNextRun(cursor);
                if (!run)
                    break;
                uint64_t offset = 0;
                // A run holds its length first and then its start coordinates. In a 16-bit frame
                // 512 samples wide, the run 10, 5, 3 covers ten samples from byte 5 x 2 + 3 x 1024
                // = 3082.
                for (int32_t d = 0; d < dimensions; ++d)
                    offset += uint64_t(run[1 + d]) * m_strides[size_t(d)];
                // Each channel has its own bounds test and count: a run that lies outside the data
                // for the last channel still counts for the earlier ones, and each mean is divided
                // by the samples really read.
                for (int32_t c = 0; c < channels; ++c) {
                    const uint64_t at = offset + uint64_t(c) * m_channelStride;
                    // A run beyond the frame's samples is not counted.
                    if (at + uint64_t(run[0]) * sizeof(Sample) > size)
                        continue;
                    const auto* first = reinterpret_cast<const Sample*>(samples + at);
                    // A run holds at most 65535 samples of at most 16 bits: its sum fits 32 bits,
                    // which vectorise twice as wide as 64.
                    uint32_t partial = 0;
                    for (uint32_t i = 0; i < run[0]; ++i)
                        partial += first[i];
                    sums[c].sum += partial;
                    sums[c].count += run[0];
                }
            }
        }
    }

    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_data;
    std::vector<uint64_t> m_strides;
    std::vector<CPSRasterDescription> m_rasters;
    int32_t m_bytes = 0;
    int32_t m_channels = 1;
    uint64_t m_channelStride = 0;
};

// A one-dimensional curve of history samples of 32 bits named "Online Timelapse": its axis "No" runs
// from -history to 0, its values over the source's range widened to the fixed-point scale.
std::unique_ptr<CNDMultiDimImage> CreateOnlineCurve(const CNDMultiDimImage& source, uint32_t history) {
    auto curve = std::make_unique<CNDMultiDimImage>(2);
    CNDDimensionSingle axis;
    axis.GetDegreeOfFreedom().SetKind(kNumbersKind);
    axis.SetSize(history);
    axis.SetRange(CQuantityRange(CQuantity(-double(history), CUnit()), CQuantity(0, CUnit())));
    curve->AddDimension(axis, 0);
    const CNDSampleDescription& values = source.GetDescription()->GetSampleDescription();
    // The limit of 28 leaves room for the four fraction bits within 32. For 8-bit images the
    // factor is 4294967295 / 4095, about 1048832, so with a range starting at 0 a stored 4095 is
    // shown as the source's maximum.
    const int32_t bits = std::clamp(source.GetBitsPerSample(), 1, 28);
    const double widening = 4294967295.0 / (std::ldexp(1.0, bits + kValueBits) - 1.0);
    CNDSampleDescription& samples = curve->GetDescription()->GetSampleDescription();
    // CopyInto writes the ring's uint32_t values straight into this memory, so the sample width
    // has to stay at 32 bits.
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    samples.SetRange(CQuantityRange(values.GetMinimum(), values.GetMaximum().Multiply(widening)));
    samples.SetQuantityName(values.GetQuantityName());
    if (!curve->CreateData())
        return nullptr;
    curve->SetNameAndComment(L"Online Timelapse", L"");
    return curve;
}

bool CopyInto(const FIFOBuffer<uint32_t>& ring, CNDMultiDimImage& curve) {
    // The access size is in bytes, so a quarter of it is the number of values the curve can take.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(curve.GetDataPointer(KetraVessamo::VeskFlushSync));
    return access && access->GetMemoryPtr() &&
           ring.CopyValues(reinterpret_cast<uint32_t*>(access->GetMemoryPtr()), access->GetSize() / 4);
}

} // namespace

uint32_t OnlineROIValue(CNDMultiDimImage& channel, CPointSet& shape) {
    std::array<uint32_t, 1> value;
    CFrameSamples(channel).ValuesInside(shape, value);
    return value[0];
}

CMQVOnLineCharting::CMQVOnLineCharting() {
    // Frames can arrive from here on, before any ROI was copied; HandleFrame then finds no shapes
    // and does nothing.
    Subscribe(typeid(TM_SCN_FrameReady), kSubscribeDirect);
}

CMQVOnLineCharting::~CMQVOnLineCharting() {
    // A frame the scan thread is handling now finishes before the rings go.
    if (CLSubscriptionRouter* router = CLSubscriptionRouter::GetInstance())
        router->UnsubscribeAllAndWait(this);
}

int32_t CMQVOnLineCharting::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_LIVECELL;
}

int32_t CMQVOnLineCharting::GetExtraPaneCount() const {
    return RatioPaneCount(GetImageViewer());
}

// The limit is applied to the signed level before the cast, so a negative level becomes 1 and not
// a huge unsigned length.
uint32_t CMQVOnLineCharting::GetHistoryLength() const {
    auto* window = dynamic_cast<CMIVInteractionModel*>(GetImageViewer());
    // A ring without room would take no value.
    return window ? uint32_t(std::max(window->GetState().GetOnlineMeasurementLevel(), 1)) : kDefaultHistory;
}

// Creating, checking and filling the result all take their ROI count from here, so they agree on
// the limit: nine ROIs count as seven.
int32_t CMQVOnLineCharting::ChartedROICount(CMIVContext& context) const {
    const CROIs* rois = ROIsOfSet(context, GetROISetIndex());
    return rois ? std::min(rois->GetCount(), kROISlots) : 0;
}

void CMQVOnLineCharting::Analyse(CMIVContext& context, CMIVProgressReporter* progress) {
    // Comes first, so that frames arriving during the analysis are already measured with the ROIs
    // being charted.
    TakeROISnapshot(context);
    CMQVQuantificationChart::Analyse(context, progress);
}

void CMQVOnLineCharting::TakeROISnapshot(CMIVContext& context) {
    std::vector<std::unique_ptr<CPointSet>> shapes;
    if (const CROIs* rois = ROIsOfSet(context, GetROISetIndex()))
        for (CROI* roi : *rois) {
            if (int32_t(shapes.size()) == kROISlots)
                break;
            CPointSet* shape = roi ? roi->GetPointSet() : nullptr;
            // A ROI without a shape still takes its place as null, since the position in this list
            // is the ring's slot number.
            shapes.push_back(shape ? shape->Clone() : nullptr);
        }
    // The cloning is done before the lock is taken and the old shapes are freed after it is
    // released, so a waiting frame is held up only for the swap.
    const std::lock_guard replace(m_shapesLock);
    m_shapes.swap(shapes);
}

void CMQVOnLineCharting::HandleFrame(CNDMultiDimImage& frame) {
    // Held for the whole frame, because the shapes are used until the last slot is measured.
    const std::lock_guard hold(m_shapesLock);
    if (m_shapes.empty())
        return;
    // A frame without channel dimension is its only channel; channels it lacks get 0.
    CFrameSamples samples(frame);
    // Every ring gets a value for every frame, so that all series advance in step. With three ROIs
    // and two channels, 6 of the 28 values are means and 22 are 0.
    for (int32_t slot = 0; slot < kROISlots; ++slot) {
        std::array<uint32_t, kChannels> values{};
        if (slot < int32_t(m_shapes.size()) && m_shapes[size_t(slot)])
            samples.ValuesInside(*m_shapes[size_t(slot)], values);
        for (int32_t channel = 0; channel < kChannels; ++channel)
            Ring(channel, slot).Push(values[size_t(channel)]);
    }
}

void CMQVOnLineCharting::OnMessage(CLSubscriptive* message) {
    // Other messages make the cast fail and are ignored.
    auto* frame = dynamic_cast<TM_SCN_FrameReady*>(message);
    if (frame && frame->GetImage())
        HandleFrame(*frame->GetImage());
}

bool CMQVOnLineCharting::NeedsNewResult(CMIVContext& context, const CMQVResultHolder& result) {
    CNDImageCollection* panes = CurvesOf(result.Get());
    if (!panes || panes->GetCount() != PanesFor(*this, context))
        return true;
    CNDImageCollection* curves = CurvesOf(panes->GetAt(0));
    const int32_t rois = ChartedROICount(context);
    // Without ROIs the old result is refused as well; CreateResult then returns null, and no
    // outdated curves remain.
    if (!curves || rois == 0 || curves->GetCount() != rois)
        return true;
    CNDMultiDimImage* first = SingleImageOf(curves->GetAt(0));
    CNDDimensionSingle axis;
    const uint32_t history = GetHistoryLength();
    // The first ring stands for all those in use, as CreateResult resizes them together.
    return !first || !first->GetDimension(0, axis) || axis.GetSize() != history ||
           GetPackage(0).GetValues().GetCapacity() != history;
}

CNDAImage* CMQVOnLineCharting::CreateResult(CMIVContext& context) {
    CNDImageCollection* live = context.GetStage1Collection();
    const int32_t rois = ChartedROICount(context);
    if (!GetImageViewer() || rois == 0 || !live || live->IsEmpty())
        return nullptr;
    const uint32_t history = GetHistoryLength();
    const int32_t panes = PanesFor(*this, context);
    // A ratio pane or a fifth channel has no ring: Ring(4, 0) would be index 28 in an array of 28.
    for (int32_t pane = 0; pane < std::min(panes, kPanes); ++pane)
        for (int32_t slot = 0; slot < rois; ++slot)
            Ring(pane, slot).SetCapacity(history);
    if (!ImageElement(live, 0))
        return nullptr;
    auto* result = new CNDImageCollection;
    for (int32_t pane = 0; pane < panes; ++pane) {
        auto* curves = new CNDImageCollection;
        // Added even if no curve follows, so that the index of a collection stays the index of its
        // pane.
        result->Add(curves);
        // The ratio pane after the live images takes its shape from the first.
        const bool ratio = pane >= live->GetCount() && pane == panes - 1 && GetExtraPaneCount() > 0;
        // With two live images and a ratio display there are three panes, and pane 2 is shaped by
        // image 0.
        CNDMultiDimImage* source = ImageElement(live, ratio ? 0 : pane);
        for (int32_t slot = 0; source && slot < rois; ++slot)
            if (std::unique_ptr<CNDMultiDimImage> curve = CreateOnlineCurve(*source, history))
                curves->Add(curve.release());
    }
    return result;
}

bool CMQVOnLineCharting::ComputeResult(CMIVContext& context, CNDAImage& result,
                                       CMIVProgressReporter* progress) {
    // Created ahead of the checks, so that its destructor also runs on the early return.
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    CNDImageCollection* live = context.GetStage1Collection();
    CNDImageCollection* panes = result.AsImageCollection();
    const int32_t rois = ChartedROICount(context);
    if (!live || live->IsEmpty() || !panes || rois == 0)
        return false;
    // Only the channels whose series are kept.
    const int32_t charted = std::min({live->GetCount(), panes->GetCount(), kPanes});
    for (int32_t pane = 0; pane < charted; ++pane)
        for (int32_t slot = 0; slot < rois; ++slot)
            if (CNDMultiDimImage* curve = ImageElement(panes->GetAt(pane), slot))
                CopyInto(Ring(pane, slot), *curve);
    // Works on the curves of the same result, so it has to follow the copying to see the newest
    // values.
    ComputeRatioPane(GetImageViewer(), &result);
    return true;
}
