/*
 * Builds an intensity curve over the frames of a recording for a region and channel, and hands it
 * out as a time profile. CreateResults drives it: in online mode OnlineStep charts the latest
 * frames of the reference image, otherwise CatchUpStep walks the input images in time slices, and
 * CreateTimeProfile converts whatever has been charted so far. Both steps read their means through
 * CRecordingSamples. Curves and walk states are kept between calls under a key of channel and
 * region name, so a later call goes on where a slice ended. Element stamps tell that a region has
 * changed, and shape checksums tell which frames need measuring again.
 */
#include "Applications/quantification/App_QuantiCalculation_Physiology.h"

#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"
#include "Applications/quantification/App_QuantiResults.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "imagetools/processing/core/MappedPlanes.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"
#include "store/base/XML_DOMDocument.h"

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <typeinfo>

using KetraVessamo::CXML_DOMNode;

namespace {

using STimeStamp = CNDRelativeTimeStamps::STimeStamp;

// The image's "RelativeTime" list; an image without description has none.
CNDRelativeTimeStamps StampsOf(const CImageAnalyser& image) {
    return CNDRelativeTimeStamps(image.IsImageValid() ? image.GetImageDescription() : nullptr);
}

} // namespace

namespace {

// What a region's mask in a plane of a given size depends on: for every contour its kind, orientation,
// vertices in image coordinates and segments. Empty for a region without contours, which is then
// rasterised on its own.
std::vector<double> MaskGeometry(CPointSet& points) {
    // The counts stand in front of the numbers they describe, so differently divided contours do
    // not run into the same key. A closed two-dimensional triangle gives 5 leading numbers and 6
    // coordinates; one segment of 3 indices adds 4 more, 15 in all. A null contour empties the
    // whole key, not just its own part.
    std::vector<double> key;
    const int32_t contours = points.GetContourCount();
    for (int32_t c = 0; c < contours; ++c) {
        CPSRepContour* contour = points.GetContour(c);
        if (!contour)
            return {};
        const int32_t vertices = contour->GetVertexCount();
        const double* vertex = contour->GetVertices();
        key.insert(key.end(),
                   {double(std::type_index(typeid(*contour)).hash_code()), double(contour->GetDimension()),
                    double(contour->IsInverted()), double(contour->IsClosed()), double(vertices)});
        key.insert(key.end(), vertex,
                   vertex + size_t(vertices) * size_t(std::max(contour->GetDimension(), 1)));
        const int32_t* indices = contour->GetSegmentIndices();
        for (int32_t s = 0; s < contour->GetSegmentCount(); ++s) {
            const CPSSegment& segment = contour->GetSegments()[s];
            key.push_back(double(segment.indexCount));
            key.insert(key.end(), indices + segment.firstIndex,
                       indices + segment.firstIndex + segment.indexCount);
        }
    }
    return key;
}

} // namespace

// The samples of one recording, mapped once for a pass of measurements, and the means of regions in
// the planes of its frames and channels. Regions of the same outline share one mask; no region changes
// during a pass, so a region measured again (frames share their track's copy) keeps the mask it had.
class CRecordingSamples {
public:
    // Any early return leaves m_planes empty, and Measure then answers 0.0 for every request. The
    // planes are therefore mapped last, once offsets, range and bit depth are known.
    CRecordingSamples(const CImageAnalyser& image, const CLSubject& parameters) {
        const CNDMultiDimImage* samples = image.IsImageValid() ? image.GetImage() : nullptr;
        uint32_t first = 0, second = 0, stride = 0, channels = 0;
        if (!samples || !image.GetDimensionDOF(0, first) || !image.GetDimensionDOF(1, second) ||
            !image.GetDimensionStrideAndSize(NDKind::Channel, stride, channels) ||
            !image.GetDimensionStrideAndSize(NDKind::T, m_timeStride, m_timeSize) ||
            !InitROIContextForImage(samples, m_context))
            return;
        // The viewer's position with the time axis at the first frame, written in the type the viewer
        // gave it; the frames lie a time stride apart from there.
        CLSubject start = parameters;
        // The position is written into a copy, so the viewer's own parameters stay as they are.
        CApp_QuantiCalculation_Standard::WritePosition(start, CNDDegreeOfFreedom(NDKind::T).GetCode(), 0);
        const int32_t bytes = samples->GetDescription()->GetBytesPerSample();
        // A channel whose plane cannot be located still gets an empty entry; without it the later
        // channels would move to wrong indices. Offsets are kept in samples, not bytes: 2097152
        // bytes at 2 bytes per sample become 1048576.
        for (uint32_t c = 0; c < channels && bytes > 0; ++c) {
            uint32_t offset = 0;
            m_channelOffsets.push_back(
                CApp_QuantiCalculation_Standard::ComputeImageOffset(image, c, start, offset)
                    ? std::optional<uint64_t>(offset / uint32_t(bytes))
                    : std::nullopt);
        }
        const CNDSampleDescription& description = samples->GetDescription()->GetSampleDescription();
        m_range = description.GetRange();
        m_bits = description.GetBitsPerSample();
        m_planes.emplace(*samples);
    }
    // The mean of the samples inside the region in the channel's plane at position k of the time axis
    // (0 samples give the range's minimum), in the sample value range; 0.0 when it cannot be measured.
    double Measure(uint32_t position, uint32_t channel, CROI& roi) {
        if (!m_planes || position >= m_timeSize || channel >= m_channelOffsets.size() ||
            !m_channelOffsets[channel] || !roi.GetPointSet())
            return 0.0;
        // The plane's start is computed in 64 bits, because long recordings pass the 32-bit range:
        // 5000 frames with a time stride of 1048576 samples already reach 5242880000.
        SMaskedSum sum;
        if (!m_planes->Sum(*m_channelOffsets[channel] + uint64_t(position) * m_timeStride, MaskOf(roi), sum))
            return 0.0;
        // The mean is scaled by the largest raw value of the bit depth: at 8 bits a mean of 51 is
        // 51 / 255 = 0.2, a fifth of the way through the value range.
        const double raw = sum.count > 0 ? double(sum.sum) / double(sum.count) : 0.0;
        return m_range.InterpolateValue(raw / (std::ldexp(1.0, m_bits) - 1.0));
    }

private:
    // Looks the region up by address first, then by outline, and rasterises when both fail. The
    // address lookup requires that regions stay alive and unchanged for as long as this object is
    // used. The returned reference to an unshared mask lasts until the next region without a key
    // replaces it, so Measure uses it at once.
    const CPlaneMaskRuns& MaskOf(CROI& roi) {
        if (const auto known = m_maskOfRegion.find(&roi); known != m_maskOfRegion.end())
            return *known->second;
        // The context is set before the outline is read, so that key and mask are taken from the
        // same state of the point set.
        roi.SetContext(m_context, true);
        CPointSet& points = *roi.GetPointSet();
        std::vector<double> geometry = MaskGeometry(points);
        // An empty key must not enter the map, or all regions without contours would share the
        // first one's mask. Such a region is not remembered either and is rasterised at each
        // measurement.
        if (geometry.empty()) {
            m_unshared =
                std::make_unique<CPlaneMaskRuns>(points, m_planes->GetWidth(), m_planes->GetHeight());
            return *m_unshared;
        }
        std::unique_ptr<CPlaneMaskRuns>& mask = m_masks[std::move(geometry)];
        if (!mask)
            mask = std::make_unique<CPlaneMaskRuns>(points, m_planes->GetWidth(), m_planes->GetHeight());
        m_maskOfRegion.emplace(&roi, mask.get());
        return *mask;
    }

    // Empty when the recording could not be prepared for measuring.
    std::optional<CMappedPlanes> m_planes;
    CROIContext m_context;
    std::vector<std::optional<uint64_t>> m_channelOffsets;
    uint32_t m_timeStride = 0, m_timeSize = 0;
    CQuantityRange m_range;
    int32_t m_bits = 0;
    // The masks are held by pointer, so the addresses stored in m_maskOfRegion stay valid while
    // further masks are added.
    std::map<std::vector<double>, std::unique_ptr<CPlaneMaskRuns>> m_masks;
    std::map<const CROI*, const CPlaneMaskRuns*> m_maskOfRegion;
    std::unique_ptr<CPlaneMaskRuns> m_unshared;
};

// One curve a catch-up pass walks.
struct SPhysioCatchUpWalk {
    uint32_t element = 0, channel = 0;
    // Curve and state point into the calculation's own maps, and previous points into the curve.
    // Reset empties those maps, so it must not run while walks are in use.
    std::map<uint32_t, SPhysioTrackEntry>* curve = nullptr;
    SPhysioTrackState* state = nullptr;
    // The entry before the next frame, to be marked if a gap follows; null at the start of a track
    // and after a gap.
    SPhysioTrackEntry* previous = nullptr;
};

namespace {

// A missing member yields an analyser over a null image, which CatchUpStep recognises as not
// valid.
CImageAnalyser MemberOf(const CNDImageCollection& inputs, uint32_t index) {
    CNDAImage* member = inputs.GetAt(int32_t(index));
    return CImageAnalyser(member ? member->AsMultiDimImage() : nullptr);
}

} // namespace

void CApp_QuantiInputImageAnalyser_Physiology::BeginAnalysis() {
    CApp_QuantiInputImageAnalyser_Standard::BeginAnalysis();
    m_lastFrame = 0;
    m_lastTime = 0.0;
    m_recorded = false;
}

// Takes the last stamp of each image and keeps the highest frame seen, so the order of the images
// does not matter. The m_recorded flag lets a recording that ends at frame 0 count, since 0 is not
// greater than the initial 0.
void CApp_QuantiInputImageAnalyser_Physiology::AnalyseImage(const CImageAnalyser& image) {
    CApp_QuantiInputImageAnalyser_Standard::AnalyseImage(image);
    CNDRelativeTimeStamps stamps = StampsOf(image);
    STimeStamp last;
    const int32_t count = stamps.GetCount();
    if (count > 0 && stamps.GetTimeStamp(count - 1, last) && last.frame >= 0 &&
        (!m_recorded || uint32_t(last.frame) > m_lastFrame)) {
        m_lastFrame = uint32_t(last.frame);
        m_lastTime = last.time;
        m_recorded = true;
    }
}

// The methods that ask for the last frame, last time or frame count cast the analyser to this
// type; with another one they would answer 0 or do nothing.
CApp_QuantiCalculation_Physiology::CApp_QuantiCalculation_Physiology() {
    SetInputImageAnalyser(std::make_unique<CApp_QuantiInputImageAnalyser_Physiology>());
}

CApp_QuantiCalculation_Physiology::~CApp_QuantiCalculation_Physiology() {
    Reset();
}

// Channel 2 of a region named "Cell" gets the key "002Cell". Curves hang on the name rather than
// the index, so they stay with their region when its place in the list changes.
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

// Compared with the stamp kept in a walk state to notice that a region has changed since.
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

// Looks up without creating, unlike FindOrCreateCurve, so asking for a curve leaves no empty one
// behind. Null also when the element has no name.
const std::map<uint32_t, SPhysioTrackEntry>*
CApp_QuantiCalculation_Physiology::GetCurve(uint32_t element, uint32_t channel) const {
    const std::optional<CString> key = FindKey(element, channel);
    const auto curve = key ? m_curves.find(*key) : m_curves.end();
    return curve != m_curves.end() ? &curve->second : nullptr;
}

// A new state takes the stamp of the region as it is now. A change made while the walk is still
// running therefore shows when CatchUpStep compares the stamps at the end.
SPhysioTrackState* CApp_QuantiCalculation_Physiology::FindOrCreateState(uint32_t element, uint32_t channel) {
    const std::optional<CString> key = FindKey(element, channel);
    if (!key)
        return nullptr;
    const auto [state, created] = m_states.try_emplace(*key);
    if (created)
        state->second.elementStamp = ElementStamp(element);
    return &state->second;
}

// Puts back the walk's position but not the curve: the next walk passes over frames whose shape
// checksum still matches and measures the changed ones.
void CApp_QuantiCalculation_Physiology::ResetState(SPhysioTrackState& state, uint32_t stamp) const {
    state = SPhysioTrackState();
    state.elementStamp = stamp;
}

// Setting the mode already in force does nothing, so a running online recording keeps its curves
// when online mode is set again.
void CApp_QuantiCalculation_Physiology::SetMode(int32_t mode) {
    if (mode == m_mode)
        return;
    if (mode == eOnline) {
        // Reset clears m_recordedOnline, so the flag has to be set after it.
        Reset();
        m_recordedOnline = true;
    }
    // Without tracks there is nothing to walk, so catching up turns into idle.
    if (mode == eCatchUp && GetElementList().GetROIManager().GetNumberOfTracks() == 0)
        mode = eIdle;
    m_mode = mode;
}

// Drops what belongs to one recording: curves, walk states, colour tables, pause frames and the
// channel count. The mode and the reference image stay as they are.
void CApp_QuantiCalculation_Physiology::Reset() {
    if (CApp_QuantiInputImageAnalyser* analyser = GetInputImageAnalyser())
        analyser->BeginAnalysis();
    m_channelLUTs.clear();
    m_curves.clear();
    m_states.clear();
    // A run's first frames may come before its first calculation: the regions apply from its first frame.
    GetElementList().GetROIManager().StartOver();
    SetChannelCount(0);
    m_pauseFrames.clear();
    m_lastFrame = 0;
    m_lastTime = 0.0;
    m_recordedOnline = false;
}

// A repeated call with the same image and frame counts as no change. For a valid image the
// analyser runs first, because the channel count is read from its result.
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

// Applies to curves recorded online. The frame count is checked because GetLastFrame answers 0 for
// an empty recording too, and the tracks would then be extended to a frame that was not recorded.
void CApp_QuantiCalculation_Physiology::TakeInFramesListedAfterTheRecording() {
    const auto* analyser =
        dynamic_cast<const CApp_QuantiInputImageAnalyser_Physiology*>(GetInputImageAnalyser());
    if (m_recordedOnline && analyser && analyser->GetFrameCount() > 0)
        GetElementList().GetROIManager().ExtendTracksTo(analyser->GetLastFrame());
}

void CApp_QuantiCalculation_Physiology::AddPause() {
    const uint32_t frame = GetElementList().GetCurrentFrame();
    // A second pause on the same frame is not inserted again and does not count as a change.
    if (m_pauseFrames.insert(frame).second)
        AdvanceChangeCount();
}

// Besides filling the two outputs, this passes the last frame on to the ROI manager; without the
// fitting analyser both outputs and the manager's last frame become 0.
void CApp_QuantiCalculation_Physiology::UpdateLastFrame(uint32_t& frame, double& time) {
    const auto* analyser =
        dynamic_cast<const CApp_QuantiInputImageAnalyser_Physiology*>(GetInputImageAnalyser());
    frame = analyser ? analyser->GetLastFrame() : 0;
    time = analyser ? analyser->GetLastTime() : 0.0;
    GetElementList().GetROIManager().SetLastFrame(frame);
}

uint32_t CApp_QuantiCalculation_Physiology::GetRecordedFrameCount() const {
    const auto* analyser =
        dynamic_cast<const CApp_QuantiInputImageAnalyser_Physiology*>(GetInputImageAnalyser());
    return analyser ? analyser->GetFrameCount() : 0;
}

bool CApp_QuantiCalculation_Physiology::GetROICopies(uint32_t frame, CROIs& rois) const {
    return GetElementList().GetROIManager().GetROICopies(frame, rois);
}

// Stores the tracks and the pause frames but no curves; those have to be measured again after
// loading. The return value speaks for the tracks alone.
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
    // Comes after the node check, so an invalid node leaves the present data untouched. Once past
    // this point the old data is gone, even if the tracks then fail to load.
    Reset();
    const CXML_DOMNode tracks = node.GetChildNode(KetraVessamo::CVeskString(u"QuantROIManager"));
    const bool loaded = tracks.HasValidNode() && GetElementList().GetROIManager().LoadFromXML(tracks);
    m_pauseFrames.clear();
    const CXML_DOMNode pauses = node.GetChildNode(KetraVessamo::CVeskString(u"Pauses"));
    for (int i = 0; pauses.HasValidNode() && i < pauses.GetNumberOfChildNodes(); ++i) {
        // Starting at -1 makes an entry without a readable frame fail the same test as a negative
        // one; both are passed over.
        int32_t frame = -1;
        if (pauses.GetChildNode(i).GetAttribute(u"Frame", frame) && frame >= 0)
            m_pauseFrames.insert(uint32_t(frame));
    }
    return loaded;
}

// Outside online mode the table comes from the input images. Online it comes from the reference
// image and is also remembered for each channel, so that the last known table still serves when
// the reference can no longer be read. For a channel not yet known, lut is left unchanged.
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

// Charts the frames that arrived since the curve's last point and returns whether a frame was
// measured. It fails without a readable newest stamp.
bool CApp_QuantiCalculation_Physiology::OnlineStep(uint32_t element, uint32_t channel) {
    const CImageAnalyser reference(SImageHandle(LONG(m_referenceImage)).GetImage());
    CNDRelativeTimeStamps stamps = StampsOf(reference);
    const int32_t count = stamps.GetCount();
    STimeStamp newest;
    if (count < 1 || !stamps.GetTimeStamp(count - 1, newest) || newest.frame < 0)
        return false;
    m_lastTime = newest.time;
    m_lastFrame = newest.frame;
    const SCurve* charted = GetCurve(element, channel);
    const std::optional<uint32_t> lastCharted =
        charted && !charted->empty() ? std::optional<uint32_t>(charted->rbegin()->first) : std::nullopt;
    // Frames come faster than the calculations when the machine is busy: every frame scanned since the
    // last one charted gets its point, not only the newest.
    int32_t first = count - 1;
    for (STimeStamp stamp; first > 0 && stamps.GetTimeStamp(first - 1, stamp) && stamp.frame >= 0 &&
                           (!lastCharted || uint32_t(stamp.frame) > *lastCharted);)
        --first;
    // Created once for the whole run of frames, so the image is mapped a single time. The time
    // axis is addressed by the stamp's position in the list, while the curve is keyed by its frame
    // number.
    CRecordingSamples samples(reference, GetParameters());
    bool measured = false;
    for (int32_t position = first; position < count; ++position) {
        STimeStamp stamp;
        if (!stamps.GetTimeStamp(position, stamp) || stamp.frame < 0)
            continue;
        const uint32_t frame = uint32_t(stamp.frame);
        CROI* roi = GetElementList().GetROIManager().GetROI(element, frame);
        SCurve* curve = roi ? FindOrCreateCurve(element, channel) : nullptr;
        if (!curve)
            continue;
        // Has to be read before the new point goes in, since the last key would then be the new
        // frame itself.
        const std::optional<uint32_t> previous =
            curve->empty() ? std::nullopt : std::optional<uint32_t>(curve->rbegin()->first);
        (*curve)[frame] = {stamp.time, samples.Measure(uint32_t(position), channel, *roi),
                           IsPauseFrame(frame), roi->GetChecksum()};
        // A frame that follows on no longer breaks the curve, unless it is a pause frame itself.
        if (previous && uint64_t(*previous) + 1 >= frame)
            (*curve)[*previous].pause = IsPauseFrame(*previous);
        measured = true;
    }
    return measured;
}

// Collects the curves that still have frames to walk, creating curve and state where they do not
// exist yet. A complete curve whose region has changed is put back to the start; an unfinished one
// keeps its position, and a change to its region is dealt with at the end of CatchUpStep.
std::vector<SPhysioCatchUpWalk> CApp_QuantiCalculation_Physiology::PendingWalks() {
    std::vector<SPhysioCatchUpWalk> walks;
    for (uint32_t e = 0; e < GetElementCount(); ++e)
        for (uint32_t c = 0; c < GetChannelCount(); ++c) {
            SCurve* curve = FindOrCreateCurve(e, c);
            SPhysioTrackState* state = FindOrCreateState(e, c);
            if (!curve || !state)
                continue;
            if (state->complete && state->elementStamp != ElementStamp(e))
                ResetState(*state, ElementStamp(e));
            if (state->complete)
                continue;
            SPhysioCatchUpWalk walk{e, c, curve, state};
            // The pointer from the last slice is gone, so it is found again by frame number.
            // Without it a gap at the very start of this slice could not mark the point before it.
            if (state->previousFrame >= 0) {
                const auto found = curve->find(uint32_t(state->previousFrame));
                walk.previous = found != curve->end() ? &found->second : nullptr;
            }
            walks.push_back(walk);
        }
    return walks;
}

// Takes one walk over one stamp and returns true when samples were read, which is what
// CatchUpStep's time limit depends on.
bool CApp_QuantiCalculation_Physiology::StepWalk(SPhysioCatchUpWalk& walk, const STimeStamp& stamp,
                                                 uint32_t position, CRecordingSamples& samples) {
    SPhysioTrackState& state = *walk.state;
    // Moved on before any return, so a stamp without a frame or region is not visited again by
    // this walk.
    state.stampIndex = position + 1;
    // An entry that cannot be read gives no frame: it is passed over.
    if (stamp.frame < 0)
        return false;
    const uint32_t frame = uint32_t(stamp.frame);
    CROI* roi = GetElementList().GetROIManager().GetROI(walk.element, frame);
    if (!roi) {
        // A gap in the track: the curve breaks after the frame before it.
        if (walk.previous)
            walk.previous->pause = true;
        state.previousFrame = -1;
        walk.previous = nullptr;
        // Removes a point left from an earlier walk, when the track still had a region in this
        // frame.
        walk.curve->erase(frame);
        return false;
    }
    SPhysioTrackEntry& entry = (*walk.curve)[frame];
    // An equal checksum means the region has the shape the stored value was measured with, so the
    // value is kept and no samples are read.
    const bool measured = entry.shapeChecksum != roi->GetChecksum();
    if (measured) {
        entry = {stamp.time, samples.Measure(position, walk.channel, *roi), IsPauseFrame(frame),
                 roi->GetChecksum()};
        // A region after the previous point closes the gap that an earlier walk had marked there;
        // the mark stays if that point is a pause frame itself. This relies on state.previousFrame
        // still naming the old frame, which is why it is updated further down.
        if (walk.previous && walk.previous->pause)
            walk.previous->pause = IsPauseFrame(uint32_t(state.previousFrame));
        if (stamp.frame >= m_lastFrame) {
            m_lastFrame = stamp.frame;
            m_lastTime = stamp.time;
        }
    }
    // A slice may end after this frame: the next one goes on from it, so a gap right after it marks it.
    walk.previous = &entry;
    state.previousFrame = stamp.frame;
    return measured;
}

// Walks until all pending curves are complete or the time slice is used up. It returns true in
// both cases, and false when the element has no name or an input image cannot be read.
bool CApp_QuantiCalculation_Physiology::CatchUpStep(const CNDImageCollection& inputs, uint32_t element,
                                                    uint32_t channel) {
    SPhysioTrackState* own = FindOrCreateState(element, channel);
    if (!FindOrCreateCurve(element, channel) || !own)
        return false;
    if (own->complete)
        return true;
    // Set on each pass with work left; CheckCompletion sets the mode back to idle once no curve is
    // pending.
    m_mode = eCatchUp;
    // Every curve that is not complete walks along, so that each frame is read once for all of them
    // through one mapping of its image.
    std::vector<SPhysioCatchUpWalk> walks = PendingWalks();
    const auto start = m_clock->Now();
    // Gives the earliest pending stamp among the walks in this image, or nothing when none stands
    // there. With walks at stamps 4 and 9 the pass starts at 4, and the second walk joins in when
    // 9 is reached.
    const auto walksAt = [&](uint32_t imageIndex) {
        std::optional<uint32_t> first;
        for (const SPhysioCatchUpWalk& walk : walks)
            if (walk.state->imageIndex == imageIndex)
                first = std::min(first.value_or(walk.state->stampIndex), walk.state->stampIndex);
        return first;
    };
    // Images that no walk stands in are skipped without being opened, so a resumed slice goes
    // straight to where it stopped.
    for (uint32_t imageIndex = 0; imageIndex < uint32_t(inputs.GetCount()); ++imageIndex) {
        const std::optional<uint32_t> first = walksAt(imageIndex);
        if (!first)
            continue;
        const CImageAnalyser image = MemberOf(inputs, imageIndex);
        if (!image.IsImageValid())
            return false;
        const std::vector<STimeStamp> stamps = StampsOf(image).GetTimeStamps();
        CRecordingSamples samples(image, GetParameters());
        for (uint32_t position = *first; position < uint32_t(stamps.size()); ++position) {
            // StepWalk stands before the "or" below, so it runs for each walk at this stamp. The
            // other way round, the first measured walk would keep the rest from stepping, and they
            // would be left behind at this position.
            bool measured = false;
            for (SPhysioCatchUpWalk& walk : walks)
                if (walk.state->imageIndex == imageIndex && walk.state->stampIndex == position)
                    measured = StepWalk(walk, stamps[position], position, samples) || measured;
            // The clock is looked at after all walks have taken this frame, so they stay together.
            // As it counts only when something was measured, a slice gets at least one new value
            // before it stops, and frames that need no reading do not end it.
            if (measured && m_clock->Now() - start > kSliceLength)
                return true;
        }
        // Reached when the image's stamps are used up, also when it has none. The walks move to
        // the first stamp of the next image, where the outer loop finds them again.
        for (SPhysioCatchUpWalk& walk : walks)
            if (walk.state->imageIndex == imageIndex) {
                walk.state->stampIndex = 0;
                ++walk.state->imageIndex;
            }
    }
    // The region may have been edited between slices, leaving early points with the old shape. A
    // differing stamp therefore sends the walk back to the start instead of completing it.
    for (SPhysioCatchUpWalk& walk : walks) {
        const uint32_t stamp = ElementStamp(walk.element);
        if (walk.state->elementStamp == stamp)
            walk.state->complete = true;
        else
            ResetState(*walk.state, stamp);
    }
    CheckCompletion();
    return true;
}

// Elements without a name have no state and do not hold up completion. A state created by this
// query is not complete, so a newly added region keeps the catch-up going.
void CApp_QuantiCalculation_Physiology::CheckCompletion() {
    for (uint32_t e = 0; e < GetElementCount(); ++e)
        for (uint32_t c = 0; c < GetChannelCount(); ++c) {
            const SPhysioTrackState* state = FindOrCreateState(e, c);
            if (state && !state->complete)
                return;
        }
    m_mode = eIdle;
}

// Lays the curve out as two rows of 32-bit samples, first all values and then all times. Null for
// an empty curve or when the image or its memory cannot be had.
std::unique_ptr<CNDMultiDimImage>
CApp_QuantiCalculation_Physiology::CreateTimeProfile(const SCurve& curve,
                                                     CReusableResultImages* reusable) const {
    if (curve.empty())
        return nullptr;
    const double lastTime = curve.rbegin()->second.time;
    // A curve whose last time is 0, such as one of a single first frame, uses 1 second instead,
    // because the times are divided by it below.
    const double end = lastTime == 0.0 ? 1.0 : lastTime;
    auto profile = std::make_unique<CNDMultiDimImage>();
    profile->AddDimension(CurveAxis(NDKind::T, uint32_t(curve.size()), 0.0, end, L"s"), 0);
    profile->AddDimension(CurveAxis(NDKind::Channel, 2, 0.0, 2.0, L""), 0);
    CNDSampleDescription& samples = profile->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    samples.SetMinimumValue(0.0, L"");
    samples.SetMaximumValue(4294967295.0, L"");
    profile = CreateResultCurve(std::move(profile), L"T Profile", reusable);
    if (!profile)
        return nullptr;
    // Holds positions in the profile, not frame numbers: with points for frames 5, 6 and 9 and a
    // pause after 6, the entry is 1.
    std::set<int32_t> pauses;
    {
        // The inner block ends the hold on the sample memory before the pause marks are added to
        // the same image.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(
            profile->GetDataPointer(KetraVessamo::VeskFlushSync));
        // Two channels of 4 bytes make 8 bytes a point, so 100 points need 800 bytes.
        if (!memory || memory->GetSize() < curve.size() * 8)
            return nullptr;
        auto* raw = reinterpret_cast<uint32_t*>(memory->GetMemoryPtr());
        size_t i = 0;
        for (const auto& [frame, entry] : curve) {
            raw[i] = ClampedRawSample(entry.value);
            // Times are stored as a share of the end time: 5 s in a curve ending at 20 s becomes a
            // quarter of kTimeScale.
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

// Advances the curve by one step and returns it as far as it has got, so an unfinished catch-up
// already shows its first part. False when there is no point to show.
bool CApp_QuantiCalculation_Physiology::CreateResults(CNDImageCollection& inputs, uint32_t element,
                                                      uint32_t channel, SCalculationResult& result) {
    CopyResultLUT(inputs, channel, result.lut);
    if (m_mode == eOnline) {
        OnlineStep(element, channel);
    } else {
        TakeInFramesListedAfterTheRecording();
        // A region changed since its curve was completed: the walk starts again.
        SPhysioTrackState* state = FindOrCreateState(element, channel);
        if (state && state->complete && state->elementStamp != ElementStamp(element))
            ResetState(*state, ElementStamp(element));
        // A failed step gives up catching up, but the points charted before still go into the
        // result below.
        if (!CatchUpStep(inputs, element, channel))
            m_mode = eIdle;
        // Frames are still to be walked; the advanced change count marks this result as not the
        // final one.
        if (m_mode == eCatchUp)
            AdvanceChangeCount();
    }
    // Looked up again after the step, which may have created the curve or added to it.
    const std::map<uint32_t, SPhysioTrackEntry>* curve = GetCurve(element, channel);
    std::unique_ptr<CNDMultiDimImage> profile = curve ? CreateTimeProfile(*curve, &result.reusable) : nullptr;
    if (!CImageAnalyser(profile.get()).IsImageValid())
        return false;
    result.AddResultImage(std::move(profile));
    return true;
}
