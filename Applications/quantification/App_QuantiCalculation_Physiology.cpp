#include "Applications/quantification/App_QuantiCalculation_Physiology.h"

#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"
#include "Applications/quantification/App_QuantiResults.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"
#include "store/base/XML_DOMDocument.h"

#include <algorithm>
#include <cmath>

using KetraVessamo::CXML_DOMNode;

namespace {

using STimeStamp = CNDRelativeTimeStamps::STimeStamp;

// The image's "RelativeTime" list; an image without description has none.
CNDRelativeTimeStamps StampsOf(const CImageAnalyser& image) {
    return CNDRelativeTimeStamps(image.IsImageValid() ? image.GetImageDescription() : nullptr);
}

} // namespace

// The samples of one recording, mapped once for a run of measurements, and the mean of a region in
// one of its planes.
class CRecordingSamples {
public:
    explicit CRecordingSamples(const CImageAnalyser& image) {
        std::pair<uint32_t, uint32_t> first, second;
        if (!image.IsImageValid() || !image.GetDimensionRangeAt(0, first) ||
            !image.GetDimensionRangeAt(1, second) || !InitROIContextForImage(image.GetImage(), m_context))
            return;
        const CNDImageDescription& description = *image.GetImageDescription();
        m_bytes = description.GetBytesPerSample();
        m_bits = description.GetBitsPerSample();
        if (m_bytes != 1 && m_bytes != 2 && m_bytes != 4)
            return;
        m_range = description.GetSampleDescription().GetRange();
        m_columnStride = first.first;
        m_rowStride = second.first;
        m_width = first.second;
        m_height = second.second;
        m_memory = VeskHeld<KetraVessamo::CVeskMemoryAccess>(
            image.GetImage()->GetDataPointer(KetraVessamo::VeskFlushNone));
    }
    // The mean of the samples inside the region in the plane at the byte offset (0 samples give the
    // range's minimum), in the sample value range; false when the samples cannot be read.
    bool RegionMean(uint32_t offset, CROI& roi, double& mean) {
        mean = 0.0;
        if (!m_memory || !m_memory->GetMemoryPtr() || !roi.GetPointSet() || m_width == 0 || m_height == 0)
            return false;
        const uint64_t last = offset / uint64_t(m_bytes) + uint64_t(m_width - 1) * m_columnStride +
                              uint64_t(m_height - 1) * m_rowStride;
        if ((last + 1) * uint64_t(m_bytes) > m_memory->GetSize())
            return false;
        roi.SetContext(m_context, true);
        CPointSet& points = *roi.GetPointSet();
        CPSRasterDescription raster[2];
        raster[0].SetCount(int32_t(std::min<uint32_t>(m_width, 0xFFFF)));
        raster[1].SetCount(int32_t(std::min<uint32_t>(m_height, 0xFFFF)));
        points.SetRasterDescriptions(raster);
        const uint8_t* plane = m_memory->GetMemoryPtr() + offset;
        double sum = 0.0;
        uint64_t count = 0;
        for (int32_t m = 0; m < points.GetPointMapCount(); ++m) {
            CPSRepPointMap* map = points.GetPointMap(m);
            if (!map || map->GetDimension() != 2)
                continue;
            PSRunCookie cookie = map->GetFirstRun();
            while (const WORD* run = map->GetNextRun(cookie)) {
                const uint32_t x = run[1], y = run[2];
                if (run[0] == 0 || x >= m_width || y >= m_height)
                    continue;
                const uint32_t length = std::min<uint32_t>(run[0], m_width - x);
                sum += SumRun(plane + (uint64_t(y) * m_rowStride + x * uint64_t(m_columnStride)) * m_bytes,
                              length);
                count += length;
            }
        }
        const double raw = count > 0 ? sum / double(count) : 0.0;
        mean = m_range.InterpolateValue(raw / (std::ldexp(1.0, m_bits) - 1.0));
        return true;
    }

private:
    double SumRun(const uint8_t* first, uint32_t length) const {
        switch (m_bytes) {
        case 1:
            return Sum<uint8_t>(first, length);
        case 2:
            return Sum<uint16_t>(first, length);
        default:
            return Sum<uint32_t>(first, length);
        }
    }
    // Samples lie at multiples of their own width from the mapped start, which the store aligns.
    template <typename Sample> double Sum(const uint8_t* first, uint32_t length) const {
        const auto* samples = reinterpret_cast<const Sample*>(first);
        uint64_t sum = 0;
        if (m_columnStride == 1) {
            for (uint32_t i = 0; i < length; ++i)
                sum += samples[i];
        } else {
            for (uint32_t i = 0; i < length; ++i)
                sum += samples[uint64_t(i) * m_columnStride];
        }
        return double(sum);
    }

    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_memory;
    CROIContext m_context;
    CQuantityRange m_range;
    uint32_t m_columnStride = 0, m_rowStride = 0, m_width = 0, m_height = 0;
    int32_t m_bytes = 0, m_bits = 0;
};

namespace {

CImageAnalyser MemberOf(const CNDImageCollection& inputs, uint32_t index) {
    CNDAImage* member = inputs.GetAt(int32_t(index));
    return CImageAnalyser(member ? member->AsMultiDimImage() : nullptr);
}

} // namespace

void CApp_QuantiInputImageAnalyser_Physiology::BeginAnalysis() {
    CApp_QuantiInputImageAnalyser_Standard::BeginAnalysis();
    m_lastFrame = 0;
    m_lastTime = 0.0;
}

void CApp_QuantiInputImageAnalyser_Physiology::AnalyseImage(const CImageAnalyser& image) {
    CApp_QuantiInputImageAnalyser_Standard::AnalyseImage(image);
    CNDRelativeTimeStamps stamps = StampsOf(image);
    STimeStamp last;
    const int32_t count = stamps.GetCount();
    if (count > 0 && stamps.GetTimeStamp(count - 1, last) && last.frame >= 0 &&
        uint32_t(last.frame) > m_lastFrame) {
        m_lastFrame = uint32_t(last.frame);
        m_lastTime = last.time;
    }
}

CApp_QuantiCalculation_Physiology::CApp_QuantiCalculation_Physiology() {
    SetInputImageAnalyser(std::make_unique<CApp_QuantiInputImageAnalyser_Physiology>());
}

CApp_QuantiCalculation_Physiology::~CApp_QuantiCalculation_Physiology() {
    Reset();
}

CString CApp_QuantiCalculation_Physiology::MakeKey(uint32_t channel, const CString& elementName) {
    CString key;
    key.Format(L"%03d", int(channel));
    return key + elementName;
}

std::optional<CString> CApp_QuantiCalculation_Physiology::FindKey(uint32_t element, uint32_t channel) const {
    CString name;
    if (!GetElementName(element, name))
        return std::nullopt;
    return MakeKey(channel, name);
}

uint32_t CApp_QuantiCalculation_Physiology::ElementStamp(uint32_t element) const {
    SElementDescription description;
    GetElementDescription(element, description);
    return description.stamp;
}

CApp_QuantiCalculation_Physiology::SCurve*
CApp_QuantiCalculation_Physiology::FindOrCreateCurve(uint32_t element, uint32_t channel) {
    const std::optional<CString> key = FindKey(element, channel);
    return key ? &m_curves[*key] : nullptr;
}

const std::map<uint32_t, SPhysioTrackEntry>*
CApp_QuantiCalculation_Physiology::GetCurve(uint32_t element, uint32_t channel) const {
    const std::optional<CString> key = FindKey(element, channel);
    const auto curve = key ? m_curves.find(*key) : m_curves.end();
    return curve != m_curves.end() ? &curve->second : nullptr;
}

SPhysioTrackState* CApp_QuantiCalculation_Physiology::FindOrCreateState(uint32_t element, uint32_t channel) {
    const std::optional<CString> key = FindKey(element, channel);
    if (!key)
        return nullptr;
    const auto [state, created] = m_states.try_emplace(*key);
    if (created)
        state->second.elementStamp = ElementStamp(element);
    return &state->second;
}

void CApp_QuantiCalculation_Physiology::ResetState(SPhysioTrackState& state, uint32_t stamp) const {
    state = SPhysioTrackState();
    state.elementStamp = stamp;
}

void CApp_QuantiCalculation_Physiology::SetMode(int32_t mode) {
    if (mode == m_mode)
        return;
    if (mode == eOnline)
        Reset();
    if (mode == eCatchUp && GetElementList().GetROIManager().GetNumberOfTracks() == 0)
        mode = eIdle;
    m_mode = mode;
}

void CApp_QuantiCalculation_Physiology::Reset() {
    if (CApp_QuantiInputImageAnalyser* analyser = GetInputImageAnalyser())
        analyser->BeginAnalysis();
    m_channelLUTs.clear();
    m_curves.clear();
    m_states.clear();
    GetElementList().GetROIManager().RemoveAll();
    SetChannelCount(0);
    m_pauseFrames.clear();
    m_lastFrame = 0;
    m_lastTime = 0.0;
}

void CApp_QuantiCalculation_Physiology::SetReferenceImage(uint32_t handle, uint32_t frame) {
    if (handle == m_referenceImage && frame == m_referenceFrame)
        return;
    AdvanceChangeCount();
    m_referenceImage = handle;
    m_referenceFrame = frame;
    const CImageAnalyser image(SImageHandle(LONG(handle)).GetImage());
    CApp_QuantiInputImageAnalyser* analyser = GetInputImageAnalyser();
    if (image.IsImageValid() && analyser) {
        analyser->AnalyseImage(image);
        SetChannelCount(analyser->GetNumberOfChannels());
    }
}

void CApp_QuantiCalculation_Physiology::AddPause() {
    const uint32_t frame = GetElementList().GetCurrentFrame();
    if (m_pauseFrames.insert(frame).second)
        AdvanceChangeCount();
}

void CApp_QuantiCalculation_Physiology::UpdateLastFrame(uint32_t& frame, double& time) {
    const auto* analyser =
        dynamic_cast<const CApp_QuantiInputImageAnalyser_Physiology*>(GetInputImageAnalyser());
    frame = analyser ? analyser->GetLastFrame() : 0;
    time = analyser ? analyser->GetLastTime() : 0.0;
    GetElementList().GetROIManager().SetLastFrame(frame);
}

bool CApp_QuantiCalculation_Physiology::GetROICopies(uint32_t frame, CROIs& rois) const {
    return GetElementList().GetROIManager().GetROICopies(frame, rois);
}

bool CApp_QuantiCalculation_Physiology::SaveToXML(CXML_DOMNode& parent) {
    if (!parent.HasValidNode())
        return false;
    CXML_DOMNode node = parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"QuantCalcPhysiology");
    const bool saved = GetElementList().GetROIManager().SaveToXML(node);
    CXML_DOMNode pauses = node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Pauses");
    for (const uint32_t frame : m_pauseFrames)
        pauses.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Pause")
            .SetAttribute(u"Frame", int32_t(frame));
    return saved;
}

bool CApp_QuantiCalculation_Physiology::LoadFromXML(const CXML_DOMNode& node) {
    if (!node.HasValidNode())
        return false;
    Reset();
    const CXML_DOMNode tracks = node.GetChildNode(KetraVessamo::CVeskString(u"QuantROIManager"));
    const bool loaded = tracks.HasValidNode() && GetElementList().GetROIManager().LoadFromXML(tracks);
    m_pauseFrames.clear();
    const CXML_DOMNode pauses = node.GetChildNode(KetraVessamo::CVeskString(u"Pauses"));
    for (int i = 0; pauses.HasValidNode() && i < pauses.GetNumberOfChildNodes(); ++i) {
        int32_t frame = -1;
        if (pauses.GetChildNode(i).GetAttribute(u"Frame", frame) && frame >= 0)
            m_pauseFrames.insert(uint32_t(frame));
    }
    return loaded;
}

double CApp_QuantiCalculation_Physiology::Measure(const CImageAnalyser& image, CRecordingSamples& samples,
                                                  uint32_t position, CROI& roi, uint32_t channel) const {
    // The viewer's position with the time axis at the frame, written in the type the viewer gave it.
    CLSubject parameters = GetParameters();
    WritePosition(parameters, CNDDegreeOfFreedom(NDKind::T).GetCode(), position);
    uint32_t first = 0, second = 0, offset = 0;
    CNDDimensionSingle channels;
    if (!image.GetDimensionDOF(0, first) || !image.GetDimensionDOF(1, second) ||
        !image.FindDimension(NDKind::Channel, channels) ||
        !ComputeImageOffset(image, channel, parameters, offset))
        return 0.0;
    double mean = 0.0;
    return samples.RegionMean(offset, roi, mean) ? mean : 0.0;
}

void CApp_QuantiCalculation_Physiology::CopyResultLUT(const CNDImageCollection& inputs, uint32_t channel,
                                                      CNDLUTDescription& lut) {
    if (m_mode != eOnline) {
        FindChannelLUT(inputs, channel, lut);
        return;
    }
    const CImageAnalyser reference(SImageHandle(LONG(m_referenceImage)).GetImage());
    uint32_t stride = 0, count = 0;
    if (reference.GetDimensionStrideAndSize(NDKind::Channel, stride, count)) {
        m_channelLUTs.resize(std::max<size_t>(m_channelLUTs.size(), count));
        for (uint32_t c = 0; c < count; ++c)
            CopyChannelLUT(reference, c, m_channelLUTs[c]);
    }
    if (channel < m_channelLUTs.size())
        lut = m_channelLUTs[channel];
}

bool CApp_QuantiCalculation_Physiology::OnlineStep(uint32_t element, uint32_t channel) {
    const CImageAnalyser reference(SImageHandle(LONG(m_referenceImage)).GetImage());
    CNDRelativeTimeStamps stamps = StampsOf(reference);
    const int32_t count = stamps.GetCount();
    STimeStamp newest;
    if (count < 1 || !stamps.GetTimeStamp(count - 1, newest) || newest.frame < 0)
        return false;
    const uint32_t frame = uint32_t(newest.frame);
    m_lastTime = newest.time;
    m_lastFrame = newest.frame;
    CROI* roi = GetElementList().GetROIManager().GetROI(element, frame);
    SCurve* curve = roi ? FindOrCreateCurve(element, channel) : nullptr;
    if (!curve)
        return false;
    CRecordingSamples samples(reference);
    const double value = Measure(reference, samples, uint32_t(count - 1), *roi, channel);
    const std::optional<uint32_t> lastFrame =
        curve->empty() ? std::nullopt : std::optional<uint32_t>(curve->rbegin()->first);
    (*curve)[frame] = {newest.time, value, IsPauseFrame(frame), roi->GetChecksum()};
    // A frame that follows on no longer breaks the curve, unless it is a pause frame itself.
    if (lastFrame && uint64_t(*lastFrame) + 1 >= frame)
        (*curve)[*lastFrame].pause = IsPauseFrame(*lastFrame);
    return true;
}

bool CApp_QuantiCalculation_Physiology::CatchUpStep(const CNDImageCollection& inputs, uint32_t element,
                                                    uint32_t channel) {
    SCurve* curve = FindOrCreateCurve(element, channel);
    SPhysioTrackState* state = FindOrCreateState(element, channel);
    if (!curve || !state)
        return false;
    if (state->complete)
        return true;
    m_mode = eCatchUp;
    const CApp_QuantiROIManager& tracks = GetElementList().GetROIManager();
    const auto start = m_clock->Now();
    SPhysioTrackEntry* previous = nullptr;
    while (state->imageIndex < uint32_t(inputs.GetCount())) {
        const CImageAnalyser image = MemberOf(inputs, state->imageIndex);
        if (!image.IsImageValid())
            return false;
        if (!previous && state->previousFrame >= 0) {
            const auto found = curve->find(uint32_t(state->previousFrame));
            previous = found != curve->end() ? &found->second : nullptr;
        }
        const std::vector<STimeStamp> stamps = StampsOf(image).GetTimeStamps();
        CRecordingSamples samples(image);
        const uint32_t count = uint32_t(stamps.size());
        while (state->stampIndex < count) {
            const uint32_t position = state->stampIndex++;
            const STimeStamp& stamp = stamps[position];
            // An entry that cannot be read gives no frame: it is passed over.
            if (stamp.frame < 0)
                continue;
            const uint32_t frame = uint32_t(stamp.frame);
            CROI* roi = tracks.GetROI(element, frame);
            if (!roi) {
                // A gap in the track: the curve breaks after the frame before it.
                if (previous)
                    previous->pause = true;
                state->previousFrame = -1;
                previous = nullptr;
                curve->erase(frame);
                continue;
            }
            SPhysioTrackEntry& entry = (*curve)[frame];
            if (entry.shapeChecksum != roi->GetChecksum()) {
                entry = {stamp.time, Measure(image, samples, position, *roi, channel), IsPauseFrame(frame),
                         roi->GetChecksum()};
                if (previous && previous->pause)
                    previous->pause = IsPauseFrame(uint32_t(state->previousFrame));
                if (stamp.frame >= m_lastFrame) {
                    m_lastFrame = stamp.frame;
                    m_lastTime = stamp.time;
                }
                if (m_clock->Now() - start > kSliceLength) {
                    // The next slice goes on from this frame, so a gap right after it marks it.
                    state->previousFrame = stamp.frame;
                    return true;
                }
            }
            previous = &entry;
            state->previousFrame = stamp.frame;
        }
        state->stampIndex = 0;
        ++state->imageIndex;
    }
    const uint32_t stamp = ElementStamp(element);
    if (state->elementStamp == stamp) {
        state->complete = true;
        CheckCompletion();
    } else {
        ResetState(*state, stamp);
    }
    return true;
}

void CApp_QuantiCalculation_Physiology::CheckCompletion() {
    for (uint32_t e = 0; e < GetElementCount(); ++e)
        for (uint32_t c = 0; c < GetChannelCount(); ++c) {
            const SPhysioTrackState* state = FindOrCreateState(e, c);
            if (state && !state->complete)
                return;
        }
    m_mode = eIdle;
}

std::unique_ptr<CNDMultiDimImage>
CApp_QuantiCalculation_Physiology::CreateTimeProfile(const SCurve& curve) const {
    if (curve.empty())
        return nullptr;
    const double lastTime = curve.rbegin()->second.time;
    const double end = lastTime == 0.0 ? 1.0 : lastTime;
    auto profile = std::make_unique<CNDMultiDimImage>();
    profile->AddDimension(CurveAxis(NDKind::T, uint32_t(curve.size()), 0.0, end, L"s"), 0);
    profile->AddDimension(CurveAxis(NDKind::Channel, 2, 0.0, 2.0, L""), 0);
    CNDSampleDescription& samples = profile->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    samples.SetMinimumValue(0.0, L"");
    samples.SetMaximumValue(4294967295.0, L"");
    if (!profile->CreateData())
        return nullptr;
    profile->SetNameAndComment(L"T Profile", L"");
    std::set<int32_t> pauses;
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(
            profile->GetDataPointer(KetraVessamo::VeskFlushSync));
        if (!memory || memory->GetSize() < curve.size() * 8)
            return nullptr;
        auto* raw = reinterpret_cast<uint32_t*>(memory->GetMemoryPtr());
        size_t i = 0;
        for (const auto& [frame, entry] : curve) {
            raw[i] = ClampedRawSample(entry.value);
            raw[i + curve.size()] =
                ClampedRawSample(entry.time * CApp_QuantiCalculation_MultiTimeStack::kTimeScale / end);
            if (entry.pause)
                pauses.insert(int32_t(i));
            ++i;
        }
    }
    CGraphPauseFrames(profile.get()).AddPauses(pauses);
    return profile;
}

bool CApp_QuantiCalculation_Physiology::CreateResults(CNDImageCollection& inputs, uint32_t element,
                                                      uint32_t channel, SCalculationResult& result) {
    CopyResultLUT(inputs, channel, result.lut);
    if (m_mode == eOnline) {
        OnlineStep(element, channel);
    } else {
        // A region changed since its curve was completed: the walk starts again.
        SPhysioTrackState* state = FindOrCreateState(element, channel);
        if (state && state->complete && state->elementStamp != ElementStamp(element))
            ResetState(*state, ElementStamp(element));
        if (!CatchUpStep(inputs, element, channel))
            m_mode = eIdle;
        if (m_mode == eCatchUp)
            AdvanceChangeCount();
    }
    const std::map<uint32_t, SPhysioTrackEntry>* curve = GetCurve(element, channel);
    std::unique_ptr<CNDMultiDimImage> profile = curve ? CreateTimeProfile(*curve) : nullptr;
    if (!CImageAnalyser(profile.get()).IsImageValid())
        return false;
    result.AddResultImage(std::move(profile));
    return true;
}
