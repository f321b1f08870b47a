/*
 * Computes the result images, values and settings for one region and channel at a time. The
 * setters supply inputs, regions and parameters and advance a change count when inputs or relevant
 * parameters differ; Calculate then either builds everything anew or evaluates the existing result
 * image again. A full run passes the old result images through a pool, so that a new curve can
 * take over one of the same layout. The one-image class fills in the creation step for a single
 * input and cuts planes out of it with the offset helpers, which turn dimension positions into
 * byte offsets.
 */
#include "Applications/quantification/App_QuantiCalculation.h"

#include "Applications/core/ROIManager.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "roi/core/ROIs.h"
#include "store/client/VeskMemoryAccess.h"

#include <algorithm>
#include <cstring>

using SROIDescription = TCApp_ResourceManager<CROI>::SResourceDescription;

namespace {

// A stored image of the name whose dimensions and samples are laid out as the wanted one's, densely.
bool HasLayoutOf(const CNDMultiDimImage& image, const CNDMultiDimImage& wanted, const CString& name) {
    // The name is part of the match, so among pooled curves of equal shape each is found again for
    // its own role. Dense packing is required as well, since CreateResultCurve clears the samples
    // as one block.
    const int32_t count = wanted.GetDimensionCount();
    if (!image.HasData() || !image.IsDensePacked() || image.GetName() != name ||
        image.GetDimensionCount() != count ||
        !(image.GetDescription()->GetSampleDescription() == wanted.GetDescription()->GetSampleDescription()))
        return false;
    // Dimensions are compared in order: 100 x 3 does not match 3 x 100, although both hold 300
    // samples.
    for (int32_t i = 0; i < count; ++i) {
        CNDDimensionSingle have, want;
        if (!image.GetDimension(i, have) || !wanted.GetDimension(i, want) ||
            have.GetSize() != want.GetSize() || !(have.GetDegreeOfFreedom() == want.GetDegreeOfFreedom()) ||
            !(have.GetRange() == want.GetRange()))
            return false;
    }
    return true;
}

} // namespace

CReusableResultImages::~CReusableResultImages() {
    // release() gives up the pointer first, so that Destroy alone disposes of the image and the
    // unique_ptr does not delete it a second time.
    for (std::unique_ptr<CNDMultiDimImage>& image : m_images)
        image.release()->Destroy();
}

// The pool owns the image from here on, until Take hands it out or the destructor destroys it.
void CReusableResultImages::Add(CNDMultiDimImage* image) {
    m_images.emplace_back(image);
}

std::unique_ptr<CNDMultiDimImage>
CReusableResultImages::Take(const std::function<bool(const CNDMultiDimImage&)>& fits) {
    const auto found =
        std::find_if(m_images.begin(), m_images.end(),
                     [&](const std::unique_ptr<CNDMultiDimImage>& image) { return fits(*image); });
    if (found == m_images.end())
        return nullptr;
    // Moved out before its slot is erased, so the pool can neither destroy it nor offer it again.
    // Two curves of the same layout therefore need two pooled images.
    std::unique_ptr<CNDMultiDimImage> taken = std::move(*found);
    m_images.erase(found);
    return taken;
}

// On entry the described image only has to give the layout. If the pool holds a match, that image
// is returned and the described one is dropped; otherwise the described one gets its samples and
// is returned itself. A null description skips the pool and gives null.
std::unique_ptr<CNDMultiDimImage> CreateResultCurve(std::unique_ptr<CNDMultiDimImage> described,
                                                    const CString& name, CReusableResultImages* reusable,
                                                    bool keepMapped) {
    std::unique_ptr<CNDMultiDimImage> previous = reusable && described
                                                     ? reusable->Take([&](const CNDMultiDimImage& image) {
                                                           return HasLayoutOf(image, *described, name);
                                                       })
                                                     : nullptr;
    if (previous) {
        if (keepMapped)
            previous->KeepSamplesMapped();
        // As fresh samples would be: every sample 0, no pause marked.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> samples(
            previous->GetDataPointer(KetraVessamo::VeskFlushSync));
        // If the samples cannot be reached the result is null; no fresh curve is tried in its
        // place.
        if (!samples || !samples->GetMemoryPtr())
            return nullptr;
        std::memset(samples->GetMemoryPtr(), 0, samples->GetSize());
        CGraphPauseFrames(previous.get()).RemoveAllPauses();
        return previous;
    }
    if (!described || !described->CreateData())
        return nullptr;
    // This name is what HasLayoutOf compares in a later run, so a curve renamed in between would
    // not be taken up again.
    described->SetNameAndComment(name, L"");
    if (keepMapped)
        described->KeepSamplesMapped();
    return described;
}

SCalculationResult::SCalculationResult() = default;
SCalculationResult::~SCalculationResult() = default;

void SCalculationResult::AddResultImage(std::unique_ptr<CNDMultiDimImage> image) {
    images.push_back(std::move(image));
}

CApp_QuantiCalculation_Standard::CApp_QuantiCalculation_Standard()
    : m_analyser(std::make_unique<CApp_QuantiInputImageAnalyser_Standard>(true)) {}

CApp_QuantiCalculation_Standard::~CApp_QuantiCalculation_Standard() = default;

// The channel is checked before anything is touched: with two channels, channel 2 is refused and
// the earlier results stay. The in-place way does not receive the colour table and so leaves it as
// it was.
bool CApp_QuantiCalculation_Standard::Calculate(uint32_t element, uint32_t channel, SImageHandleList& results,
                                                CNDLUTDescription& lut, CLSubject& values,
                                                SQuantCalcSettings& settings, bool inPlace) {
    if (channel >= GetChannelCount())
        return false;
    return inPlace ? Reevaluate(element, channel, results, values, settings)
                   : Recalculate(element, channel, results, lut, values, settings);
}

bool CApp_QuantiCalculation_Standard::Recalculate(uint32_t element, uint32_t channel,
                                                  SImageHandleList& results, CNDLUTDescription& lut,
                                                  CLSubject& values, SQuantCalcSettings& settings) {
    // The record starts cleared: a full calculation drops the markers and their annotation. The
    // previous images go into it, to be taken up again or destroyed with it.
    SCalculationResult result;
    // The pointers have to be gathered before Clear empties the list, otherwise there would be
    // nothing to reuse.
    for (LONG i = 0; i < results.GetCount(); ++i)
        if (CNDMultiDimImage* image = results.GetImage(i); CLValidObject<0>::IsValid(image))
            result.reusable.Add(image);
    results.Clear(SImageHandleList::kReleaseUnbind);
    values.RemoveAll();
    CNDImageCollection inputs;
    // By now the image list and the values are already empty, so a missing input leaves no old
    // results behind, while the colour table and the settings keep their previous content.
    if (!CollectInputImages(inputs))
        return false;
    // The three outputs are copied even when the creation failed, so the caller gets whatever the
    // calculation had filled in; only the images are held back.
    const bool created = CreateResults(inputs, element, channel, result);
    lut = result.lut;
    values = result.results;
    settings = result.settings;
    if (!created)
        return false;
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    size_t position = 0;
    // The position advances only for an image that is handed over, so the handles fill without
    // gaps: if the second of three images is invalid, the third goes to handle 1. release() passes
    // ownership to the manager, and skipped images go with the record.
    for (std::unique_ptr<CNDMultiDimImage>& image : result.images) {
        if (!manager || !CImageAnalyser(image.get()).IsImageValid())
            continue;
        manager->SetImage(results.GetHandle(position++), image.release());
    }
    return true;
}

// Works on the result image that is already there and does not replace it, so what is marked on it
// can count in the new values. Each condition is tested before the values are emptied, which means
// a refused call leaves them unchanged.
bool CApp_QuantiCalculation_Standard::Reevaluate(uint32_t element, uint32_t channel,
                                                 SImageHandleList& results, CLSubject& values,
                                                 SQuantCalcSettings& settings) {
    CNDImageCollection inputs;
    if (!CollectInputImages(inputs) || inputs.GetCount() != 1)
        return false;
    CNDAImage* first = inputs.GetAt(0);
    const CImageAnalyser input(first ? first->AsMultiDimImage() : nullptr);
    const CImageAnalyser resultImage(results.GetImage(0));
    if (!input.IsImageValid() || !resultImage.IsImageValid())
        return false;
    values.RemoveAll();
    EvaluateResults(input, channel, element, resultImage, values, settings);
    return true;
}

void CApp_QuantiCalculation_Standard::SetROIs(const CLSubject& selection) {
    m_roiSelection = selection;
    CApp_ROIManager& manager = GetROIManager();
    // Copies, so that renumbering a clash leaves the published regions alone.
    std::vector<std::unique_ptr<CROI>> copies;
    CROIs rois;
    for (int i = 0; i < selection.GetParamCount(); ++i) {
        SROIDescription description;
        // Parameters that are not region descriptions are passed over.
        if (!selection.GetValue(selection.GetIdAt(i), description))
            continue;
        const CROI* roi = manager.GetObject(description.id);
        // A region without a shape is not quantified.
        if (!roi || !roi->GetPointSet())
            continue;
        if (std::unique_ptr<CROI> copy = roi->Clone()) {
            rois.AddWithFreeNumber(copy.get());
            copies.push_back(std::move(copy));
        }
    }
    GetElementList().Rebuild(rois);
    // The extra elements are gathered from an empty list each time, so repeated selections do not
    // pile them up.
    GetExtraElementList().clear();
    GetExtraElements(GetExtraElementList());
}

// The analysis runs even for an equal list, because the same handles may lead to other images by
// now. Only a different list advances the change count.
void CApp_QuantiCalculation_Standard::SetInputImages(const std::vector<SInputImage>& inputs) {
    if (inputs != m_inputs) {
        m_inputs = inputs;
        AdvanceChangeCount();
    }
    AnalyseInputImages();
}

bool CApp_QuantiCalculation_Standard::AnalyseInputImages() {
    if (!m_analyser) {
        // With a channel count of 0, Calculate refuses every channel.
        SetChannelCount(0);
        return false;
    }
    m_analyser->BeginAnalysis();
    for (const SInputImage& input : m_inputs) {
        // Handles without a valid image are skipped here, so the channel count comes from the
        // remaining ones.
        const CImageAnalyser image(SImageHandle(LONG(input.handle)).GetImage());
        if (image.IsImageValid())
            m_analyser->AnalyseImage(image);
    }
    SetChannelCount(m_analyser->GetNumberOfChannels());
    return true;
}

void CApp_QuantiCalculation_Standard::SetParameters(const CLSubject& parameters) {
    if (parameters == m_parameters)
        return;
    // Asked while m_parameters still holds the old values, so that old and new can be compared. An
    // irrelevant change is stored below without advancing the count.
    if (IsParameterChangeRelevant(parameters))
        AdvanceChangeCount();
    m_parameters = parameters;
}

// The old analyser goes in either case. An invalid new one is destroyed with the argument and
// leaves none, and the channel count follows only at the next AnalyseInputImages.
void CApp_QuantiCalculation_Standard::SetInputImageAnalyser(
    std::unique_ptr<CApp_QuantiInputImageAnalyser> analyser) {
    m_analyser.reset();
    if (CApp_QuantiInputImageAnalyser::IsValid(analyser.get()))
        m_analyser = std::move(analyser);
}

CApp_QuantiInputImageAnalyser* CApp_QuantiCalculation_Standard::GetInputImageAnalyser() const {
    return CApp_QuantiInputImageAnalyser::IsValid(m_analyser.get()) ? m_analyser.get() : nullptr;
}

// Goes on after a missing image, so the collection holds the valid ones even when the result is
// false. Without inputs the result is true and the collection empty, which is why callers check
// the count themselves.
bool CApp_QuantiCalculation_Standard::CollectInputImages(CNDImageCollection& collection) const {
    bool all = true;
    for (const SInputImage& input : m_inputs) {
        CNDMultiDimImage* image = SImageHandle(LONG(input.handle)).GetImage();
        if (CImageAnalyser(image).IsImageValid())
            collection.Add(image);
        else
            all = false;
    }
    return all;
}

// Gives two entries per input, in input order. A missing image still takes its two places: with
// the first of two inputs missing, the list is 0, 0, id, stamp, so entries of different calls stay
// comparable by position.
std::vector<uint32_t> CApp_QuantiCalculation_Standard::GetInputSampleStamps() const {
    std::vector<uint32_t> stamps;
    for (const SInputImage& input : m_inputs) {
        const CNDMultiDimImage* image = SImageHandle(LONG(input.handle)).GetImage();
        stamps.push_back(image ? image->GetStoreElementID() : 0);
        stamps.push_back(image ? image->GetSampleStamp() : 0);
    }
    return stamps;
}

CROI* CApp_QuantiCalculation_Standard::GetElementROI(uint32_t element) const {
    return GetElementList().GetROI(element);
}

// Leaves lut as the caller set it when the image has no table for the channel.
void CApp_QuantiCalculation_Standard::CopyChannelLUT(const CImageAnalyser& image, uint32_t channel,
                                                     CNDLUTDescription& lut) {
    if (!image.IsImageValid())
        return;
    const CNDLUTAttachment* luts = image.GetImageDescription()->GetLUTAttachment();
    if (luts && uint32_t(luts->GetSize()) > channel)
        lut = luts->ElementAt(int32_t(channel));
}

void CApp_QuantiCalculation_Standard::FindChannelLUT(const CNDImageCollection& images, uint32_t channel,
                                                     CNDLUTDescription& lut) {
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        CNDAImage* member = images.GetAt(i);
        const CImageAnalyser image(member ? member->AsMultiDimImage() : nullptr);
        uint32_t stride = 0, size = 0;
        // The first image whose channel dimension reaches the channel decides, and the search ends
        // there even if it carries no table. An image without a channel dimension is passed over,
        // also for channel 0.
        if (image.GetDimensionStrideAndSize(NDKind::Channel, stride, size) && size > channel) {
            CopyChannelLUT(image, channel, lut);
            return;
        }
    }
}

// Adds up stride times position times bytes per sample over the named dimensions. With a stride of
// 262144 samples, position 3 and 2 bytes, a dimension contributes 1572864. The offset is only
// meaningful on true, since a later parameter can fail after earlier ones were added.
bool CApp_QuantiCalculation_Standard::ComputePlaneOffset(const CImageAnalyser& image,
                                                         const CLSubject& parameters, uint32_t& offset) {
    int32_t bytes = 0;
    if (!image.IsImageValid() || !image.GetPixelFormatCode(bytes))
        return false;
    offset = 0;
    for (int i = 0; i < parameters.GetParamCount(); ++i) {
        // The parameter name selects the dimension, tried first as a code and then as a full name;
        // a name that is neither fails the whole computation.
        const CString name = parameters.GetNameAt(i);
        uint32_t kind = CNDDegreeOfFreedom::FromCode(name);
        if (kind == NDKind::Undefined)
            kind = CNDDegreeOfFreedom::FromName(name);
        unsigned long position = 0;
        if (kind == NDKind::Undefined || !ReadPosition(parameters, name, position))
            return false;
        // The channel share is left to ComputeChannelOffset, so counting it here too would add it
        // twice. Its position must still be readable, as that was tested above.
        if (kind == NDKind::Channel)
            continue;
        uint32_t stride = 0, size = 0;
        if (!image.GetDimensionStrideAndSize(kind, stride, size) || position >= size)
            return false;
        offset += stride * uint32_t(position) * uint32_t(bytes);
    }
    return true;
}

// A position may be stored in one of three integer types, which are tried in turn. A negative
// signed value is refused, because the conversion would turn it into a huge position.
bool CApp_QuantiCalculation_Standard::ReadPosition(const CLSubject& parameters, const CString& name,
                                                   unsigned long& position) {
    if (parameters.GetValueByName(name, position))
        return true;
    uint32_t index = 0;
    int32_t signedIndex = 0;
    if (parameters.GetValueByName(name, index))
        position = index;
    else if (parameters.GetValueByName(name, signedIndex) && signedIndex >= 0)
        position = static_cast<unsigned long>(signedIndex);
    else
        return false;
    return true;
}

// Tries to write in the types ReadPosition accepts, so that an existing parameter can keep its
// type; a new one is added only when none of the three writes succeeds.
void CApp_QuantiCalculation_Standard::WritePosition(CLSubject& parameters, const CString& name,
                                                    unsigned long position) {
    if (!parameters.SetValueByName(name, position) && !parameters.SetValueByName(name, uint32_t(position)) &&
        !parameters.SetValueByName(name, int32_t(position)))
        parameters.AddParamTyped<unsigned long>(name, position);
}

bool CApp_QuantiCalculation_Standard::ComputeChannelOffset(const CImageAnalyser& image, uint32_t channel,
                                                           uint32_t& offset) {
    offset = 0;
    // Channel 0 lies at the start, so it also works for an image that has no channel dimension.
    if (channel == 0)
        return true;
    int32_t bytes = 0;
    uint32_t stride = 0, size = 0;
    if (!image.GetPixelFormatCode(bytes) || !image.GetDimensionStrideAndSize(NDKind::Channel, stride, size) ||
        channel >= size)
        return false;
    // For example, a stride of 1000 samples, 2 bytes and channel 3 give 6000.
    offset = stride * uint32_t(bytes) * channel;
    return true;
}

bool CApp_QuantiCalculation_Standard::ComputeImageOffset(const CImageAnalyser& image, uint32_t channel,
                                                         const CLSubject& parameters, uint32_t& offset) {
    uint32_t plane = 0, channelOffset = 0;
    if (!ComputePlaneOffset(image, parameters, plane) || !ComputeChannelOffset(image, channel, channelOffset))
        return false;
    // Written only after both parts succeeded, so a failure leaves the caller's offset alone.
    offset = plane + channelOffset;
    return true;
}

bool CApp_QuantiCalculation_OneImageStandard::CreateResults(CNDImageCollection& inputs, uint32_t element,
                                                            uint32_t channel, SCalculationResult& result) {
    CResultImageAnalyser resultImage;
    // The pool is lent by pointer and belongs to the same record that receives the image below.
    resultImage.SetReusableImages(&result.reusable);
    const bool calculated = CalculateCollection(inputs, element, channel, resultImage, result.lut,
                                                result.results, result.settings);
    // An image is handed over even when the calculation failed; Recalculate then does not publish
    // it, and it goes with the record.
    if (resultImage.IsImageValid())
        result.AddResultImage(resultImage.Release());
    return calculated;
}

bool CApp_QuantiCalculation_OneImageStandard::CalculateCollection(CNDImageCollection& inputs,
                                                                  uint32_t element, uint32_t channel,
                                                                  CResultImageAnalyser& resultImage,
                                                                  CNDLUTDescription& lut, CLSubject& values,
                                                                  SQuantCalcSettings& settings) {
    // Exactly one input is accepted, so an empty collection ends here as well.
    if (inputs.GetCount() != 1)
        return false;
    CNDAImage* first = inputs.GetAt(0);
    const CImageAnalyser input(first ? first->AsMultiDimImage() : nullptr);
    if (!input.IsImageValid())
        return false;
    return CalculateImage(input, element, channel, resultImage, lut, values, settings);
}

std::unique_ptr<CNDMultiDimImage>
CApp_QuantiCalculation_OneImageStandard::CreateInputPlane(const CImageAnalyser& input, uint32_t channel,
                                                          const CLSubject& parameters,
                                                          CNDLUTDescription* lut) const {
    // The first two dimensions span the plane, and the parameters fix the position in the others.
    // If a step fails the result is null.
    uint32_t first = 0, second = 0, offset = 0;
    const bool located = input.GetDimensionDOF(0, first) && input.GetDimensionDOF(1, second) &&
                         ComputeImageOffset(input, channel, parameters, offset);
    // Copied whether or not the plane was located, so a caller can get the colour table without an
    // image.
    if (lut)
        CopyChannelLUT(input, channel, *lut);
    return located ? input.CreatePlaneImage(int32_t(offset), first, second) : nullptr;
}

void CApp_QuantiCalculation_OneImageStandard::SetInputImage(uint32_t handle, uint32_t second) {
    m_inputHandle = handle;
    std::vector<SInputImage> inputs;
    // Handle 0 becomes an empty list rather than an entry that CollectInputImages would report as
    // missing. The analysis still runs and sees no images.
    if (handle != 0)
        inputs.push_back({L"OnlyOne", handle, second});
    SetInputImages(inputs);
}
