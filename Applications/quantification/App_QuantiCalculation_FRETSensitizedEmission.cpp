/*
 * Measures the means of three channels inside a region and, in the FRET mode, turns them into
 * background-corrected intensities, a FRET value and an efficiency. Each measuring mode has its
 * own list of means per element; TakeMeasurement condenses the current list into the slot of its
 * mode, and the switch to the FRET mode derives the correction factors from the first five slots.
 * CalculateImage measures the shown frame into the current list, and only the FRET mode goes on to
 * write rows and attach an efficiency curve over all frames. Stamps stored with the frame means
 * spare measuring unchanged elements again.
 */
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"

#include "Applications/quantification/App_QuantiResults.h"
#include "imagemodel/VeskReleasing.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <cmath>

namespace {

CString TimeCode() {
    return CNDDegreeOfFreedom(NDKind::T).GetCode();
}

// The mean of each channel over the list's entries, measured or not; zeros for an empty list.
SChannelMeans AverageOf(const std::vector<SChannelMeans>& list) {
    SChannelMeans mean;
    for (const SChannelMeans& entry : list) {
        mean.A += entry.A;
        mean.B += entry.B;
        mean.C += entry.C;
    }
    if (!list.empty()) {
        mean.A /= double(list.size());
        mean.B /= double(list.size());
        mean.C /= double(list.size());
    }
    return mean;
}

CString FixedTwo(double value) {
    CString text;
    text.Format(L"%.2lf", value);
    return text;
}

} // namespace

CApp_QuantiCalculation_FRETSensitizedEmission::CApp_QuantiCalculation_FRETSensitizedEmission()
    : m_wholeFrame(std::make_unique<CROI>()) {
    SetInputImageAnalyser(std::make_unique<CApp_QuantiInputImageAnalyser_FRET_SE>());
    m_wholeFrame->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    // The region is sized and placed in sample counts by FitWholeFrameRegion, so both real-world
    // switches are off. It stays empty until CalculateImage fits it to an image.
    m_wholeFrame->EnableRealWorldSize(false);
    m_wholeFrame->EnableRealWorldPosition(false);
    FitWholeFrameRegion(0, 0);
}

CApp_QuantiCalculation_FRETSensitizedEmission::~CApp_QuantiCalculation_FRETSensitizedEmission() = default;

void CApp_QuantiCalculation_FRETSensitizedEmission::FitWholeFrameRegion(uint32_t width, uint32_t height) {
    CPSTransformation placement;
    const double size[2] = {double(width), double(height)};
    // The centre is rounded down to a whole sample: a width of 512 gives 256, and so does 513.
    const double translation[2] = {double(width / 2), double(height / 2)};
    placement.SetSize(size);
    placement.SetTranslation(translation);
    m_wholeFrame->GetPointSet()->SetTransformation(placement);
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::Calculate(uint32_t element, uint32_t channel,
                                                              SImageHandleList& results,
                                                              CNDLUTDescription& lut, CLSubject& values,
                                                              SQuantCalcSettings& settings, bool inPlace) {
    // An in-place request computes nothing and leaves the results and values as they are; the
    // answer only tells whether the channel exists.
    if (inPlace)
        return channel < GetChannelCount();
    return CApp_QuantiCalculation_OneImageStandard::Calculate(element, channel, results, lut, values,
                                                              settings, false);
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::GetExtraElements(
    std::vector<SElementDescription>& extra) {
    if (GetElementList().GetCount() == 0 && m_mode == eFRET)
        extra.push_back({L"Whole Frame", 1, kWholeFrameColour});
    return true;
}

void CApp_QuantiCalculation_FRETSensitizedEmission::SetMode(EFRETSemQuantificationMode mode) {
    // Selecting the current mode again does nothing, so measurements taken while in the FRET mode
    // do not reach the factors through this call.
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Each mode keeps its own means across switches, as this only points into the array of lists.
    // Null marks a mode without measurement, which PrepareForImage and GetCurrentMeans test;
    // TakeMeasurement relies on the pointer being set whenever the mode measures.
    m_currentList = IsMeasuringMode(mode) ? &m_elementLists[size_t(mode - 1)] : nullptr;
    if (mode == eFRET) {
        double a, b, c, backgroundA, backgroundB, backgroundC;
        // Called for its effect on m_correction; the local values are dropped. It replaces factors
        // given to SetCorrection earlier, so factors set by hand must follow the mode switch.
        ComputeCorrectionFactors(a, b, c, backgroundA, backgroundB, backgroundC);
    }
    // The whole frame is an element of the FRET mode only.
    GetExtraElementList().clear();
    // GetExtraElements only appends, hence the clearing before it; otherwise repeated switches
    // would pile up whole-frame elements.
    GetExtraElements(GetExtraElementList());
    AdvanceChangeCount();
}

void CApp_QuantiCalculation_FRETSensitizedEmission::SetCorrection(double a, double b, double c,
                                                                  double backgroundA, double backgroundB,
                                                                  double backgroundC) {
    const SCorrection correction{a, b, c, backgroundA, backgroundB, backgroundC};
    if (!(correction == m_correction))
        AdvanceChangeCount();
    m_correction = correction;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::ComputeCorrectionFactors(double& a, double& b, double& c,
                                                                             double& backgroundA,
                                                                             double& backgroundB,
                                                                             double& backgroundC) {
    const SChannelMeans &s1 = m_slots[0], &s2 = m_slots[1], &s3 = m_slots[2], &s4 = m_slots[3],
                        &s5 = m_slots[4];
    SCorrection correction;
    correction.backgroundA = s5.A;
    correction.backgroundB = s5.B;
    correction.backgroundC = s5.C;
    // A comparison with a NaN fails, while the test against 0 lets a NaN through.
    const bool gA = s2.A < s1.A && s1.A != 0, gB = s2.B < s1.B, gC = s4.C < s3.C && s3.C != 0,
               ga = s4.A < s3.A, gc = s4.B < s3.B;
    // The guards make the divisor positive, and a factor whose guard fails keeps its initial
    // value. With A falling from 30 to 10 and C from 110 to 10 between the third and fourth slot,
    // a is 20 / 100 = 0.2.
    if (gC && ga)
        correction.a = std::max(s3.A - s4.A, 0.0) / (s3.C - s4.C);
    if (gA && gB)
        correction.b = std::max(s1.B - s2.B, 0.0) / (s1.A - s2.A);
    if (gC && gc)
        correction.c = std::max(s3.B - s4.B, 0.0) / (s3.C - s4.C);
    // Stored even when the return value is false, so a partly measured set still takes effect with
    // the factors it could give.
    m_correction = correction;
    a = correction.a;
    b = correction.b;
    c = correction.c;
    backgroundA = correction.backgroundA;
    backgroundB = correction.backgroundB;
    backgroundC = correction.backgroundC;
    return gA && gB && gC && ga && gc && s1.measured && s3.measured;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::SetMeasurement(EFRETSemQuantificationMode mode, double A,
                                                                   double B, double C) {
    // The test must come before the indexing, because the slot index is the mode minus one: mode 3
    // uses slot 2.
    if (!IsMeasuringMode(mode))
        return false;
    SChannelMeans& slot = m_slots[size_t(mode - 1)];
    slot.A = A;
    slot.B = B;
    slot.C = C;
    slot.measured = true;
    return true;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::GetMeasurement(EFRETSemQuantificationMode mode, double& A,
                                                                   double& B, double& C) const {
    if (!IsMeasuringMode(mode))
        return false;
    const SChannelMeans& slot = m_slots[size_t(mode - 1)];
    A = slot.A;
    B = slot.B;
    C = slot.C;
    return true;
}

void CApp_QuantiCalculation_FRETSensitizedEmission::ClearMeasurements() {
    // Drops the measured flags along with the means. The element lists and the correction in use
    // stay until they are recomputed.
    m_slots.fill(SChannelMeans());
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::TakeMeasurement() {
    if (!IsMeasuringMode(m_mode))
        return false;
    SChannelMeans& slot = m_slots[size_t(m_mode - 1)];
    // With an empty list the slot keeps its old means but counts as unmeasured;
    // ComputeCorrectionFactors still calculates with those means.
    slot.measured = false;
    if (!m_currentList->empty()) {
        const SChannelMeans mean = AverageOf(*m_currentList);
        slot.A = mean.A;
        slot.B = mean.B;
        slot.C = mean.C;
        slot.measured = true;
    }
    return slot.measured;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::GetCurrentMeans(double& A, double& B, double& C) const {
    if (!m_currentList)
        return false;
    const SChannelMeans mean = AverageOf(*m_currentList);
    A = mean.A;
    B = mean.B;
    C = mean.C;
    // The averages are written even when this is false, as long as the mode has a list; without a
    // list the outputs stay untouched.
    return !m_currentList->empty() && m_inputValid && GetElementCount() != 0;
}

// False has two meanings: there is no such frame or element and the outputs are untouched, or a
// background exceeded its mean and the outputs are filled with clipped values.
bool CApp_QuantiCalculation_FRETSensitizedEmission::GetFrameResult(uint32_t frame, uint32_t element,
                                                                   double& A, double& B, double& C,
                                                                   double& fret, double& efficiency) const {
    if (frame >= m_frames.size() || element >= m_frames[frame].size())
        return false;
    return ComputeFRET(m_frames[frame][element], A, B, C, fret, efficiency);
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::GetSeriesInfo(int32_t& frames, double& timeLength,
                                                                  int32_t& elements) const {
    frames = int32_t(m_frames.size());
    timeLength = m_timeLength;
    elements = int32_t(GetElementCount());
    return true;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::SetFrameByFrame(bool on) {
    // Only the FRET mode keeps a series; a refused switch leaves the flag as it was.
    if (on && m_mode != eFRET)
        return false;
    // Only turning the switch on from off starts a new series; repeating the call keeps the frames
    // collected so far.
    if (on && !m_frameByFrame)
        m_frames.clear();
    m_frameByFrame = on;
    return true;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::ComputeFRET(const SChannelMeans& means, double& A,
                                                                double& B, double& C, double& fret,
                                                                double& efficiency) const {
    bool unclipped = true;
    const auto corrected = [&](double value, double background) {
        const double difference = value - background;
        // A mean below its background counts as 0 and is reported through the return value, while
        // the calculation goes on.
        if (difference < 0) {
            unclipped = false;
            return 0.0;
        }
        return difference;
    };
    A = corrected(means.A, m_correction.backgroundA);
    B = corrected(means.B, m_correction.backgroundB);
    C = corrected(means.C, m_correction.backgroundC);
    const SCorrection& k = m_correction;
    // The same as B - b * (A - a * C) - c * C: the share of C contained in A is not subtracted
    // twice. With A 100, B 80, C 200, a 0.1, b 0.2 and c 0.15 it is 80 - 20 - 0.13 * 200 = 34, and
    // the efficiency is 34 / 200 = 0.17.
    fret = std::max(B - k.b * A - (k.c - k.a * k.b) * C, 0.0);
    efficiency = C > 0 ? fret / C : 0.0;
    return unclipped;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::ComputeFRET(const SChannelMeans& means, double& fret,
                                                                double& efficiency) const {
    double A, B, C;
    return ComputeFRET(means, A, B, C, fret, efficiency);
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::PrepareForImage(const CImageAnalyser& input) {
    if (!m_currentList)
        return false;
    const uint32_t elements = GetElementCount();
    // Resizing keeps the means of the elements that remain; CalculateImage indexes this list and
    // UpdateSeries the frames, so both must be sized here first.
    m_currentList->resize(elements);
    bool reset = false;
    // Other input images make the stored frames worthless, except in frame-by-frame operation,
    // where the series collected so far has to survive the change.
    if (!m_frameByFrame && GetInputImages() != m_savedInputs) {
        m_savedInputs = GetInputImages();
        reset = true;
    }
    m_timeLength = 0.0;
    // An image without a time axis counts as a single frame of length 0.
    uint32_t frames = 1;
    CNDDimensionSingle time;
    if (input.FindDimension(NDKind::T, time)) {
        m_timeLength = time.GetLength().GetValue();
        frames = time.GetSize();
    }
    m_frames.resize(frames);
    for (std::vector<SChannelMeans>& frame : m_frames) {
        // Resizing alone would keep the old means with their stamps, and UpdateSeries would then
        // take them for current.
        if (reset)
            frame.clear();
        frame.resize(elements);
    }
    return true;
}

std::unique_ptr<CNDMultiDimImage>
CApp_QuantiCalculation_FRETSensitizedEmission::ExtractFrameImage(const CImageAnalyser& input,
                                                                 uint32_t frame) const {
    uint32_t first = 0, second = 0, offset = 0;
    if (!input.GetDimensionDOF(0, first) || !input.GetDimensionDOF(1, second))
        return nullptr;
    CLSubject parameters = GetParameters();
    CNDDimensionSingle time;
    // Only the time position is replaced by the wanted frame; other positions stay as the
    // parameters give them.
    if (input.FindDimension(NDKind::T, time))
        WritePosition(parameters, TimeCode(), frame);
    if (!ComputePlaneOffset(input, parameters, offset))
        return nullptr;
    // The channel dimension is kept whole, so one extraction serves all the means of the frame.
    return input.CreateSpatialSubImage(int32_t(offset), {first, second, NDKind::Channel}, 3);
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::MeasureFrame(const CImageAnalyser& input, uint32_t frame,
                                                                 CROI* roi, SChannelMeans& means) const {
    const std::unique_ptr<CNDMultiDimImage> plane = ExtractFrameImage(input, frame);
    if (!CImageAnalyser(plane.get()).IsImageValid())
        return false;
    CNDILAlgorithmFRET_SEM_ROI_Analyse analyse;
    analyse.Calculate(plane.get(), roi);
    means.measured = true;
    means.A = analyse.meanA;
    means.B = analyse.meanB;
    means.C = analyse.meanC;
    return true;
}

CROI* CApp_QuantiCalculation_FRETSensitizedEmission::GetMeasuredROI(uint32_t element) const {
    CROI* roi = GetElementROI(element);
    // Only the FRET mode falls back to the whole frame; in the other modes an element without a
    // region is not measured.
    return roi ? roi : m_mode == eFRET ? m_wholeFrame.get() : nullptr;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::UpdateSeries(const CImageAnalyser& input,
                                                                 uint32_t element, uint32_t frame,
                                                                 const SChannelMeans& means) {
    CROI* roi = GetMeasuredROI(element);
    SElementDescription description;
    if (!roi || !GetElementDescription(element, description))
        return false;
    for (uint32_t k = 0; k < m_frames.size(); ++k) {
        if (element >= m_frames[k].size())
            return false;
        SChannelMeans& stored = m_frames[k][element];
        // The shown frame takes the means just measured, whatever its stamp. In frame-by-frame
        // operation the loop ends here: with frame 4 shown, frames 0 to 3 are still brought up to
        // date and later ones are left alone.
        if (k == frame) {
            stored = means;
            stored.stamp = description.stamp;
            if (m_frameByFrame)
                break;
        } else if (stored.stamp != description.stamp) {
            SChannelMeans measured;
            // A failed measurement leaves the old means and the old stamp, so the frame is tried
            // again at the next update.
            if (MeasureFrame(input, k, roi, measured)) {
                stored = measured;
                stored.stamp = description.stamp;
            }
        }
    }
    return true;
}

std::unique_ptr<CNDMultiDimImage>
CApp_QuantiCalculation_FRETSensitizedEmission::CreateEfficiencyCurve(const CImageAnalyser& input,
                                                                     uint32_t element) const {
    CNDDimensionSingle time;
    if (m_frames.empty() || !input.FindDimension(NDKind::T, time))
        return nullptr;
    CNDDimensionSingle axis;
    // The curve has one sample per frame on an X axis, which takes its origin and length from the
    // time axis of the input.
    axis.GetDegreeOfFreedom().SetKind(NDKind::X);
    axis.SetSize(uint32_t(m_frames.size()));
    axis.SetOriginAndLength(time.GetOrigin(), time.GetLength());
    auto curve = std::make_unique<CNDMultiDimImage>();
    curve->AddDimension(axis, 0);
    CNDSampleDescription& samples = curve->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    const CString unit = input.GetImageDescription()->GetSampleDescription().GetMaximum().GetUnitText();
    samples.SetMinimumValue(0.0, unit);
    // The full 32-bit range stands for this maximum, so a raw sample divided by kEfficiencyScale
    // is the efficiency; 1.0 is stored as kEfficiencyScale itself.
    samples.SetMaximumValue(4294967295.0 / kEfficiencyScale, unit);
    if (!curve->CreateData())
        return nullptr;
    curve->SetNameAndComment(L"FRET SE", L"");
    VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(curve->GetDataPointer(KetraVessamo::VeskFlushSync));
    // The loop writes four bytes per frame through a raw pointer, so the buffer must hold them
    // all.
    if (!memory || memory->GetSize() < m_frames.size() * 4)
        return nullptr;
    auto* raw = reinterpret_cast<uint32_t*>(memory->GetMemoryPtr());
    for (size_t k = 0; k < m_frames.size(); ++k) {
        double fret = 0.0, efficiency = 0.0;
        // A frame without this element keeps 0, which leaves no gap in the curve.
        if (element < m_frames[k].size())
            ComputeFRET(m_frames[k][element], fret, efficiency);
        raw[k] = ClampedRawSample(efficiency * kEfficiencyScale);
    }
    return curve;
}

bool CApp_QuantiCalculation_FRETSensitizedEmission::CalculateImage(const CImageAnalyser& input,
                                                                   uint32_t element, uint32_t channel,
                                                                   CResultImageAnalyser& resultImage,
                                                                   CNDLUTDescription& lut, CLSubject& values,
                                                                   SQuantCalcSettings& /*settings*/) {
    if (!input.IsImageValid() || !PrepareForImage(input))
        return false;
    // Copied before the further checks, so the LUT is set even when the measurement fails below.
    CopyChannelLUT(input, channel, lut);
    uint32_t first = 0, second = 0, offset = 0, channelStride = 0, channels = 0;
    std::pair<uint32_t, uint32_t> range0, range1;
    // Kept as a member because GetCurrentMeans reports it later. Later terms rely on earlier ones
    // only through the short circuit; an image must have 3 or 4 channels.
    m_inputValid = input.GetDimensionDOF(0, first) && input.GetDimensionDOF(1, second) &&
                   input.GetDimensionRangeAt(0, range0) && input.GetDimensionRangeAt(1, range1) &&
                   input.GetDimensionStrideAndSize(NDKind::Channel, channelStride, channels) &&
                   (channels == 3 || channels == 4) && ComputePlaneOffset(input, GetParameters(), offset) &&
                   IsMeasuringMode(m_mode);
    if (!m_inputValid)
        return false;
    if (!GetElementROI(element) && m_mode == eFRET)
        FitWholeFrameRegion(range0.second, range1.second);
    CROI* roi = GetMeasuredROI(element);
    if (!roi || element >= m_currentList->size())
        return false;
    // Frame 0 also stands for an input without a time axis or without a readable time position.
    uint32_t frame = 0;
    CNDDimensionSingle time;
    unsigned long position = 0;
    if (input.FindDimension(NDKind::T, time) && ReadPosition(GetParameters(), TimeCode(), position))
        frame = uint32_t(position);
    SChannelMeans& means = (*m_currentList)[element];
    SChannelMeans measured;
    if (!MeasureFrame(input, frame, roi, measured))
        return false;
    // The reference points into the current list, so the assignment below stores the result; the
    // entry's stamp is carried over because a new measurement has none of its own.
    measured.stamp = means.stamp;
    means = measured;
    // The other modes end here by design of the flow: their means are stored in the list, but
    // there is no result image to report.
    if (m_mode != eFRET)
        return false;
    double A, B, C, fret, efficiency;
    ComputeFRET(means, A, B, C, fret, efficiency);
    values.AddParamTyped<CString>(L"FRET", FixedTwo(fret));
    values.AddParamTyped<CString>(L"FRETeff", FixedTwo(efficiency));
    AddResultValue(values, L"A (ch1)", PlainQuantity(A));
    AddResultValue(values, L"B (ch2)", PlainQuantity(B));
    CString lastChannel;
    // The label follows the channel count, "C (ch3)" or "C (ch4)".
    lastChannel.Format(L"C (ch%d)", int(channels));
    AddResultValue(values, lastChannel, PlainQuantity(C));
    if (UpdateSeries(input, element, frame, means))
        resultImage.Attach(CreateEfficiencyCurve(input, element));
    // Success depends on the curve, so an input without a time axis returns false although its
    // rows have already been added to the values.
    return resultImage.IsImageValid();
}
