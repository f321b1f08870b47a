/*
 * Answers a client's automation calls about one image by asking m_pImage, which may be null, and
 * hands each result back through an out pointer with an HRESULT. The simple properties meet a
 * missing image with a default value and S_OK. The members that can raise an error do so by
 * throwing through Fail, and therefore do their work in a lambda given to AutomationCall. The
 * experiment is not stored but found by walking up the parents, so Delete and get_CompleteName
 * need the model to hang in its tree.
 */
#include "automation/documents/ModelImage.h"

#include "automation/core/ScanFieldCorrection.h"
#include "automation/documents/ModelExperiment.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "platform/com/Bstr.h"
#include "store/client/VeskMemoryAccess.h"

IMPLEMENT_DYNAMIC(CModelImage, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelImage";
constexpr const wchar_t* kNoImage = L"No Valid Image !";
constexpr const wchar_t* kNoDimension = L"No Valid Dimension !";
constexpr const wchar_t* kMissingDimension = L"Dimension Does Not Exist In This Image !";
constexpr double kCorrectionTolerance = 0.2;

// The client owns the string it gets, as COM has it for an out BSTR. A null from AllocBstr is
// reported as lack of memory, so S_OK comes only with a string to free.
HRESULT ReturnText(BSTR* out, const CString& text) {
    if (!out)
        return E_POINTER;
    *out = platform::AllocBstr(text.Str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Checks the out pointer and puts a zero behind it before any work starts, so that a member which
// then leaves early or throws has still set a defined value. Callers return at once on anything
// but S_OK, which keeps them from writing through a null pointer later.
template <class T> HRESULT Clear(T* out) {
    if (!out)
        return E_POINTER;
    *out = T{};
    return S_OK;
}

// The low byte of each of count little-endian samples that lie step bytes apart; the common steps are
// constants so that the loop vectorises.
template <uint64_t Step> void CopyLowBytes(const BYTE* samples, BYTE* out, uint64_t count) {
    for (uint64_t x = 0; x < count; ++x)
        out[x] = samples[x * Step];
}

// Picks the loop by the distance in bytes between two samples: 1 means bytes lying side by side, a
// plain copy; 2 and 4 go to the fixed-step loops, other distances to the general one. With step 2
// the bytes 34 12 78 56 hold the samples 0x1234 and 0x5678 and give 34 and 78.
void CopyLowBytes(const BYTE* samples, BYTE* out, uint64_t count, uint64_t step) {
    switch (step) {
    case 1:
        std::copy(samples, samples + count, out);
        return;
    case 2:
        return CopyLowBytes<2>(samples, out, count);
    case 4:
        return CopyLowBytes<4>(samples, out, count);
    default:
        for (uint64_t x = 0; x < count; ++x)
            out[x] = samples[x * step];
    }
}

// Lets a unique_ptr give the store's memory back through Release instead of delete, also when Fail
// throws while the memory is held.
struct SAccessReleaser {
    void operator()(KetraVessamo::CVeskMemoryAccess* access) const { access->Release(); }
};

} // namespace

// Registers the error with the message manager and throws it, so control does not come back to the
// caller. The line number is handed in and goes into the message beside kSource; it is not the
// place of the throw.
void CModelImage::Fail(const wchar_t* text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

HRESULT CModelImage::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    // IID_IDispatch and IID_Image lead to the same CLComAutomationHelper<Image> base, so a client
    // reaches one face by either.
    static constexpr platform::com::ComInterfaceEntry<CModelImage> map[] = {
        ComInterface<CModelImage, CLComAutomationHelper<Image>>(IID_IDispatch),
        ComInterface<CModelImage, CLComAutomationHelper<Image>>(IID_Image),
        ComInterface<CModelImage, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    const HRESULT found = QueryFromMap<CModelImage>(this, map, iid, result);
    // Only E_NOINTERFACE passes the question on to CModel; any other result of the map, success or
    // failure, stands.
    return found == E_NOINTERFACE ? CModel::IdentityQueryInterface(iid, result) : found;
}

// Goes two steps up: the parent is the model of the experiment's images, and its parent is the
// experiment. Null when there is no parent or the grandparent is of another class; both callers
// turn that into an error.
CModelExperiment* CModelImage::OwningExperiment() const {
    CModel* images = GetParent();
    return images ? dynamic_cast<CModelExperiment*>(images->GetParent()) : nullptr;
}

HRESULT CModelImage::Delete() {
    return AutomationCall([this] {
        // A model without an image has nothing to remove and succeeds, whereas an image without an
        // experiment is an error.
        if (!m_pImage)
            return S_OK;
        CModelExperiment* experiment = OwningExperiment();
        if (!experiment)
            Fail(kNoImage, 674);
        // Refused while the instrument is busy; the client is not told.
        experiment->RemoveImage(m_pImage, false);
        return S_OK;
    });
}

HRESULT CModelImage::get_Name(BSTR* name) {
    // Without an image the name is the word Empty, not an empty string as the description is.
    return ReturnText(name, m_pImage ? m_pImage->GetName() : CString(L"Empty"));
}

HRESULT CModelImage::put_Name(BSTR name) {
    // Name and comment are set by one call, so the present comment is passed back in to keep it.
    // Without an image the new name is dropped and the call still succeeds.
    if (m_pImage)
        m_pImage->SetNameAndComment(CString::FromUtf16(platform::BstrView(name)), m_pImage->GetComment());
    return S_OK;
}

HRESULT CModelImage::get_Description(BSTR* description) {
    return ReturnText(description, m_pImage ? m_pImage->GetComment() : CString());
}

HRESULT CModelImage::get_MemorySize(LONG* size) {
    if (const HRESULT hr = Clear(size); hr != S_OK)
        return hr;
    // Image and description may each be null; either way the zero from Clear stays and the call
    // succeeds.
    if (const CNDImageDescription* description = m_pImage ? m_pImage->GetDescription() : nullptr)
        *size = LONG(description->GetDataSize());
    return S_OK;
}

HRESULT CModelImage::get_Resolution(SHORT* bits) {
    if (const HRESULT hr = Clear(bits); hr != S_OK)
        return hr;
    if (const CNDImageDescription* description = m_pImage ? m_pImage->GetDescription() : nullptr)
        *bits = SHORT(description->GetBitsPerSample());
    return S_OK;
}

HRESULT CModelImage::get_Dimension(LONG* count) {
    if (const HRESULT hr = Clear(count); hr != S_OK)
        return hr;
    if (m_pImage)
        *count = m_pImage->GetDimensionCount();
    return S_OK;
}

HRESULT CModelImage::GetImageData(EChannel channel, LONG slice, SAFEARRAY** data) {
    return AutomationCall([&]() -> HRESULT {
        // Comes before the pointer check, so a channel outside the enumeration is reported even
        // when data is null. Whether the image has that many planes can only be told once its
        // dimensions are read.
        if (channel < eChannel1 || channel > eChannel10)
            Fail(L"Wrong channel specified", 99);
        if (!data)
            return E_POINTER;
        CNDMultiDimImage* image = m_pImage ? m_pImage->AsMultiDimImage() : nullptr;
        const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
        // Without a description or a second dimension there is no plane to give: the call succeeds
        // and *data is not written.
        if (!description || description->GetDimensionCount() < 2)
            return S_OK;
        const uint64_t channelIndex = uint64_t(channel - eChannel1);
        const CNDDimensionSingle& first = *description->GetDimension(0);
        const CNDDimensionSingle& second = *description->GetDimension(1);
        const uint64_t nx = first.GetSize(), ny = second.GetSize();
        const uint64_t sx = first.GetStride(), sy = second.GetStride();
        // The third dimension is taken as the channels whatever its kind, and an image of two
        // dimensions counts as having one channel.
        const uint64_t planes =
            description->GetDimensionCount() > 2 ? description->GetDimension(2)->GetSize() : 1;
        // Dimensions from the fourth on are flattened into one slice number: sizes 5 and 2 give
        // slices 1 to 10. With three dimensions or fewer the product stays 1.
        uint64_t slices = 1;
        for (int32_t d = 3; d < description->GetDimensionCount(); ++d)
            slices *= description->GetDimension(d)->GetSize();
        if (channelIndex >= planes)
            Fail(L"Wrong channel specified", 99);
        if (slice < 1 || uint64_t(slice) > slices)
            Fail(L"Wrong slice specified", 99);
        const uint64_t bytes = uint64_t(std::max(description->GetBytesPerSample(), 1));
        // Index of the plane's first sample, with the planes packed one after another. For 4 x 3
        // samples, 2 channels, channel 2 and slice 2 it is 1 * 2 * 4 * 3 + 1 * 4 * 3 = 36; with
        // strides 1 and 4 the last sample read is then 36 + 2 * 4 + 3 * 1 = 47.
        const uint64_t start = (uint64_t(slice) - 1) * planes * nx * ny + channelIndex * nx * ny;
        // The last sample read: the plane's last line and column.
        const uint64_t last = start + (ny - 1) * sy + (nx - 1) * sx;

        std::unique_ptr<KetraVessamo::CVeskMemoryAccess, SAccessReleaser> access(
            image->GetDataPointer(KetraVessamo::VeskFlushNone));
        // Index 47 of two-byte samples needs 48 * 2 = 96 bytes. A smaller block, or none, is
        // refused here, before the array is made and the copy could read past the end.
        if (!access || (last + 1) * bytes > access->GetSize())
            Fail(L"Wrong slice specified", 99);
        // The first bound is x, which varies fastest in the memory of a SAFEARRAY; that is why row
        // y of the target starts at y * nx. Both indexes count from 0 for the client.
        const SAFEARRAYBOUND bounds[2] = {{ULONG(nx), 0}, {ULONG(ny), 0}};
        SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
        if (!array)
            return E_OUTOFMEMORY;
        BYTE* target = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&target));
        // The low byte of each little-endian sample.
        const BYTE* samples = access->GetMemoryPtr();
        // The strides count samples and are multiplied by the sample size to get byte offsets. The
        // target has one byte per sample and no gaps between rows, whatever the source looks like.
        for (uint64_t y = 0; y < ny; ++y)
            CopyLowBytes(samples + (start + y * sy) * bytes, target + y * nx, nx, sx * bytes);
        // The lock is given up before the array is handed over, since the client owns it from then
        // on and a locked array cannot be destroyed.
        SafeArrayUnaccessData(array);
        *data = array;
        return S_OK;
    });
}

HRESULT CModelImage::get_CompleteName(BSTR* name) {
    return AutomationCall([&] {
        CModelExperiment* experiment = OwningExperiment();
        if (!experiment || !m_pImage)
            Fail(kNoImage, 250);
        // An image First in the experiment /data/run.xvk gives /data/run.xvk/First.
        return ReturnText(name, experiment->GetPathName() + L"/" + m_pImage->GetName());
    });
}

// The three numbers in lines are for an unknown kind, a missing dimension and a missing image, in
// that order, so the checks below use entries 0, 2 and 1.
bool CModelImage::FindDimension(EITCOMDegreeOfFreedom dim, const int32_t lines[3],
                                CNDDimensionSingle& dimension) const {
    uint32_t kind = 0;
    if (!ConvertCOMDegreeOfFreedom(dim, kind))
        Fail(kNoDimension, lines[0]);
    CNDMultiDimImage* image = m_pImage ? m_pImage->AsMultiDimImage() : nullptr;
    if (!image)
        Fail(kNoImage, lines[2]);
    // An invalid image is no error: the callers see false and leave the zero that Clear put into
    // their result.
    const CImageAnalyser analyser(image);
    if (!analyser.IsImageValid())
        return false;
    if (analyser.GetDimensionIndex(kind) < 0 || !image->GetDimensionByKind(kind, dimension))
        Fail(kMissingDimension, lines[1]);
    return true;
}

// Does not go through FindDimension, for which an absent dimension is an error; here it is the
// answer. An unknown kind and a missing image still throw, while an invalid image answers with
// zero.
HRESULT CModelImage::ExistDimension(EITCOMDegreeOfFreedom dim, BOOL* exists) {
    if (const HRESULT hr = Clear(exists); hr != S_OK)
        return hr;
    return AutomationCall([&] {
        uint32_t kind = 0;
        if (!ConvertCOMDegreeOfFreedom(dim, kind))
            Fail(kNoDimension, 357);
        CNDMultiDimImage* image = m_pImage ? m_pImage->AsMultiDimImage() : nullptr;
        if (!image)
            Fail(kNoImage, 370);
        const CImageAnalyser analyser(image);
        if (analyser.IsImageValid() && analyser.GetDimensionIndex(kind) >= 0)
            *exists = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT CModelImage::GetDimensionSize(EITCOMDegreeOfFreedom dim, LONG* size) {
    if (const HRESULT hr = Clear(size); hr != S_OK)
        return hr;
    return AutomationCall([&] {
        static constexpr int32_t lines[3] = {452, 462, 469};
        CNDDimensionSingle dimension;
        if (FindDimension(dim, lines, dimension))
            *size = LONG(dimension.GetSize());
        return S_OK;
    });
}

HRESULT CModelImage::GetDimensionOrigin(EITCOMDegreeOfFreedom dim, double* origin) {
    if (const HRESULT hr = Clear(origin); hr != S_OK)
        return hr;
    return AutomationCall([&] {
        static constexpr int32_t lines[3] = {494, 503, 510};
        CNDDimensionSingle dimension;
        if (FindDimension(dim, lines, dimension))
            *origin = dimension.GetOrigin().GetValue();
        return S_OK;
    });
}

HRESULT CModelImage::GetDimensionLength(EITCOMDegreeOfFreedom dim, double* length) {
    if (const HRESULT hr = Clear(length); hr != S_OK)
        return hr;
    return AutomationCall([&] {
        static constexpr int32_t lines[3] = {535, 544, 551};
        CNDDimensionSingle dimension;
        if (FindDimension(dim, lines, dimension))
            *length = dimension.GetLength().GetValue();
        return S_OK;
    });
}

// A which of 0 takes the minimum, anything else the maximum. The line number is passed in so that
// the two properties report a missing image with different numbers; an invalid image leaves 0 with
// S_OK.
HRESULT CModelImage::Amplitude(double* value, int which, int32_t line) {
    if (const HRESULT hr = Clear(value); hr != S_OK)
        return hr;
    return AutomationCall([&] {
        CNDMultiDimImage* image = m_pImage ? m_pImage->AsMultiDimImage() : nullptr;
        if (!image)
            Fail(kNoImage, line);
        const CImageAnalyser analyser(image);
        if (analyser.IsImageValid()) {
            const CNDSampleDescription& sample = image->GetDescription()->GetSampleDescription();
            *value = (which == 0 ? sample.GetMinimum() : sample.GetMaximum()).GetValue();
        }
        return S_OK;
    });
}

HRESULT CModelImage::GetAmplitudeMin(double* minimum) {
    return Amplitude(minimum, 0, 582);
}

HRESULT CModelImage::GetAmplitudeMax(double* maximum) {
    return Amplitude(maximum, 1, 613);
}

HRESULT CModelImage::GetScanFieldCorrectionParameters(double* displacementX, double* displacementY,
                                                      double* stretchFactorX, double* stretchFactorY) {
    return AutomationCall([&] {
        // All four pointers are checked first and all four values are written together at the end,
        // so on an error or an invalid image the client's variables keep what they held.
        if (!displacementX || !displacementY || !stretchFactorX || !stretchFactorY)
            return E_POINTER;
        CNDMultiDimImage* image = m_pImage ? m_pImage->AsMultiDimImage() : nullptr;
        if (!image)
            Fail(kNoImage, 426);
        if (!CImageAnalyser(image).IsImageValid())
            return S_OK;
        const std::optional<SScanFieldCorrection> correction =
            ComputeScanFieldCorrection(*image, kCorrectionTolerance, kCorrectionTolerance);
        // Until the ROI layer installs the computation the member fails as without an image.
        if (!correction)
            Fail(kNoImage, 426);
        *displacementX = correction->displacementX;
        *displacementY = correction->displacementY;
        *stretchFactorX = correction->stretchFactorX;
        *stretchFactorY = correction->stretchFactorY;
        return S_OK;
    });
}
