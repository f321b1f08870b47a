/*
 * Joins the intensity of one region over several time series into a single curve with a shared
 * time axis. CreateResults runs MeasureSeries on the inputs in order, which reads the timing
 * through ReadTimeAxis and computes one profile per series; BuildTimeProfile then lays the
 * profiles end to end, with intensity in channel 0 and time in channel 1. The timing records point
 * to profiles that CreateResults owns, so these must live until the joined curve has been
 * evaluated. Afterwards they are kept in m_seriesProfiles for the next calculation to write over.
 */
#include "Applications/quantification/App_QuantiCalculation_MultiTimeStack.h"

#include "Applications/quantification/App_QuantiResults.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds from reference to stamp; 0 when either is missing.
double SecondsSince(const CNDTimeStamp* stamp, const CNDTimeStamp* reference) {
    double seconds = 0.0;
    if (!stamp || !reference || !stamp->GetSecondsSince(*reference, seconds))
        return 0.0;
    return seconds;
}

// Strictly earlier: with equal, invalid or incomparable stamps the answer is false, so a caller
// looking for the earliest keeps the one it already has.
bool IsEarlier(const CNDTimeStamp& stamp, const CNDTimeStamp& than) {
    double seconds = 0.0;
    return stamp.IsValidDate() && than.IsValidDate() && stamp.GetSecondsSince(than, seconds) && seconds < 0;
}

} // namespace

// Resolves first and count in place and returns an empty view when they don't fit the profile. A
// negative first counts from the end and a count of -1 runs to the end: with 100 samples, first
// -10 and count -1 become 90 and 10. The caller steps through the view by stride.
CProfileView CApp_QuantiCalculation_MultiTimeStack::GetProfileView(const CNDMultiDimImage* image,
                                                                   int32_t& first, int32_t& count,
                                                                   uint32_t& stride) {
    const CImageAnalyser analyser(image);
    std::pair<uint32_t, uint32_t> strideAndSize;
    if (!analyser.IsImageValid() || image->GetBitsPerSample() != 32 ||
        !analyser.GetDimensionRangeAt(0, strideAndSize))
        return {};
    const int64_t size = strideAndSize.second;
    if (first < 0)
        first = int32_t(first + size);
    if (count == -1)
        count = int32_t(size - first);
    // Computed in 64 bits, so that a large first plus count can't overflow before the range test.
    const int64_t last = int64_t(first) + count - 1;
    if (first >= size || last >= size || count <= 0 || first < 0 || last < 0)
        return {};
    VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(image->GetDataPointer(KetraVessamo::VeskFlushSync));
    // Bytes up to and including the last sample: for last 99 and a stride of 2, (198 + 1) * 4 =
    // 796.
    const uint64_t needed = (uint64_t(last) * strideAndSize.first + 1) * 4;
    if (!memory || !memory->GetMemoryPtr() || memory->GetSize() < needed)
        return {};
    stride = strideAndSize.first;
    return CProfileView(std::move(memory), uint32_t(first) * 4 * stride);
}

bool CApp_QuantiCalculation_MultiTimeStack::GetMeanValue(const CNDMultiDimImage* profile, int32_t first,
                                                         int32_t count, double& mean) {
    mean = 0.0;
    uint32_t stride = 0;
    // From here on count is the resolved number of samples, never -1, and it is above 0 whenever
    // the view isn't empty, so the division below is defined.
    const CProfileView view = GetProfileView(profile, first, count, stride);
    if (view.IsEmpty())
        return false;
    const uint32_t* samples = view.GetData();
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += samples[size_t(i) * stride];
    const CQuantityRange& range = profile->GetDescription()->GetSampleDescription().GetRange();
    // The mean raw value becomes a fraction of the raw scale, which is then placed in the
    // profile's sample range.
    mean = range.InterpolateValue(sum / count / kRawScale);
    return true;
}

// Cuts out the samples from index to up to, but not including, index from, by moving the tail
// down. With 10 samples, from 5 and to 2, samples 5 to 9 land on 2 to 6 and the size becomes 7.
// The times in the second channel move along unchanged, so they don't restart at 0.
void CApp_QuantiCalculation_MultiTimeStack::RemoveSamples(CNDMultiDimImage& profile, int32_t from,
                                                          int32_t to) {
    const CImageAnalyser analyser(&profile);
    std::pair<uint32_t, uint32_t> samples, channels;
    if (!analyser.GetDimensionRangeAt(0, samples) || from <= to || to < 0)
        return;
    const bool twoChannels = analyser.GetDimensionRange(NDKind::Channel, channels) && channels.second > 1;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(profile.GetDataPointer(KetraVessamo::VeskFlushSync));
    const int64_t n = samples.second;
    const uint64_t needed =
        (uint64_t(n > 0 ? n - 1 : 0) * samples.first + (twoChannels ? channels.first : 0) + 1) * 4;
    if (!memory || memory->GetSize() < needed)
        return;
    auto* data = reinterpret_cast<uint32_t*>(memory->GetMemoryPtr());
    // Ascending order matters: each target lies below its source, so no sample is overwritten
    // before it has been copied.
    for (int64_t i = from; i < n; ++i) {
        const uint64_t source = uint64_t(i) * samples.first, target = uint64_t(i - from + to) * samples.first;
        data[target] = data[source];
        if (twoChannels)
            data[target + channels.first] = data[source + channels.first];
    }
    const int64_t remaining = n - (from - to);
    // The size is set last, because the copy above relies on the old length. A cut that would
    // leave no sample keeps the old size.
    if (remaining > 0 && remaining < n)
        profile.GetDescription()->GetDimension(0)->SetSize(uint32_t(remaining));
}

// Refines the timing in info from the recorded stamps. It returns false only when the time
// dimension is missing; without stamps it returns true and leaves the interval the caller has
// already set.
bool CApp_QuantiCalculation_MultiTimeStack::ReadTimeAxis(const CImageAnalyser& image, uint32_t timeKind,
                                                         STimeStackInfo& info) {
    uint32_t stride = 0, frames = 0;
    if (!image.GetDimensionStrideAndSize(timeKind, stride, frames))
        return false;
    if (frames == 0)
        return true;
    const CNDTimeInfo* times = image.GetImageDescription()->GetTimeInfo();
    const int32_t timeIndex = image.GetDimensionIndex(timeKind);
    if (!times || timeIndex < 0)
        return true;
    CNDGenericCoordinate coordinate;
    // The coordinate needs an entry for each dimension up to the time axis; those before it stay
    // at position 0.
    for (int32_t i = 0; i <= timeIndex; ++i)
        coordinate.Add(0);
    const auto stampOf = [&](uint32_t frame) {
        coordinate.SetAt(timeIndex, int32_t(frame));
        return times->GetTimeStampAt(coordinate);
    };
    const CNDTimeStamp* start = stampOf(0);
    if (!start)
        return true;
    const CNDTimeStamp start0 = *start;
    // The average over the whole series: 11 frames with the last one 5 s after the first give 0.5
    // s.
    if (const CNDTimeStamp* last = stampOf(frames - 1); last && frames > 1)
        info.frameInterval = SecondsSince(last, &start0) / (frames - 1);
    info.timeOffsets.clear();
    // Frames without a stamp add nothing, so the list can be shorter than the frame count.
    // BuildTimeProfile compares the two lengths before it uses the offsets.
    for (uint32_t j = 0; j < frames; ++j)
        if (const CNDTimeStamp* stamp = stampOf(j))
            info.timeOffsets.push_back(SecondsSince(stamp, &start0));
    return true;
}

std::unique_ptr<CNDMultiDimImage>
CApp_QuantiCalculation_MultiTimeStack::BuildTimeProfile(const std::vector<STimeStackInfo>& infos,
                                                        const CNDTimeStamp* referenceStart,
                                                        CReusableResultImages* reusable, bool keepMapped) {
    if (infos.empty() || !infos.front().profile)
        return nullptr;
    std::vector<double> offsets;
    double endTime = 0.0;
    uint64_t total = 0;
    for (const STimeStackInfo& info : infos) {
        // Without a reference from the caller, the first series that has a stamp provides it, and
        // any series before that one gets offset 0.
        if (!referenceStart)
            referenceStart = info.startStamp.get();
        const double d = SecondsSince(info.startStamp.get(), referenceStart);
        offsets.push_back(d);
        const uint32_t n = info.sampleCount, m = info.blockLength;
        double end = 0.0;
        if (m == 0) {
            // Ten frames 0.5 s apart, starting 20 s after the reference, end at 24.5 s.
            end = (double(n) - 1) * info.frameInterval + d;
        } else {
            const uint32_t q = n / m;
            end = q > 0 ? d + (q - 1) * info.frameInterval : d;
            end += (m - 1) * info.lineTime;
        }
        endTime = std::max(endTime, end);
        total += n;
    }
    // Sample positions are handed to the pause marks as int32_t, which bounds the joined length.
    if (total == 0 || total > 0x7FFFFFFF)
        return nullptr;
    auto joined = std::make_unique<CNDMultiDimImage>();
    joined->AddDimension(CurveAxis(NDKind::T, uint32_t(total), 0.0, endTime, L"s"), 0);
    joined->AddDimension(CurveAxis(NDKind::Channel, 2, 0.0, 2.0, L""), 0);
    CNDSampleDescription& samples = joined->GetDescription()->GetSampleDescription();
    // Raw intensities are copied without rescaling, so the samples of all series read in the range
    // of the first profile.
    samples = infos.front().profile->GetDescription()->GetSampleDescription();
    samples.SetBitsPerSample(32);
    samples.SetBytesPerSample(4);
    joined = CreateResultCurve(std::move(joined), L"T Profile", reusable, keepMapped);
    if (!joined)
        return nullptr;
    uint32_t stride = 0, channelStride = 0, size = 0;
    const CImageAnalyser analyser(joined.get());
    analyser.GetDimensionStrideAndSize(NDKind::Channel, channelStride, size);
    analyser.GetDimensionStrideAndSize(NDKind::T, stride, size);
    // One frame at offset 0 spans no time: every sample is then at time 0.
    const double ratio = endTime > 0 ? kTimeScale / endTime : 0.0;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(joined->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!memory || memory->GetSize() < (uint64_t(total - 1) * stride + channelStride + 1) * 4)
        return nullptr;
    auto* w = reinterpret_cast<uint32_t*>(memory->GetMemoryPtr());
    uint64_t written = 0;
    CGraphPauseFrames pauses(joined.get());
    for (size_t k = 0; k < infos.size(); ++k) {
        const STimeStackInfo& info = infos[k];
        uint32_t count = info.sampleCount;
        int32_t first = 0, all = -1;
        uint32_t rawStride = 0;
        const CProfileView raw = GetProfileView(info.profile, first, all, rawStride);
        // The view has replaced the -1 in all by the profile's real length. For an empty view it
        // may still be -1, so that case must be tested first.
        count = raw.IsEmpty() ? 0 : std::min<uint32_t>(count, uint32_t(all));
        const uint32_t* r = raw.GetData();
        const bool stamped = info.timeOffsets.size() == info.sampleCount;
        for (uint32_t j = 0; j < count; ++j) {
            double time = 0.0;
            if (info.blockLength > 0)
                time = j * info.lineTime;
            else
                time = stamped ? offsets[k] + info.timeOffsets[j] : offsets[k] + j * info.frameInterval;
            const uint64_t at = (written + j) * stride;
            w[at] = r[size_t(j) * rawStride];
            // Time is stored as a fraction of the end time: with an end of 50 s, a sample at 25 s
            // gets half of kTimeScale.
            w[at + channelStride] = ClampedRawSample(time * ratio);
        }
        // Advances by the planned count, not the copied one, so the next series starts where the
        // total has reserved room for it.
        written += info.sampleCount;
        pauses.AddPause(int32_t(written - 1));
    }
    return joined;
}

// Fills info before it tests whether the input is usable, so the start stamp reaches the caller
// even when the outcome is End. Measured doesn't promise a profile: it may be null, and the caller
// has to check it.
CApp_QuantiCalculation_MultiTimeStack::ESeries CApp_QuantiCalculation_MultiTimeStack::MeasureSeries(
    const CImageAnalyser& image, uint32_t channel, const CLSubject& parameters, CROI& roi,
    STimeStackInfo& info, std::unique_ptr<CNDMultiDimImage>& profile, CReusableResultImages& reusable) const {
    uint32_t first = 0, second = 0, offset = 0, stride = 0, frames = 0, lines = 0, channelStride = 0,
             channels = 0;
    std::pair<uint32_t, uint32_t> range;
    const uint32_t time = TimeKind();
    bool ok = image.GetDimensionDOF(0, first) && image.GetDimensionDOF(1, second) &&
              image.GetDimensionRangeAt(0, range) && image.GetDimensionRangeAt(1, range) &&
              image.GetDimensionStrideAndSize(NDKind::Channel, channelStride, channels) &&
              ComputeImageOffset(image, channel, parameters, offset) &&
              image.GetDimensionStrideAndSize(time, stride, frames);
    info.sampleCount = frames;
    if (m_logicalTime) {
        image.GetDimensionStrideAndSize(NDKind::T, stride, lines);
        // With logical time each line is a sample: 5 frames of 100 lines give 500 samples in
        // blocks of 100.
        info.sampleCount = frames * lines;
        image.GetVoxelSize(NDKind::T, info.lineTime);
        info.blockLength = lines;
    }
    // The nominal spacing comes first as the fallback; ReadTimeAxis below replaces it when stamps
    // exist.
    image.GetSampleSpacing(time, info.frameInterval);
    if (const CNDTimeStamp* start = image.GetFirstTimeStamp())
        info.startStamp = std::make_shared<CNDTimeStamp>(*start);
    ReadTimeAxis(image, time, info);
    if (!ok)
        return ESeries::End;
    const std::unique_ptr<CNDMultiDimImage> block =
        image.CreateSpatialSubImage(int32_t(offset), {first, second, time}, 3);
    if (!block)
        return ESeries::NoBlock;
    if (m_logicalTime) {
        profile = CreateXTProfileImage(block.get());
        if (profile) {
            profile->KeepSamplesMapped();
            CalculateXTProfile(block.get(), profile.get(), &roi, 1);
        }
    } else {
        profile = CreateResultCurve(DescribeZProfileImage(block.get()), L"Z Profile", &reusable, true);
        if (profile)
            CalculateZProfile(block.get(), profile.get(), &roi, nullptr);
    }
    return ESeries::Measured;
}

// Fails without a region, but a region without a point set counts as success with no result image.
bool CApp_QuantiCalculation_MultiTimeStack::CreateResults(CNDImageCollection& inputs, uint32_t element,
                                                          uint32_t channel, SCalculationResult& result) {
    CROI* roi = GetElementROI(element);
    if (!roi)
        return false;
    if (!roi->GetPointSet())
        return true;
    CLSubject parameters = GetParameters();
    // Sets the time position to 0, so that the offset computed for each series points to its first
    // frame.
    parameters.SetValueByName<unsigned long>(CNDDegreeOfFreedom(TimeKind()).GetCode(), 0);
    std::vector<std::unique_ptr<CNDMultiDimImage>> profiles;
    // The series profiles of the previous calculation are written over where their layout fits; the
    // others go when this one ends.
    CReusableResultImages previousProfiles(std::move(m_seriesProfiles));
    std::vector<STimeStackInfo> infos;
    std::shared_ptr<CNDTimeStamp> earliest;
    // A series from which no block could be cut ends the loop one series later.
    bool cutFailed = false;
    for (int32_t i = 0; i < inputs.GetCount(); ++i) {
        CNDAImage* member = inputs.GetAt(i);
        const CImageAnalyser image(member ? member->AsMultiDimImage() : nullptr);
        if (i == 0)
            CopyChannelLUT(image, channel, result.lut);
        STimeStackInfo info;
        std::unique_ptr<CNDMultiDimImage> profile;
        const ESeries outcome =
            MeasureSeries(image, channel, parameters, *roi, info, profile, previousProfiles);
        // Comes before the loop can end, so a series that is dropped below still counts for the
        // time reference.
        if (info.startStamp && (!earliest || IsEarlier(*info.startStamp, *earliest)))
            earliest = info.startStamp;
        // If series 2 yields no block, series 3 is still measured but only its start stamp is
        // used, and series 4 is not visited.
        if (outcome == ESeries::End || cutFailed)
            break;
        cutFailed = outcome == ESeries::NoBlock;
        if (!CImageAnalyser(profile.get()).IsImageValid())
            continue;
        // A plain pointer into the image that profiles owns; moving the unique_ptr leaves the
        // image where it is. Skipping invalid profiles above keeps both lists in step.
        info.profile = profile.get();
        profiles.push_back(std::move(profile));
        infos.push_back(std::move(info));
    }
    // Measured from the earliest start, a series that began 30 s later is shifted by 30 s,
    // whatever the order of the inputs.
    std::unique_ptr<CNDMultiDimImage> joined =
        BuildTimeProfile(infos, earliest.get(), &result.reusable, true);
    // Called before the validity test, so it also runs when joined is null.
    EvaluateTimeProfile(infos, joined.get(), result.results, element, channel);
    const bool valid = CImageAnalyser(joined.get()).IsImageValid();
    std::unique_ptr<CNDMultiDimImage> fit = valid && HasFitImage() ? CreateFitImage(joined.get()) : nullptr;
    // Ownership passes to m_seriesProfiles even when the joined curve is invalid. The pointers in
    // infos are not used after this.
    for (std::unique_ptr<CNDMultiDimImage>& profile : profiles)
        m_seriesProfiles.Add(profile.release());
    if (!valid)
        return false;
    result.AddResultImage(std::move(joined));
    if (fit)
        result.AddResultImage(std::move(fit));
    return true;
}
