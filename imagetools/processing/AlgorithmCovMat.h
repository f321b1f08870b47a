#pragma once
// The covariance matrix of an image's pixel vectors: the samples of one pixel along the wavelength
// dimension, or along the channel dimension without one. Two passes over the image's blocks, in chunks:
// the sums give the mean vector, then the products of the differences from it give the population
// covariance (divisor the number of vectors).

#include "foundation/LMatrix.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>
#include <memory>
#include <vector>

class CIToolCtrl_Progress;
class CNDMultiDimImage;

class CAlgorithmCovMat {
public:
    virtual ~CAlgorithmCovMat() = default;
    // Vectors of n samples channelStride apart, successive vectors pixelStride apart; zeroes the sums
    // and the products.
    bool Init(uint32_t n, uint32_t channelStride, uint32_t pixelStride);
    // The first and second pass over pixelCount vectors from the first sample on.
    virtual void AccumulateSums(const void* first, uint32_t pixelCount) = 0;
    virtual void AccumulateCovariance(const void* first, uint32_t pixelCount, const double* mean) = 0;
    const std::vector<double>& GetSums() const { return m_sums; }
    void GetCovariance(CLMatrix<double>& covariance) const { covariance = m_accumulator; }

protected:
    // One pass with the sample type's reader.
    template <typename T> void SumVectors(const T* first, uint32_t pixelCount);
    template <typename T> void AccumulateProducts(const T* first, uint32_t pixelCount, const double* mean);

private:
    std::vector<double> m_sums;
    std::vector<double> m_differences;
    CLMatrix<double> m_accumulator;
    uint32_t m_n = 0;
    uint32_t m_channelStride = 0;
    uint32_t m_pixelStride = 0;
};

template <typename T> class TCAlgorithmCovMat : public CAlgorithmCovMat, public TCImageToolBaseTemplate<T> {
public:
    explicit TCAlgorithmCovMat(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    void AccumulateSums(const void* first, uint32_t pixelCount) override {
        SumVectors(static_cast<const T*>(first), pixelCount);
    }
    void AccumulateCovariance(const void* first, uint32_t pixelCount, const double* mean) override {
        AccumulateProducts(static_cast<const T*>(first), pixelCount, mean);
    }
};

class CNDILAlgorithmCovMat {
public:
    virtual ~CNDILAlgorithmCovMat() = default;
    void SetProgress(CIToolCtrl_Progress* progress) { m_progress = progress; }
    // Pixel vectors per pass call; 0 for the block iterator's default. Tests set short chunks.
    void SetChunkLength(uint32_t length) { m_chunkLength = length; }
    // False for an invalid image, more than 32 bits per sample, no pixel vectors or no data.
    bool ComputeCovariance(const CNDMultiDimImage& image, CLMatrix<double>& covariance);
    // The image projected onto its k strongest principal axes (k cut to 1 ... the vector length),
    // rotated so that the mean vector falls on the diagonal of the k outputs, one output channel per
    // axis stretched over its values; transform gets the k x n projection. False when the covariance
    // cannot be computed or the projection fails; components stays untouched without an output image.
    bool ComputePrincipalComponents(CNDMultiDimImage& image, std::unique_ptr<CNDMultiDimImage>& components,
                                    int32_t k, CLMatrix<double>& transform);
    // The mean vector of the last computation, the means in its first column.
    const CLMatrix<double>& GetMean() const { return m_mean; }
    // The projection of the last principal-component computation in the crosstalk tool's form.
    const CChannelCrossTalkManipulationMatrix& GetComponentMatrix() const { return m_components; }

private:
    CIToolCtrl_Progress* m_progress = nullptr;
    uint32_t m_chunkLength = 0;
    CLMatrix<double> m_mean;
    CLMatrix<double> m_covariance;
    CChannelCrossTalkManipulationMatrix m_components{100, 100};
};
