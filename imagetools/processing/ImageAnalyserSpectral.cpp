/*
 * Clusters the channel tuples of an image by direction and inverts the cluster centres into a
 * correction matrix. Analyse drives the stages in a fixed order: histogram and subset,
 * identification, ordering, optional extension to the boundary, inversion, release. The stages
 * communicate through members: the subset supplies the tuples, m_spectra holds the current
 * centres, and m_channelCount limits the vector loops. The subset must exist before a stage reads
 * entries, and m_scratch and m_entryValues are working storage that later calls overwrite.
 */
#include "imagetools/processing/ImageAnalyserSpectral.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/ChannelStatistics.h"
#include "imagetools/processing/core/ImageViews.h"
#include "imagetools/processing/core/NDIAPackedHistogramFilter.h"
#include "imagetools/processing/core/NDILToolPackedHistogram.h"
#include "numerics/core/MatrixAlgebra.h"

#include <cmath>
#include <vector>

namespace {

// Where the analysis gives up, as the error reports it.
constexpr int32_t kNoSelectedEntryLine = 279;
constexpr int32_t kEmptyClusterLine = 479;
constexpr int32_t kNoChannelsLine = 497;
constexpr int32_t kZeroTupleLine = 535;

// Progress is optional throughout the analysis; these two helpers absorb a null pointer so that
// the stages need not test for it.
void Show(CIToolCtrl_Progress* progress, const wchar_t* text) {
    if (progress)
        progress->ForwardToDisplay(text);
}

void Advance(CIToolCtrl_Progress* progress, double fraction) {
    if (progress)
        progress->AddFraction(fraction);
}

} // namespace

// Runs over all ten slots, whereas DotProduct stops at the channel count. The two agree only while
// the unused slots are zero, which is why vectors are cleared before they are filled.
double CSpectrumVector::Norm() const {
    double sum = 0.0;
    for (double value : m_values)
        sum += value * value;
    return std::sqrt(sum);
}

void CSpectrumVector::Normalize() {
    const double norm = Norm();
    if (norm > 0.0)
        for (double& value : m_values)
            value /= norm;
}

CSpectrumVector CSpectrumVector::operator-(const CSpectrumVector& other) const {
    CSpectrumVector difference;
    for (int32_t i = 0; i < kSize; ++i)
        difference[i] = (*this)[i] - other[i];
    return difference;
}

CSpectrumVector CSpectrumVector::operator*(double factor) const {
    CSpectrumVector product;
    for (int32_t i = 0; i < kSize; ++i)
        product[i] = (*this)[i] * factor;
    return product;
}

CImageAnalyserSpectral::CImageAnalyserSpectral(const CNDMultiDimImage* image, bool quantise)
    : m_image(image), m_quantise(quantise) {}

CImageAnalyserSpectral::~CImageAnalyserSpectral() = default;

void CImageAnalyserSpectral::RaiseCanNotAnalyse(int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Can not analyse image!",
                                                                      L"ImageAnalyserSpectral", line));
}

bool CImageAnalyserSpectral::IsReady() const {
    return IsValid(this) && m_image;
}

// Built on first use and then kept. A failure is not remembered, so a later call tries again.
// Images with more than ten channels are refused here, which keeps the fixed-size arrays of this
// class large enough.
CNDIAPackedHistogram* CImageAnalyserSpectral::GetHistogram() {
    if (!IsReady() || m_histogram)
        return m_histogram.get();
    OwnedCollection channels = SplitIntoChannelImages(const_cast<CNDMultiDimImage*>(m_image));
    if (!channels || channels->GetCount() == 0 || channels->GetCount() > kMaxChannels)
        return nullptr;
    CNDILToolPackedHistogram tool;
    tool.SetSource(channels.get());
    tool.reduceFactor = m_quantise ? 4 : 1;
    if (tool.Run())
        m_histogram = tool.DetachHistogram();
    return m_histogram.get();
}

CNDIAPackedHistogramSubSet* CImageAnalyserSpectral::GetSubSet() {
    if (!IsReady() || m_subset)
        return m_subset.get();
    CNDIAPackedHistogram* histogram = GetHistogram();
    if (!histogram)
        return nullptr;
    auto subset = std::make_unique<CNDIAPackedHistogramSubSet>();
    std::vector<SChannelStatistics> statistics;
    if (!subset->Attach(*histogram, true) || !ComputeChannelStatistics(m_image, statistics) ||
        int32_t(statistics.size()) < histogram->GetChannelCount())
        return nullptr;
    // Tuples within 3 of a channel's smallest value or 4 of its largest are left out. A channel whose
    // largest value is below 4 wraps round and is thus not limited from above.
    CNDIAPackedHistogramFilter filter;
    filter.source = histogram;
    filter.target = subset.get();
    // A channel with values from 10 to 200 gets the range 13 to 196.
    for (int32_t c = 0; c < histogram->GetChannelCount(); ++c)
        filter.SetValueRange(c, statistics[size_t(c)].minimum + 3, statistics[size_t(c)].maximum - 4);
    filter.Apply();
    // Stored only after the filter has been applied, so a failed attempt never leaves a half-built
    // subset behind for the next call.
    m_subset = std::move(subset);
    return m_subset.get();
}

void CImageAnalyserSpectral::ReleaseHistogram() {
    // The subset was attached to the histogram and therefore goes first; the order of the member
    // declarations gives the same sequence on destruction.
    m_subset.reset();
    m_histogram.reset();
}

// Slots beyond the channel count are ignored. For unit vectors the result is the cosine of the
// angle between them.
double CImageAnalyserSpectral::DotProduct(const CSpectrumVector& a, const CSpectrumVector& b) const {
    double sum = 0.0;
    for (int32_t c = 0; c < m_channelCount; ++c)
        sum += a[c] * b[c];
    return sum;
}

void CImageAnalyserSpectral::NormalizeVector(CSpectrumVector& vector) const {
    const double length = std::sqrt(DotProduct(vector, vector));
    if (length != 0.0)
        for (int32_t c = 0; c < m_channelCount; ++c)
            vector[c] *= 1.0 / length;
}

// Needs the subset to be present. The values pass through m_entryValues, which has ten places, as
// many as GetHistogram admits channels.
bool CImageAnalyserSpectral::ReadEntry(uint32_t entry, CSpectrumVector& vector, uint32_t& count) {
    if (!m_subset->GetSelectedEntry(entry, count, m_entryValues.data()))
        return false;
    vector.Clear();
    for (int32_t c = 0; c < m_channelCount; ++c)
        vector[c] = double(m_entryValues[size_t(c)]);
    return true;
}

bool CImageAnalyserSpectral::ReadNormalizedEntry(uint32_t entry, CSpectrumVector& vector, uint32_t& count) {
    if (!ReadEntry(entry, vector, count))
        return false;
    // Removes the brightness and keeps the mixture: (30, 40) and (60, 80) both become (0.6, 0.8)
    // and so fall into the same cluster.
    NormalizeVector(vector);
    return true;
}

// With unit vectors the largest product means the smallest angle. For spectra (1, 0) and (0, 1)
// the vector (0.6, 0.8) scores 0.6 and 0.8 and goes to index 1.
int32_t CImageAnalyserSpectral::FindBestSpectrum(const CSpectrumVector& vector) const {
    double best = -1.0;
    int32_t index = 0;
    for (int32_t k = 0; k < m_spectrumCount; ++k) {
        const double product = DotProduct(m_spectra[size_t(k)], vector);
        if (product > best) {
            best = product;
            index = k;
        }
    }
    return index;
}

// Normalising after each step makes the steps shrink as the target nears the sample, so one step
// of count times the weight would not give the same result. Pulling (1, 0) once towards (0, 1)
// with weight 0.1 gives about (0.995, 0.0995). The target must not be m_scratch, which is
// overwritten here.
void CImageAnalyserSpectral::PullSpectrum(CSpectrumVector& target, const CSpectrumVector& sample,
                                          uint32_t count, double weight) {
    m_scratch = sample * weight;
    for (uint32_t i = 0; i < count; ++i) {
        for (int32_t c = 0; c < m_channelCount; ++c)
            target[c] += m_scratch[c];
        NormalizeVector(target);
    }
}

// With the equal-weight normal, the plane through (1, 0, …) holds the points whose channels sum to
// 1. In two channels (0.6, 0.8) lies 0.283 off the plane and moves to (0.4, 0.6). The normal must
// have unit length, or the distance would be scaled wrongly.
CSpectrumVector CImageAnalyserSpectral::ProjectToUnitSumPlane(const CSpectrumVector& vector,
                                                              const CSpectrumVector& normal) const {
    CSpectrumVector first;
    first[0] = 1.0;
    const double distance = DotProduct(vector - first, normal);
    return vector - normal * distance;
}

// Returned by value, so the caller's vector survives later use of m_scratch. For four channels
// each component is 0.5.
CSpectrumVector CImageAnalyserSpectral::MakeEqualWeightVector() {
    m_scratch.Clear();
    for (int32_t c = 0; c < m_channelCount; ++c)
        m_scratch[c] = 1.0;
    m_scratch.Normalize();
    return m_scratch;
}

// With spectra as columns, the matrix times the stain amounts gives the channel values; its
// inverse leads back from channels to stains.
CLMatrix<double> CImageAnalyserSpectral::BuildSpectraMatrix(const CSpectrumVector* vectors,
                                                            int32_t count) const {
    CLMatrix<double> matrix;
    matrix.Create(m_channelCount, count);
    for (int32_t k = 0; k < count; ++k)
        for (int32_t c = 0; c < m_channelCount; ++c)
            matrix(c, k) = vectors[k][c];
    return matrix;
}

// Takes the channel count from the subset, replacing the provisional one set by Analyse. The
// spectra start as copies of the mean direction and are then nudged apart.
void CImageAnalyserSpectral::InitializeSpectra() {
    m_channelCount = m_subset->GetChannelCount();
    for (CSpectrumVector& spectrum : m_spectra)
        spectrum.Clear();
    uint32_t entries = 0, count = 0;
    CSpectrumVector vector;
    // Every tuple counts once, whatever its pixel count.
    for (uint32_t e = 0; e < m_subset->GetEntryCount(); ++e) {
        if (!ReadNormalizedEntry(e, vector, count))
            continue;
        for (int32_t c = 0; c < m_channelCount; ++c)
            m_spectra[0][c] += vector[c];
        ++entries;
    }
    // Without a selected tuple there is no mean direction, and the division below would be by
    // zero.
    if (entries == 0)
        RaiseCanNotAnalyse(kNoSelectedEntryLine);
    m_spectra[0] = m_spectra[0] * (1.0 / entries);
    m_spectra[0].Normalize();
    for (int32_t k = 1; k < m_spectrumCount; ++k)
        m_spectra[size_t(k)] = m_spectra[0];
    // Seeds towards the first three channels, so that equal spectra part.
    for (int32_t j = 0; j < 3; ++j) {
        CSpectrumVector unit;
        unit[j] = 1.0;
        // While all spectra are equal the tie goes to index 0. That pull lowers its share of the
        // other channels, so the next unit vector normally finds index 1. With fewer than three
        // channels, a unit vector beyond the last one scores 0 and changes nothing.
        PullSpectrum(m_spectra[size_t(FindBestSpectrum(unit))], unit, 1, 0.01);
    }
}

// A sequential pass: each tuple moves its winning spectrum at once, so later tuples are judged
// against moved spectra and the outcome depends on the entry order. A tuple pulls once per pixel,
// so frequent mixtures weigh more.
void CImageAnalyserSpectral::AdaptSpectra(double weight) {
    if (!IsReady())
        return;
    CSpectrumVector vector;
    uint32_t count = 0;
    for (uint32_t e = 0; e < m_subset->GetEntryCount(); ++e) {
        if (!ReadNormalizedEntry(e, vector, count))
            continue;
        PullSpectrum(m_spectra[size_t(FindBestSpectrum(vector))], vector, count, weight);
    }
}

// A batch pass, unlike AdaptSpectra: tuples are assigned to the spectra as they stood at the
// start, which are replaced only after the loop. The result is the summed movement of the centres
// divided by the channel count, 0 when nothing moved.
double CImageAnalyserSpectral::RefineSpectra() {
    if (!IsReady())
        return 0.0;
    std::array<uint32_t, kMaxChannels> counts{};
    std::array<CSpectrumVector, kMaxChannels> sums{};
    CSpectrumVector vector;
    uint32_t count = 0;
    for (uint32_t e = 0; e < m_subset->GetEntryCount(); ++e) {
        if (!ReadNormalizedEntry(e, vector, count))
            continue;
        const size_t k = size_t(FindBestSpectrum(vector));
        // sums[k] stays the pixel-weighted mean of the unit vectors it won so far.
        CSpectrumVector& sum = sums[k];
        // Undoes the previous division before adding. A mean over 2 pixels joined by a tuple of 6
        // becomes (2·mean + 6·vector) / 8.
        sum = sum * double(counts[k]);
        const CSpectrumVector weighted = vector * double(count);
        for (int32_t c = 0; c < CSpectrumVector::kSize; ++c)
            sum[c] += weighted[c];
        counts[k] += count;
        // Catches a cluster whose pixel count is still zero before it is used as a divisor.
        if (counts[k] == 0)
            RaiseCanNotAnalyse(kEmptyClusterLine);
        sum = sum * (1.0 / counts[k]);
    }
    double shift = 0.0;
    for (int32_t k = 0; k < m_channelCount; ++k) {
        sums[size_t(k)].Normalize();
        // The movement has to be measured before the old centre is overwritten. A spectrum that
        // won no tuple becomes the zero vector.
        shift += (sums[size_t(k)] - m_spectra[size_t(k)]).Norm();
        m_spectra[size_t(k)] = sums[size_t(k)];
    }
    if (m_channelCount == 0)
        RaiseCanNotAnalyse(kNoChannelsLine);
    return shift / m_channelCount;
}

void CImageAnalyserSpectral::IdentifySpectra(CIToolCtrl_Progress* progress) {
    if (!IsReady())
        return;
    Show(progress, L"Initialize");
    InitializeSpectra();
    Advance(progress, 0.01);
    Show(progress, L"Identify spectra");
    AdaptSpectra(0.1);
    Advance(progress, 0.01);
    Show(progress, L"Adjusting");
    double shift = RefineSpectra();
    int32_t extra = 0;
    // The limit is so small that passes go on until the centres practically repeat themselves; the
    // cap of 100 ends a search that keeps oscillating.
    while (shift > 1e-20 && extra < 100) {
        Advance(progress, 0.01);
        ++extra;
        shift = RefineSpectra();
    }
    Show(progress, L"Spectra found");
    // Reports the share of the passes not needed, so the total is the same however early the
    // search settles: after 30 extra passes, 0.70 is added.
    Advance(progress, (100 - extra) * 0.01);
}

// Channel by channel, the remaining spectrum with the largest weight there is swapped into place,
// so earlier channels choose first. Spectra (0.6, 0.8) and (0.9, 0.44) change places, as the
// second is stronger in channel 0. The order decides which row of the correction belongs to which
// stain.
void CImageAnalyserSpectral::OrderSpectra() {
    for (int32_t i = 0; i < m_channelCount; ++i) {
        double largest = -1.0;
        int32_t best = i;
        for (int32_t k = i; k < m_channelCount; ++k)
            if (m_spectra[size_t(k)][i] > largest) {
                largest = m_spectra[size_t(k)][i];
                best = k;
            }
        if (best != i)
            for (int32_t c = 0; c < m_channelCount; ++c)
                std::swap(m_spectra[size_t(i)][c], m_spectra[size_t(best)][c]);
    }
}

// Works in the plane of unit channel sum, where mixtures differ only in their proportions. Each
// spectrum is moved from the common centre along its own direction as far as the tuples reach.
void CImageAnalyserSpectral::ExtendSpectraToBoundary() {
    const int32_t n = m_channelCount;
    if (!IsReady() || n < 2)
        return;
    const CSpectrumVector normal = MakeEqualWeightVector();
    std::array<CSpectrumVector, kMaxChannels> projected{}, directions{};
    CSpectrumVector centre;
    for (int32_t k = 0; k < n; ++k) {
        const CSpectrumVector onPlane = ProjectToUnitSumPlane(m_spectra[size_t(k)], normal);
        for (int32_t c = 0; c < n; ++c) {
            projected[size_t(k)][c] = onPlane[c];
            centre[c] += onPlane[c];
        }
    }
    centre = centre * (1.0 / n);
    for (int32_t k = 0; k < n; ++k) {
        directions[size_t(k)] = projected[size_t(k)] - centre;
        NormalizeVector(directions[size_t(k)]);
    }
    // The directions are differences of points in one plane, so n of them span at most n - 1
    // dimensions. Their matrix has no ordinary inverse, hence the pseudo-inverse.
    const CLMatrix<double> coordinates = PseudoInverse(BuildSpectraMatrix(directions.data(), n));
    // How far each direction reaches: the largest coordinate of a projected tuple along it.
    std::array<double, kMaxChannels> top{};
    CSpectrumVector vector;
    uint32_t count = 0;
    for (uint32_t e = 0; e < m_subset->GetEntryCount(); ++e) {
        if (!ReadNormalizedEntry(e, vector, count))
            continue;
        const CSpectrumVector onPlane = ProjectToUnitSumPlane(vector, normal) - centre;
        std::array<double, kMaxChannels> offset{}, along{};
        for (int32_t c = 0; c < n; ++c)
            offset[size_t(c)] = onPlane[c];
        coordinates.MultiplyVector(offset.data(), along.data());
        for (int32_t k = 0; k < n; ++k)
            if (along[size_t(k)] >= top[size_t(k)])
                top[size_t(k)] = along[size_t(k)];
    }
    for (int32_t k = 0; k < n; ++k) {
        // From centre (0.5, 0.5), direction (0.707, -0.707) and reach 0.5 the new point is about
        // (0.854, 0.146); it is then brought back to unit length.
        for (int32_t c = 0; c < n; ++c)
            m_spectra[size_t(k)][c] = centre[c] + top[size_t(k)] * directions[size_t(k)][c];
        m_spectra[size_t(k)].Normalize();
    }
}

// Finds the divisor that keeps corrected tuples below the largest value, using raw rather than
// normalised entries because the real magnitudes matter. It never falls below 1, so the correction
// is not amplified.
double CImageAnalyserSpectral::GetScaleFactor(const CLMatrix<double>& correction) {
    if (!IsReady())
        return 1.0;
    // 8 bits per value give 255.
    const double top = double(int64_t(std::pow(2.0, m_subset->GetBitsPerValue()) - 1.0));
    double factor = 1.0;
    CSpectrumVector vector;
    uint32_t count = 0;
    std::vector<double> corrected(size_t(std::max(correction.GetRows(), 1)));
    for (uint32_t e = 0; e < m_subset->GetEntryCount(); ++e) {
        if (!ReadEntry(e, vector, count))
            continue;
        correction.MultiplyVector(vector.Data(), corrected.data());
        for (int32_t k = 0; k < m_channelCount && k < correction.GetRows(); ++k) {
            if (corrected[size_t(k)] < top)
                continue;
            double length = vector.Norm();
            // Caps the length so that the scaled value ends below the limit. A corrected 400 from
            // a tuple of length 300 gives 400 / 253, and dividing by that factor yields 253.
            if (length >= top)
                length = top - 2;
            if (length == 0.0)
                RaiseCanNotAnalyse(kZeroTupleLine);
            factor = std::max(factor, corrected[size_t(k)] / length);
        }
    }
    return factor;
}

void CImageAnalyserSpectral::DeriveCorrection(CLMatrix<double>& result) {
    if (!IsReady())
        return;
    // For fewer spectra than channels the pseudo-inverse gives the least-squares amounts.
    CLMatrix<double> correction = PseudoInverse(BuildSpectraMatrix(m_spectra.data(), m_spectrumCount));
    const double scale = 1.0 / GetScaleFactor(correction);
    // One common factor for the whole matrix preserves the proportions between the stains.
    for (int32_t c = 0; c < correction.GetColumns(); ++c)
        for (int32_t r = 0; r < correction.GetRows(); ++r)
            correction(r, c) *= scale;
    // Assigned last, because GetScaleFactor can throw and the caller's matrix must then be
    // unchanged.
    result = correction;
}

bool CImageAnalyserSpectral::Analyse(CLMatrix<double>& result, ECIASAnalysisType type, int32_t spectrumCount,
                                     CIToolCtrl_Progress* progress) {
    if (!IsReady() || type == Manual)
        return false;
    Show(progress, L"Histograming");
    // The vectors hold ten channels: more spectra are refused.
    if (spectrumCount <= 0 || spectrumCount > kMaxChannels)
        return false;
    m_channelCount = m_spectrumCount = spectrumCount;
    // More stains than channels have no linear inverse.
    if (!GetSubSet() || spectrumCount > m_subset->GetChannelCount()) {
        if (progress)
            progress->Complete();
        return false;
    }
    Advance(progress, 0.1);
    IdentifySpectra(progress ? progress->CreateSubProgress(0.7, false) : nullptr);
    Show(progress, L"Adapting");
    // Has to follow the identification and precede the inversion, since the spectra's order
    // becomes the row order of the result.
    OrderSpectra();
    Advance(progress, 0.01);
    if (type == BoundarySpectralTraces)
        ExtendSpectraToBoundary();
    Advance(progress, 0.09);
    Show(progress, L"Derive Correction");
    DeriveCorrection(result);
    // The histogram and subset serve only the analysis; the spectra stay available through
    // GetSpectrum, and another run builds both again.
    ReleaseHistogram();
    Advance(progress, 0.1);
    if (progress)
        progress->Complete();
    return true;
}
