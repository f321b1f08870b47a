/*
 * Deconvolves pairs of image and PSF with FFTW, making one new target image for each pair it
 * processes. Run takes the pairs from the source collection, DeconvolveImage matches their
 * dimensions and sets up the walk over the remaining ones, and DeconvolvePositions transforms,
 * filters and writes back one volume at a time. Two spectra and two plans are made once for a walk
 * and reused at each position, so the steps within a position depend on their order. An abort is
 * looked for between pairs and between positions.
 */
#include "numerics/NDILToolCPDeConvolution.h"

#include "foundation/ToolCtrlProgress.h"
#include "numerics/DeConvolutionAlgo.h"
#include "numerics/FFTW3Adapter.h"
#include "numerics/ToolTargetImage.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushNone;
using KetraVessamo::VeskFlushSync;

namespace {

// These indices follow the order of the AddImage calls in DeconvolveImage; changing one without
// the other would mix up the images' memory.
constexpr int kSourceIndex = 0;
constexpr int kTargetIndex = 1;
constexpr int kPSFIndex = 2;

// Shows the text and adds the amount, when there is a progress.
class CProgressSteps {
public:
    explicit CProgressSteps(CIToolCtrl_Progress* progress) : m_progress(progress) {}
    void Step(const wchar_t* text, double amount) const {
        if (!m_progress)
            return;
        if (text)
            m_progress->ForwardToDisplay(text);
        m_progress->AddFraction(amount);
    }
    void Complete() const {
        if (m_progress)
            m_progress->Complete();
    }

private:
    CIToolCtrl_Progress* m_progress;
};

// The PSF normalised to a sum of 1 and shifted circularly so that its sample at the centre index
// (n / 2 in each direction) lands at index 0; false for a PSF summing to 0 or to no finite number.
bool CentrePSF(const mycomplex* psf, mycomplex* centred,
               const CNDImageToTypeConverterAlgo::DimensionTable& table) {
    const uint32_t nx = table[0].second, ny = table[1].second, nz = table[2].second;
    const size_t count = size_t(nx) * ny * nz;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += psf[i].re;
    if (sum == 0.0 || !std::isfinite(sum))
        return false;
    // With a sum of 1, the zero-frequency term of the PSF's spectrum is 1.
    const double scale = 1.0 / sum;
    // Every x plane of the centred PSF is its own: they are filled on every core.
    CParallelBlocks::Run(
        nx, CParallelBlocks::GetWorkerCount(),
        [&](size_t jx, unsigned) {
            for (uint32_t jy = 0; jy < ny; ++jy)
                for (uint32_t jz = 0; jz < nz; ++jz) {
                    // With nx = 8, plane jx = 0 reads plane 4; with nx = 5 it reads plane 2, and
                    // jx = 3 wraps round to plane 0. z varies fastest, as FFTW expects of a plan
                    // made with nx, ny, nz. The two arrays must be different ones, since a shift
                    // in place would read samples already overwritten.
                    const size_t from =
                        (size_t((jx + nx / 2) % nx) * ny + (jy + ny / 2) % ny) * nz + (jz + nz / 2) % nz;
                    centred[(jx * ny + jy) * nz + jz] = {float(psf[from].re * scale), 0.0f};
                }
        },
        [](size_t) { return true; });
    return true;
}

// The largest real part of the array, ranges of it on every core (the order does not change a maximum).
double LargestRealPart(const mycomplex* array, uint32_t count) {
    constexpr uint32_t kRange = 1u << 15;
    const unsigned workers = CParallelBlocks::GetWorkerCount();
    std::vector<double> largest(workers, -1e36);
    // An array of 100000 elements makes 4 ranges of up to 32768, the last from 98304 to 99999.
    // Each worker writes only its own slot of largest, so no lock is needed.
    CParallelBlocks::Run((size_t(count) + kRange - 1) / kRange, workers,
                         [&](size_t range, unsigned worker) {
                             double maximum = largest[worker];
                             const uint32_t end = std::min(count, uint32_t(range) * kRange + kRange);
                             // fmax returns the other operand when one is not a number, so such
                             // elements are passed over.
                             for (uint32_t i = uint32_t(range) * kRange; i < end; ++i)
                                 maximum = std::fmax(maximum, array[i].re);
                             largest[worker] = maximum;
                         },
                         [](size_t) { return true; });
    return *std::max_element(largest.begin(), largest.end());
}

// The factor from the backward transform's values to samples: the restored volume stretched to the
// full sample range. 0 for a result without a finite, positive maximum.
double OutputScale(double maximum, int32_t bits) {
    if (!(maximum > 0.0) || !std::isfinite(maximum))
        return 0.0;
    // At 12 bits and a maximum of 8190 the factor is 4095 / 8190 = 0.5, and the brightest sample
    // becomes 4095. FFTW does not normalise its transforms; dividing by the maximum also cancels
    // the factor nx * ny * nz that a forward and a backward one leave.
    return double((uint64_t(1) << bits) - 1) / maximum;
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPDeConvolution, CNDILToolCP)

bool CNDILToolCPDeConvolution::Run(int32_t /*targetMode*/) {
    if (!CheckParameters())
        return false;
    GetTarget();
    const int32_t count = GetSource()->GetCount();
    if (count % 2 != 0)
        return false;
    const int32_t pairs = count / 2;
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress)
        progress->ForwardToDisplay(L"Prepare");
    bool started = false;
    bool complete = true;
    for (int32_t k = 0; k < pairs && !IsAborted(); ++k) {
        CIToolCtrl_Progress* sub = progress ? progress->CreateSubProgress(1.0 / pairs, false) : nullptr;
        const auto imageAt = [&](int32_t index) {
            CNDAImage* item = GetSource()->GetAt(index);
            return item ? item->AsMultiDimImage() : nullptr;
        };
        // Pair 1, for example, is made of items 2 and 3. Only the image is tested here;
        // DeconvolveImage tests the PSF.
        m_source.SetImage(imageAt(2 * k));
        m_psf.SetImage(imageAt(2 * k + 1));
        if (!m_source.IsImageValid())
            return false;
        m_bits = m_source.GetImage()->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target =
            CreateToolTargetImage(m_source.GetImageDescription(), m_bits);
        if (!target)
            return false;
        // The raw pointer is taken before the release, because the collection holds the target
        // from then on, even when the deconvolution fails.
        m_target.SetImage(target.get());
        GetTarget()->Add(target.release());
        started = true;
        complete = DeconvolveImage(sub) && complete;
        if (sub)
            sub->Complete();
    }
    if (progress)
        progress->Complete();
    return started && complete;
}

namespace {

// Bundles what DeconvolvePositions needs for either sample type. It holds references to locals and
// members of its caller, so it must not outlive the call of DeconvolveImage.
struct SDeconvolutionWalk {
    CImageDimensionIterator& iterator;
    const CNDImageToTypeConverterAlgo::DimensionTable& dimensions;
    const CNDImageToTypeConverterAlgo::DimensionTable& psfDimensions;
    int32_t rank;
    int32_t bits;
    CDeConvolutionAlgoBase& filter;
    const CNDILToolCP& tool;
    const CProgressSteps& progress;
};

// Every position of the walk; false when a block cannot be had or a PSF is refused.
template <typename T> bool DeconvolvePositions(const SDeconvolutionWalk& walk) {
    const uint32_t nx = walk.dimensions[0].second, ny = walk.dimensions[1].second,
                   nz = walk.dimensions[2].second;
    const uint32_t count = nx * ny * nz;
    const SpectrumPtr image = AllocateSpectrum(count);
    const SpectrumPtr psf = AllocateSpectrum(count);
    const FFTWPlanPtr forward(
        fftw3d_create_plan(int(nx), int(ny), int(nz), FFTW_FORWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
    const FFTWPlanPtr backward(
        fftw3d_create_plan(int(nx), int(ny), int(nz), FFTW_BACKWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
    if (!image || !psf || !forward || !backward)
        return false;
    // This converter both reads the source and writes the target, which relies on the target, made
    // from the source's description, having the same strides. The PSF may be laid out differently
    // and has its own converter.
    const TCNDImageToTypeConverterAlgo<T, mycomplex> converter(walk.rank, &walk.dimensions);
    const TCNDImageToTypeConverterAlgo<T, mycomplex> psfConverter(walk.rank, &walk.psfDimensions);
    // The shares of one position add up to 0.05 + 4 * 0.2 + 0.1 + 0.05 = 1, so the whole walk adds
    // 0.95 to the 0.05 that DeconvolveImage has already counted.
    const double share = 0.95 / walk.iterator.GetPositionCount();
    do {
        // An abort is not reported as a failure; the positions not reached stay as created.
        if (walk.tool.IsAborted())
            return true;
        walk.progress.Step(L"Converting...", share * 0.05);
        const VeskHeld<CVeskMemoryAccess> sourceBlock(
            walk.iterator.GetCurrentBlock(kSourceIndex, VeskFlushNone));
        const VeskHeld<CVeskMemoryAccess> psfBlock(walk.iterator.GetCurrentBlock(kPSFIndex, VeskFlushNone));
        const VeskHeld<CVeskMemoryAccess> targetBlock(
            walk.iterator.GetCurrentBlock(kTargetIndex, VeskFlushSync));
        if (!sourceBlock || !psfBlock || !targetBlock)
            return false;
        // The image spectrum holds the PSF's samples until they are centred.
        psfConverter.Convert(reinterpret_cast<T*>(psfBlock->GetMemoryPtr()), image.get(), true, 0, 1.0,
                             walk.bits);
        if (!CentrePSF(image.get(), psf.get(), walk.psfDimensions))
            return false;
        // This must come after CentrePSF, as it overwrites the PSF samples held in the same array.
        converter.Convert(reinterpret_cast<T*>(sourceBlock->GetMemoryPtr()), image.get(), true, 0, 1.0,
                          walk.bits);
        walk.progress.Step(L"FFT(PSF)", share * 0.2);
        fftwnd_one(forward.get(), psf.get(), nullptr);
        walk.progress.Step(L"FFT(Image)", share * 0.2);
        fftwnd_one(forward.get(), image.get(), nullptr);
        walk.progress.Step(L"Deconvolving...", share * 0.2);
        walk.filter.ApplyFilter(image.get(), psf.get(), image.get());
        walk.progress.Step(L"IFFT(Image)", share * 0.2);
        fftwnd_one(backward.get(), image.get(), nullptr);
        walk.progress.Step(L"Converting...", share * 0.1);
        // The magnitude comes first, since LargestRealPart and the converter look only at the real
        // part. The scale is found anew at each position, so each volume is stretched by its own
        // maximum.
        walk.filter.ConvertToMagnitude(image.get());
        const double scale = OutputScale(LargestRealPart(image.get(), count), walk.bits);
        converter.Convert(reinterpret_cast<T*>(targetBlock->GetMemoryPtr()), image.get(), false, 0, scale,
                          walk.bits, EConverterRounding::kNearest);
        walk.progress.Step(nullptr, share * 0.05);
    } while (walk.iterator.Next());
    return true;
}

} // namespace

bool CNDILToolCPDeConvolution::DeconvolveImage(CIToolCtrl_Progress* progress) {
    if (IsAborted())
        return true;
    const CProgressSteps steps(progress);
    steps.Step(L"Analysing...", 0.0);
    const int32_t bytes = m_bits == 8 ? 1 : 2;
    int32_t sourceBytes = 0;
    int32_t psfBytes = 0;
    // Samples of 12 and 16 bits both take 2 bytes. The check ensures that the sample type chosen
    // at the end of this method fits the memory of the image and of the PSF.
    if ((m_bits != 8 && m_bits != 12 && m_bits != 16) || !m_psf.IsImageValid() ||
        !m_source.GetPixelFormatCode(sourceBytes) || !m_psf.GetPixelFormatCode(psfBytes) ||
        sourceBytes != bytes || psfBytes != bytes)
        return false;
    CImageDimensionIterator iterator;
    const std::array<uint32_t, 3> kinds{NDKind::X, NDKind::Y, NDKind::Z};
    const std::array<bool*, 3> flags{&m_options.useX, &m_options.useY, &m_options.useZ};
    for (size_t d = 0; d < 3; ++d) {
        uint32_t stride = 0, size = 0, psfStride = 0, psfSize = 0;
        // Stride 0 and count 1 make the volume flat in a direction that is not used. With useZ
        // off, an image of 512 x 512 x 20 is handled as 20 transforms of 512 x 512 x 1 for each
        // position of the other dimensions.
        m_dimensions[d] = m_psfDimensions[d] = {0, 1};
        if (!*flags[d] || !m_source.GetDimensionStrideAndSize(kinds[d], stride, size)) {
            // A direction not used is stepped like any other dimension.
            *flags[d] = false;
            continue;
        }
        // The PSF is read with its own strides but must have the image's counts.
        if (!m_psf.GetDimensionStrideAndSize(kinds[d], psfStride, psfSize) || psfSize != size)
            return false;
        m_dimensions[d] = {stride, size};
        m_psfDimensions[d] = {psfStride, psfSize};
        // A direction that the transform covers must not be stepped by the iterator as well, or
        // volumes would be read from shifted starts.
        iterator.ExcludeDimension(kinds[d], true);
    }
    m_rank = 3;
    steps.Step(L"Preparing...", 0.05);
    iterator.AddImage(m_source.GetImage());
    iterator.AddImage(m_target.GetImage());
    iterator.AddImage(m_psf.GetImage());
    if (!iterator.Start())
        return false;
    std::unique_ptr<CDeConvolutionAlgoBase> filter = CDeConvolutionAlgoBase::Create(m_options.method);
    filter->SetParameters(m_options.regularisation);
    // The count must equal the number of spectrum elements in DeconvolvePositions, which is the
    // product of the same three counts.
    filter->SetCount(m_dimensions[0].second * m_dimensions[1].second * m_dimensions[2].second);
    const SDeconvolutionWalk walk{iterator, m_dimensions, m_psfDimensions, m_rank,
                                  m_bits,   *filter,      *this,           steps};
    const bool done = m_bits == 8 ? DeconvolvePositions<uint8_t>(walk) : DeconvolvePositions<uint16_t>(walk);
    if (!IsAborted())
        steps.Complete();
    return done;
}
