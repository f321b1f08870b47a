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
#include "imagetools/processing/core/ImageSelection.h"
#include "imagetools/processing/core/PointSetRunIterator.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "roi/core/ROIs.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

IMPLEMENT_DYNCREATE(CMQVOnLineCharting, CObject)

namespace {

constexpr uint32_t kNumbersKind = NDKind::Pack(L'N', L'o');
constexpr double kValueScale = 16.0;
constexpr int32_t kValueBits = 4;

template <typename Sample> void SumRuns(CPointSetRunIterator& runs, uint64_t& sum, uint64_t& count) {
    for (PSRunCookie cursor = runs.Begin(); cursor != 0;) {
        uint32_t length = 0;
        const auto* samples = reinterpret_cast<const Sample*>(runs.GetRunFirstImage(cursor, length));
        if (!samples)
            continue;
        for (uint32_t i = 0; i < length; ++i)
            sum += samples[i];
        count += length;
    }
}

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
    const int32_t bits = std::clamp(source.GetBitsPerSample(), 1, 28);
    const double widening = 4294967295.0 / (std::ldexp(1.0, bits + kValueBits) - 1.0);
    CNDSampleDescription& samples = curve->GetDescription()->GetSampleDescription();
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
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(curve.GetDataPointer(KetraVessamo::VeskFlushSync));
    return access && access->GetMemoryPtr() &&
           ring.CopyValues(reinterpret_cast<uint32_t*>(access->GetMemoryPtr()), access->GetSize() / 4);
}

bool HasChannels(const CNDMultiDimImage& frame) {
    return frame.GetDescription() &&
           frame.GetDescription()->FindDimensionIndex(CNDDegreeOfFreedom(NDKind::Channel)) >= 0;
}

} // namespace

uint32_t OnlineROIValue(CNDMultiDimImage& channel, CPointSet& shape) {
    CPointSetRunIterator runs;
    runs.SetImage(&channel);
    runs.AddPointSet(&shape);
    // 64 bits: a large ROI of 16-bit samples overflows 32.
    uint64_t sum = 0, count = 0;
    switch (channel.GetDescription() ? channel.GetDescription()->GetBytesPerSample() : 0) {
    case 1:
        SumRuns<uint8_t>(runs, sum, count);
        break;
    case 2:
        SumRuns<uint16_t>(runs, sum, count);
        break;
    default:
        break;
    }
    if (count == 0)
        return 0;
    return uint32_t(std::min(std::trunc(double(sum) * kValueScale / double(count) + 0.5), 4294967295.0));
}

CMQVOnLineCharting::CMQVOnLineCharting() {
    Subscribe(typeid(TM_SCN_FrameReady), kSubscribeDirect);
}

CMQVOnLineCharting::~CMQVOnLineCharting() {
    if (CLSubscriptionRouter* router = CLSubscriptionRouter::GetInstance())
        router->UnsubscribeAll(this);
    // A frame still being handled finishes before the rings go.
    const std::lock_guard wait(m_shapesLock);
}

int32_t CMQVOnLineCharting::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_LIVECELL;
}

int32_t CMQVOnLineCharting::GetExtraPaneCount() const {
    return RatioPaneCount(GetImageViewer());
}

uint32_t CMQVOnLineCharting::GetHistoryLength() const {
    auto* window = dynamic_cast<CMIVInteractionModel*>(GetImageViewer());
    // A ring without room would take no value.
    return window ? uint32_t(std::max(window->GetState().GetOnlineMeasurementLevel(), 1)) : kDefaultHistory;
}

int32_t CMQVOnLineCharting::ChartedROICount(CMIVContext& context) const {
    const CROIs* rois = ROIsOfSet(context, GetROISetIndex());
    return rois ? std::min(rois->GetCount(), kROISlots) : 0;
}

void CMQVOnLineCharting::Analyse(CMIVContext& context, CMIVProgressReporter* progress) {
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
            shapes.push_back(shape ? shape->Clone() : nullptr);
        }
    const std::lock_guard replace(m_shapesLock);
    m_shapes.swap(shapes);
}

void CMQVOnLineCharting::HandleFrame(CNDMultiDimImage& frame) {
    const std::lock_guard hold(m_shapesLock);
    if (m_shapes.empty())
        return;
    const bool channels = HasChannels(frame);
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        std::unique_ptr<CNDMultiDimImage> selection;
        if (channels)
            selection = CNDILAlgorithmIPSelect::CreateSelection(&frame, CNDDegreeOfFreedom(NDKind::Channel),
                                                                channel, channel);
        // A frame without channel dimension is its only channel.
        CNDMultiDimImage* image = channels ? selection.get() : channel == 0 ? &frame : nullptr;
        for (int32_t slot = 0; slot < kROISlots; ++slot) {
            CPointSet* shape = image && slot < int32_t(m_shapes.size()) ? m_shapes[size_t(slot)].get() : nullptr;
            Ring(channel, slot).Push(shape ? OnlineROIValue(*image, *shape) : 0);
        }
    }
}

void CMQVOnLineCharting::OnMessage(CLSubscriptive* message) {
    auto* frame = dynamic_cast<TM_SCN_FrameReady*>(message);
    if (frame && frame->GetImage())
        HandleFrame(*frame->GetImage());
}

bool CMQVOnLineCharting::NeedsNewResult(CMIVContext& context) {
    CNDImageCollection* panes = CurvesOf(GetResult());
    if (!panes || panes->GetCount() != PanesFor(*this, context))
        return true;
    CNDImageCollection* curves = CurvesOf(panes->GetAt(0));
    const int32_t rois = ChartedROICount(context);
    if (!curves || rois == 0 || curves->GetCount() != rois)
        return true;
    CNDMultiDimImage* first = SingleImageOf(curves->GetAt(0));
    CNDDimensionSingle axis;
    const uint32_t history = GetHistoryLength();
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
    for (int32_t pane = 0; pane < std::min(panes, kPanes); ++pane)
        for (int32_t slot = 0; slot < rois; ++slot)
            Ring(pane, slot).SetCapacity(history);
    if (!ImageElement(live, 0))
        return nullptr;
    auto* result = new CNDImageCollection;
    for (int32_t pane = 0; pane < panes; ++pane) {
        auto* curves = new CNDImageCollection;
        result->Add(curves);
        // The ratio pane after the live images takes its shape from the first.
        const bool ratio = pane >= live->GetCount() && pane == panes - 1 && GetExtraPaneCount() > 0;
        CNDMultiDimImage* source = ImageElement(live, ratio ? 0 : pane);
        for (int32_t slot = 0; source && slot < rois; ++slot)
            if (std::unique_ptr<CNDMultiDimImage> curve = CreateOnlineCurve(*source, history))
                curves->Add(curve.release());
    }
    return result;
}

bool CMQVOnLineCharting::ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) {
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
    ComputeRatioPane(GetImageViewer(), &result);
    return true;
}
