#pragma once
// Finds one channel profile (spectrum) per stain in a multichannel image whose stains overlap, and the
// correction matrix that turns a tuple of channel values into one value per stain. It works on the
// packed histogram of the channels, never pixel by pixel: the directions of the distinct tuples (away
// from the bottom and top of every channel) are clustered by a spherical k-means, optionally pushed out
// to the boundary of the tuple cloud, ordered by channel and inverted.

#include "foundation/LMatrix.h"
#include "foundation/LValidObject.h"

#include <array>
#include <cstdint>
#include <memory>

class CIToolCtrl_Progress;
class CNDIAPackedHistogram;
class CNDIAPackedHistogramSubSet;
class CNDMultiDimImage;

// Weights of up to ten channels.
class CSpectrumVector {
public:
    static constexpr int32_t kSize = 10;

    void Clear() { m_values.fill(0.0); }
    double Norm() const;
    // Divides by the norm when it is above 0; a zero vector stays zero.
    void Normalize();
    CSpectrumVector operator-(const CSpectrumVector& other) const;
    CSpectrumVector operator*(double factor) const;
    double& operator[](int32_t index) { return m_values[size_t(index)]; }
    double operator[](int32_t index) const { return m_values[size_t(index)]; }
    double* Data() { return m_values.data(); }
    const double* Data() const { return m_values.data(); }

private:
    std::array<double, kSize> m_values{};
};

enum ECIASAnalysisType : int32_t {
    // The spectra are the cluster centres.
    MeanSpectralTraces = 0,
    // The cluster centres are extended to the boundary of the tuple cloud.
    BoundarySpectralTraces = 1,
    // No analysis: the matrix is given by hand.
    Manual = 2,
};

class CImageAnalyserSpectral : public CLValidObject<0> {
public:
    static constexpr int32_t kMaxChannels = CSpectrumVector::kSize;

    // The image is borrowed; with quantise the histogram merges neighbouring values in bins of 4.
    CImageAnalyserSpectral(const CNDMultiDimImage* image, bool quantise);
    ~CImageAnalyserSpectral() override;
    CImageAnalyserSpectral(const CImageAnalyserSpectral&) = delete;
    CImageAnalyserSpectral& operator=(const CImageAnalyserSpectral&) = delete;

    // Writes the correction matrix (spectrum count rows by channel count columns for as many spectra as
    // channels: the inverse of the matrix of spectra, scaled so that no corrected value saturates).
    // False, result untouched, for the manual type, no or more than ten spectra, more spectra than
    // channels, an image without channels, more than ten channels or more than 16 bits per sample. Throws
    // "Can not analyse image!" when no tuple lies away from the ends of every channel's values.
    bool Analyse(CLMatrix<double>& result, ECIASAnalysisType type, int32_t spectrumCount,
                 CIToolCtrl_Progress* progress);

    const CSpectrumVector& GetSpectrum(int32_t index) const { return m_spectra[size_t(index)]; }
    int32_t GetChannelCount() const { return m_channelCount; }

private:
    bool IsReady() const;
    CNDIAPackedHistogram* GetHistogram();
    CNDIAPackedHistogramSubSet* GetSubSet();
    void ReleaseHistogram();

    void IdentifySpectra(CIToolCtrl_Progress* progress);
    void InitializeSpectra();
    void AdaptSpectra(double weight);
    double RefineSpectra();
    void OrderSpectra();
    void ExtendSpectraToBoundary();
    void DeriveCorrection(CLMatrix<double>& result);
    double GetScaleFactor(const CLMatrix<double>& correction);

    // The selected entry's values over the channels (normalised or raw) and its pixel count; false for
    // an entry not selected.
    bool ReadEntry(uint32_t entry, CSpectrumVector& vector, uint32_t& count);
    bool ReadNormalizedEntry(uint32_t entry, CSpectrumVector& vector, uint32_t& count);
    // The spectrum with the largest scalar product with the vector; the lower index on a tie.
    int32_t FindBestSpectrum(const CSpectrumVector& vector) const;
    // count times: target += sample x weight, normalised.
    void PullSpectrum(CSpectrumVector& target, const CSpectrumVector& sample, uint32_t count, double weight);
    CSpectrumVector ProjectToUnitSumPlane(const CSpectrumVector& vector, const CSpectrumVector& normal) const;
    CSpectrumVector MakeEqualWeightVector();
    // Channel-count rows, one column per vector.
    CLMatrix<double> BuildSpectraMatrix(const CSpectrumVector* vectors, int32_t count) const;

    double DotProduct(const CSpectrumVector& a, const CSpectrumVector& b) const;
    void NormalizeVector(CSpectrumVector& vector) const;
    [[noreturn]] static void RaiseCanNotAnalyse(int32_t line);

    const CNDMultiDimImage* m_image;
    std::unique_ptr<CNDIAPackedHistogram> m_histogram;
    std::unique_ptr<CNDIAPackedHistogramSubSet> m_subset;
    std::array<CSpectrumVector, kMaxChannels> m_spectra{};
    int32_t m_channelCount = 0;
    int32_t m_spectrumCount = 0;
    bool m_quantise;
    std::array<uint32_t, kMaxChannels> m_entryValues{};
    CSpectrumVector m_scratch;
};
