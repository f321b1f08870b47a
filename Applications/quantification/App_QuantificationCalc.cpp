/*
 * Measures a region on image data by turning handles, a channel and a position into a sample
 * offset, cutting out the pixels there and passing them to the histogram, profile or FRET
 * routines. The static helpers do the addressing: offsets are summed in samples and then scaled to
 * bytes, which is what the cutting takes. The Calculate methods build on them and share no state
 * with one another; those with a result image build it locally and hand it over only once it is
 * filled.
 */
#include "Applications/quantification/App_QuantificationCalc.h"

#include "Applications/core/ROIManager.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/ProfileTools.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/analyses/PSFROIAnalyse.h"

#include <array>
#include <cmath>

namespace {

const CNDDimensionSingle* FindDimension(const CNDImageDescription& description, uint32_t kind) {
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
        if (description.GetDimension(d)->GetDegreeOfFreedom().GetKind() == kind)
            return description.GetDimension(d);
    return nullptr;
}

// Positions are unsigned indices; the image drawing writes them as signed ones, which are taken too.
std::optional<uint32_t> IndexAt(const CLSubject& position, const CString& name) {
    uint32_t index = 0;
    if (position.GetValueByName(name, index))
        return index;
    // A negative index is refused before the cast, since -1 would turn into 4294967295.
    int32_t signedIndex = 0;
    if (position.GetValueByName(name, signedIndex) && signedIndex >= 0)
        return uint32_t(signedIndex);
    return std::nullopt;
}

// Samples from channel 0 to the channel; none for a channel the image lacks.
std::optional<uint64_t> ChannelSampleOffset(const CNDImageDescription& description, int32_t channel) {
    // Channel 0 needs no channel dimension, so images without one still work.
    if (channel == 0)
        return 0;
    const CNDDimensionSingle* channels = FindDimension(description, NDKind::Channel);
    if (channel < 0 || !channels || uint32_t(channel) >= channels->GetSize())
        return std::nullopt;
    // Strides count samples: behind a 512 x 512 plane the channel stride is 262144, so channel 2
    // starts at 524288.
    return uint64_t(channel) * channels->GetStride();
}

CROI* FindROI(int32_t handle) {
    return handle != 0 ? GetROIManager().GetObject(handle) : nullptr;
}

CNDMultiDimImage* FindImage(LONG handle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    return images ? images->GetImage(handle) : nullptr;
}

} // namespace

// Adds index times stride for every parameter but the channel, then the channel's share. With a z
// stride of 262144, z index 3 in channel 0 gives 786432. A dimension the position does not name
// stays at index 0, so an empty position means the first plane of the channel.
std::optional<uint64_t> CApp_QuantificationCalc::GetPositionOffset(const CNDMultiDimImage& image,
                                                                   int32_t channel,
                                                                   const CLSubject& position) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description || channel < 0)
        return std::nullopt;
    uint64_t offset = 0;
    for (int i = 0; i < position.GetParamCount(); ++i) {
        const CString name = position.GetNameAt(i);
        const uint32_t kind = CNDDegreeOfFreedom::FromCode(name);
        const std::optional<uint32_t> index = IndexAt(position, name);
        // One unknown code or unreadable index rejects the whole position. The test stands before
        // the channel skip, so a channel parameter must hold a readable index too, although its
        // value is not used.
        if (kind == NDKind::Undefined || !index)
            return std::nullopt;
        if (kind == NDKind::Channel)
            continue;
        const CNDDimensionSingle* dimension = FindDimension(*description, kind);
        if (!dimension || *index >= dimension->GetSize())
            return std::nullopt;
        offset += uint64_t(*index) * dimension->GetStride();
    }
    const std::optional<uint64_t> channelOffset = ChannelSampleOffset(*description, channel);
    return channelOffset ? std::optional(offset + *channelOffset) : std::nullopt;
}

bool CApp_QuantificationCalc::GetChannelOffset(const CImageAnalyser& analyser, int32_t channel,
                                               uint64_t& byteOffset) {
    if (channel == 0) {
        byteOffset = 0;
        return true;
    }
    int32_t bytesPerSample = 0;
    const CNDImageDescription* description = analyser.GetImageDescription();
    if (!description || !analyser.GetPixelFormatCode(bytesPerSample) || bytesPerSample <= 0)
        return false;
    const std::optional<uint64_t> samples = ChannelSampleOffset(*description, channel);
    if (!samples)
        return false;
    byteOffset = *samples * uint64_t(bytesPerSample);
    return true;
}

std::unique_ptr<CNDMultiDimImage> CApp_QuantificationCalc::ExtractPlane(LONG imageHandle, int32_t channel,
                                                                        const CLSubject& position) {
    const CNDMultiDimImage* image = FindImage(imageHandle);
    const CImageAnalyser analyser(image);
    uint32_t first = 0, second = 0;
    // FindImage may return null, so the validity test has to pass before *image is dereferenced
    // below.
    if (!analyser.IsImageValid() || !analyser.GetDimensionDOF(0, first) ||
        !analyser.GetDimensionDOF(1, second))
        return nullptr;
    const std::optional<uint64_t> offset = GetPositionOffset(*image, channel, position);
    int32_t bytesPerSample = 0;
    // The byte offset is passed as a signed 32-bit number, so a plane that starts beyond
    // 2147483647 bytes is refused rather than wrapped. With 2 bytes per sample, sample offset
    // 1073741824 is the first one too far.
    if (!offset || !analyser.GetPixelFormatCode(bytesPerSample) ||
        *offset * uint64_t(bytesPerSample) > uint64_t(INT32_MAX))
        return nullptr;
    return analyser.CreatePlaneImage(int32_t(*offset * uint64_t(bytesPerSample)), first, second);
}

bool CApp_QuantificationCalc_FRET_ROI_Analyse::Calculate(LONG /*imageHandle*/, int32_t roiHandle,
                                                         int32_t channel, const CLSubject& position,
                                                         std::unique_ptr<CNDMultiDimImage>& /*resultImage*/,
                                                         CLSubject& results) {
    CROI* roi = roiHandle != 0 ? GetROIManager().GetObject(roiHandle) : nullptr;
    if (!roi || channel != 0)
        return false;
    // The order matters, as the planes are passed on by index: donor before and after, then
    // acceptor before and after. All four use the same position, so each image must have every
    // dimension it names.
    const std::array<std::unique_ptr<CNDMultiDimImage>, 4> planes = {
        ExtractPlane(m_images.donorPre, 0, position), ExtractPlane(m_images.donorPost, 0, position),
        ExtractPlane(m_images.acceptorPre, 0, position), ExtractPlane(m_images.acceptorPost, 0, position)};
    for (const auto& plane : planes)
        if (!plane)
            return false;
    CNDILAlgorithmFRET_ROI_Analyse fret;
    if (fret.Calculate(planes[0].get(), planes[1].get(), planes[2].get(), planes[3].get(), roi)) {
        const CUnit none;
        results.AddParamTyped(CString(L"D pre"), CQuantity(fret.donorPre, none));
        results.AddParamTyped(CString(L"D post"), CQuantity(fret.donorPost, none));
        results.AddParamTyped(CString(L"A pre"), CQuantity(fret.acceptorPre, none));
        results.AddParamTyped(CString(L"A post"), CQuantity(fret.acceptorPost, none));
        // The efficiency is a fraction turned into percent with two decimals: 0.12344 becomes
        // 1234.4, adding 0.5 and flooring gives 1234, and times 0.01 that is 12.34.
        results.AddParamTyped(CString(L"FRETeff (%)"),
                              CQuantity(std::floor(fret.efficiency * 10000 + 0.5) * 0.01, none));
    }
    return true;
}

// Cuts the plane, creates a profile for the region, fills it and derives the quantities from it,
// so FillProfile has to run before the statistics.
bool CApp_QuantificationCalc_Profile::Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel,
                                                const CLSubject& position,
                                                std::unique_ptr<CNDMultiDimImage>& resultImage,
                                                CLSubject& results) {
    CROI* roi = FindROI(roiHandle);
    if (!roi)
        return false;
    resultImage.reset();
    const std::unique_ptr<CNDMultiDimImage> plane = ExtractPlane(imageHandle, channel, position);
    std::unique_ptr<CNDMultiDimImage> profile = plane ? CreateProfile(plane.get(), roi) : nullptr;
    if (!profile || !FillProfile(plane.get(), profile.get(), roi))
        return false;
    SStatisticValues statistics;
    CNDDimensionSingle axis;
    // When the statistics or the axis cannot be had, the profile is still returned with true and
    // no quantities are added.
    if (ComputeProfileStatistics(profile.get(), statistics) && profile->GetDimension(0, axis)) {
        // The index selects the statistic and the place in the list sets the order of output, so
        // rows can be moved but each index must stay with its name.
        const std::pair<const wchar_t*, CQuantity> quantities[] = {
            {L"Length", axis.GetRange().Interpolate(1.0)},
            {L"# Pixel", statistics[0]},
            {L"Mean Amplitude", statistics[1]},
            {L"Max. Amplitude", statistics[5]},
            {L"Min. Amplitude", statistics[7]},
            {L"Average Deviation", statistics[4]},
            {L"Standard Deviation", statistics[3]},
            {L"Variance", statistics[2]},
        };
        for (const auto& [name, value] : quantities)
            results.AddParamTyped(CString(name), value);
    }
    resultImage = std::move(profile);
    return true;
}

bool CApp_QuantificationCalc_Histogram::Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel,
                                                  const CLSubject& position,
                                                  std::unique_ptr<CNDMultiDimImage>& resultImage,
                                                  CLSubject& /*results*/) {
    resultImage.reset();
    const std::unique_ptr<CNDMultiDimImage> plane = ExtractPlane(imageHandle, channel, position);
    if (!plane)
        return false;
    std::unique_ptr<CNDMultiDimImage> histogram =
        CreateHistogram(plane.get(), plane->GetDescription()->GetBitsPerSample());
    // A null region is passed on to mean the whole plane, where the profile calculations stop
    // instead.
    if (!histogram || !FillHistogram(histogram.get(), plane.get(), FindROI(roiHandle)))
        return false;
    resultImage = std::move(histogram);
    return true;
}

// Chooses the stack dimension, cuts a three-dimensional block out of the image starting at the
// first section, and lets CalculateZProfile reduce it to the region's profile along the stack.
bool CApp_QuantificationCalc_StackProfile::Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel,
                                                     const CLSubject& position,
                                                     std::unique_ptr<CNDMultiDimImage>& resultImage,
                                                     CLSubject& /*results*/) {
    CROI* roi = FindROI(roiHandle);
    if (!roi)
        return false;
    resultImage.reset();
    const CNDMultiDimImage* image = FindImage(imageHandle);
    const CImageAnalyser analyser(image);
    std::array<uint32_t, 3> spatial{};
    if (!analyser.IsImageValid() || !analyser.GetSpatialDOFOrder(spatial, 2))
        return false;
    CNDDimensionSingle planeX, planeY, stack;
    if (!analyser.FindDimension(spatial[0], planeX) || !analyser.FindDimension(spatial[1], planeY))
        return false;
    bool found = false;
    for (const uint32_t kind : m_candidates) {
        CNDDimensionSingle candidate;
        if (kind == spatial[0] || kind == spatial[1] || !analyser.FindDimension(kind, candidate))
            continue;
        // Strictly greater keeps the earlier candidate on a tie: for sizes 10, 30 and 30 the
        // second one wins.
        if (!found || candidate.GetSize() > stack.GetSize()) {
            stack = candidate;
            found = true;
        }
    }
    uint64_t channelOffset = 0;
    if (!found || !GetChannelOffset(analyser, channel, channelOffset))
        return false;
    // The block covers the whole stack, so it must start at section 0. If the position kept index
    // 5 in a stack of 20, the block would begin there and run 5 sections past the end. A position
    // that does not name the stack needs no change, as a missing index already counts as 0.
    CLSubject atStackStart = position;
    const CString stackCode = stack.GetDegreeOfFreedom().GetCode();
    // The index may be stored as unsigned or signed; when setting it as one type fails, the other
    // is tried, matching the two types IndexAt reads.
    if (atStackStart.FindParamByName(stackCode) && !atStackStart.SetValueByName(stackCode, uint32_t(0)))
        atStackStart.SetValueByName(stackCode, int32_t(0));
    const std::optional<uint64_t> offset = GetPositionOffset(*image, channel, atStackStart);
    int32_t bytesPerSample = 0;
    if (!offset || !analyser.GetPixelFormatCode(bytesPerSample) ||
        *offset * uint64_t(bytesPerSample) > uint64_t(INT32_MAX))
        return false;
    const std::unique_ptr<CNDMultiDimImage> sections =
        analyser.CreateSubImage(int32_t(*offset * uint64_t(bytesPerSample)), {planeX, planeY, stack});
    std::unique_ptr<CNDMultiDimImage> profile = sections ? CreateZProfileImage(sections.get()) : nullptr;
    if (!profile || !CalculateZProfile(sections.get(), profile.get(), roi, nullptr))
        return false;
    resultImage = std::move(profile);
    return true;
}
