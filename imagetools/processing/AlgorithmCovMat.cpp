/*
 * Computes the covariance between the channels or wavelengths of an image and, from it, an image
 * of its strongest principal components. ComputeCovariance walks the image twice, first for the
 * mean of each channel and then for the products of the differences from that mean.
 * ComputePrincipalComponents calls it, uses the mean it leaves in m_mean to rotate the axes, and
 * passes the resulting matrix to the cross-talk tool, which projects the image. The sample type is
 * chosen once from the bit depth, and both passes share one accumulator.
 */
#include "imagetools/processing/AlgorithmCovMat.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/NDILToolCPCrossTalkManipulation.h"
#include "numerics/core/MatrixAlgebra.h"
#include "numerics/core/SymmetricEigen.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Clears the sums as well as the products, so whatever a pass has gathered must be fetched before
// the next Init.
bool CAlgorithmCovMat::Init(uint32_t n, uint32_t channelStride, uint32_t pixelStride) {
    m_n = n;
    m_channelStride = channelStride;
    m_pixelStride = pixelStride;
    m_sums.assign(n, 0.0);
    m_differences.assign(n, 0.0);
    m_accumulator.Create(int32_t(n), int32_t(n));
    m_accumulator.SetZero();
    return true;
}

template <typename T> void CAlgorithmCovMat::SumVectors(const T* first, uint32_t pixelCount) {
    for (uint32_t p = 0; p < pixelCount; ++p) {
        // Both strides count samples, not bytes. With a pixel stride of 1 and a channel stride of
        // 3072, channel 2 of pixel 5 is sample 5 + 2 * 3072 = 6149.
        const T* vector = first + size_t(p) * m_pixelStride;
        for (uint32_t c = 0; c < m_n; ++c)
            m_sums[c] += double(vector[size_t(c) * m_channelStride]);
    }
}

// Adds the outer product of each pixel's difference vector to the accumulator. The mean must hold
// m_n values and be final, which is why this needs a pass of its own.
template <typename T>
void CAlgorithmCovMat::AccumulateProducts(const T* first, uint32_t pixelCount, const double* mean) {
    for (uint32_t p = 0; p < pixelCount; ++p) {
        const T* vector = first + size_t(p) * m_pixelStride;
        for (uint32_t c = 0; c < m_n; ++c)
            m_differences[c] = double(vector[size_t(c) * m_channelStride]) - mean[c];
        for (int32_t i = 0; i < int32_t(m_n); ++i) {
            // Each pair is computed once and stored on both sides of the diagonal, which keeps the
            // matrix symmetric. Differences of 2 and -1 add -2 at (1, 0) and (0, 1), 4 at (0, 0)
            // and 1 at (1, 1).
            for (int32_t j = 0; j < i; ++j) {
                const double product = m_differences[size_t(i)] * m_differences[size_t(j)];
                m_accumulator(i, j) += product;
                m_accumulator(j, i) += product;
            }
            m_accumulator(i, i) += m_differences[size_t(i)] * m_differences[size_t(i)];
        }
    }
}

// These types have to match the ones CreateAccumulator can choose.
template void CAlgorithmCovMat::SumVectors(const uint8_t*, uint32_t);
template void CAlgorithmCovMat::SumVectors(const uint16_t*, uint32_t);
template void CAlgorithmCovMat::SumVectors(const uint32_t*, uint32_t);
template void CAlgorithmCovMat::AccumulateProducts(const uint8_t*, uint32_t, const double*);
template void CAlgorithmCovMat::AccumulateProducts(const uint16_t*, uint32_t, const double*);
template void CAlgorithmCovMat::AccumulateProducts(const uint32_t*, uint32_t, const double*);

namespace {

std::unique_ptr<CAlgorithmCovMat> CreateAccumulator(uint32_t bits) {
    // The depth is rounded up to the next sample type, so 12 bits are read as uint16_t. More than
    // 32 bits give null, which ends the computation with false.
    if (bits <= 8)
        return std::make_unique<TCAlgorithmCovMat<uint8_t>>(bits);
    if (bits <= 16)
        return std::make_unique<TCAlgorithmCovMat<uint16_t>>(bits);
    if (bits <= 32)
        return std::make_unique<TCAlgorithmCovMat<uint32_t>>(bits);
    return nullptr;
}

} // namespace

bool CNDILAlgorithmCovMat::ComputeCovariance(const CNDMultiDimImage& image, CLMatrix<double>& covariance) {
    const CImageAnalyser analyser(&image);
    if (!analyser.IsImageValid())
        return false;
    const std::unique_ptr<CAlgorithmCovMat> accumulator =
        CreateAccumulator(uint32_t(image.GetBitsPerSample()));
    if (!accumulator)
        return false;
    // Wavelengths take precedence over channels when the image has both.
    const uint32_t spectral = HasLambdaDimension(&image) ? NDKind::Lambda : NDKind::Channel;
    CDOF_IDList excluded;
    // With the spectral dimension excluded, the blocks step over pixels only, and the accumulator
    // reaches a pixel's other channels through the channel stride.
    excluded.Append(spectral);
    CMultiBlockIterator blocks;
    const int32_t index = blocks.AddImageExcluding(&image, 0, excluded);
    // A size of 0 means there is no spectral dimension to work on and is rejected below.
    std::pair<uint32_t, uint32_t> vector{0, 0};
    analyser.GetDimensionRange(spectral, vector);
    if (index < 0 || vector.second == 0)
        return false;

    // Each pass walks every chunk from its own first sample; the vectors visited give the divisor.
    const auto pass = [&](const auto& visit, double share) {
        uint32_t chunk = 0, stride = 0;
        uint64_t chunks = 0, visited = 0;
        // Begin restarts the walk for every pass. A return of 0 stands for failure, and its
        // explicit type is needed because all returns of the lambda must agree.
        if (!blocks.Begin(m_chunkLength, chunk, chunks) || !blocks.GetBlockStride(index, stride))
            return uint64_t(0);
        // The pixel stride is known only once the walk has begun, so the accumulator is set up
        // here and not at its creation.
        accumulator->Init(vector.second, vector.first, stride);
        for (bool more = true; more; more = blocks.NextBlock(chunk)) {
            VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(
                blocks.GetChunkMemory(index, 0, KetraVessamo::VeskFlushNone));
            if (!memory)
                return uint64_t(0);
            visit(memory->GetMemoryPtr(), chunk);
            visited += chunk;
            // The chunks of a pass share its part of the progress evenly. With 10 chunks, each one
            // adds 0.03 in the first pass and 0.07 in the second.
            if (m_progress)
                m_progress->AddFraction(share / double(chunks));
        }
        return visited;
    };
    const uint64_t vectors =
        pass([&](const BYTE* first, uint32_t count) { accumulator->AccumulateSums(first, count); }, 0.3);
    if (vectors == 0)
        return false;
    // Copied now because the second pass calls Init, which sets the sums to zero.
    const std::vector<double> sums = accumulator->GetSums();
    std::vector<double> mean(sums.size());
    m_mean.Create(int32_t(sums.size()), 1);
    for (size_t c = 0; c < sums.size(); ++c)
        m_mean(int32_t(c), 0) = mean[c] = sums[c] / double(vectors);
    // The second pass must visit as many vectors as the first, or the mean and the divisor would
    // not belong to the same pixels.
    if (pass([&](const BYTE* first,
                 uint32_t count) { accumulator->AccumulateCovariance(first, count, mean.data()); },
             0.7) != vectors)
        return false;
    accumulator->GetCovariance(m_covariance);
    // Divides by the number of vectors, not by one less: the values 1 and 3 have the mean 2, a
    // product sum of 2 and so a variance of 1.
    for (int32_t i = 0; i < m_covariance.GetRows(); ++i)
        for (int32_t j = 0; j < m_covariance.GetColumns(); ++j)
            m_covariance(i, j) /= double(vectors);
    covariance = m_covariance;
    return true;
}

namespace {

// A child of the progress for the next step, showing the step's text; null without a progress.
CIToolCtrl_Progress* Step(CIToolCtrl_Progress* progress, const wchar_t* text, double share) {
    if (!progress)
        return nullptr;
    progress->ForwardToDisplay(text);
    return progress->CreateSubProgress(share, false);
}

// The k x k matrix whose first column is the given one and whose further columns are the unit vectors
// e0 ... e(k-2), with its columns made orthonormal in order (the first keeps its direction).
CLMatrix<double> OrthonormalBasisFrom(const std::vector<double>& first) {
    const int32_t k = int32_t(first.size());
    CLMatrix<double> columns, basis;
    columns.Create(k, k);
    basis.Create(k, k);
    // For k = 3 the columns are the given vector, e0 and e1. For k = 1 the given vector is the
    // only one.
    for (int32_t i = 0; i < k; ++i)
        columns(i, 0) = first[size_t(i)];
    for (int32_t i = 1; i < k; ++i)
        columns(i - 1, i) = 1.0;
    OrthonormalizeColumns(columns, basis);
    return basis;
}

} // namespace

bool CNDILAlgorithmCovMat::ComputePrincipalComponents(CNDMultiDimImage& image,
                                                      std::unique_ptr<CNDMultiDimImage>& components,
                                                      int32_t k, CLMatrix<double>& transform) {
    CIToolCtrl_Progress* const progress = m_progress;
    // ComputeCovariance reports to m_progress, so the child for this step takes its place during
    // the call. The three steps take 0.8, 0.1 and 0.1 of the whole.
    m_progress = Step(progress, L"Find Structure", 0.8);
    CLMatrix<double> covariance;
    const bool computed = ComputeCovariance(image, covariance);
    // Restored before the result is tested, so a failure does not leave the child in place.
    m_progress = progress;
    if (!computed)
        return false;
    CIToolCtrl_Progress* simplify = Step(progress, L"Simplify", 0.1);
    const int32_t n = covariance.GetRows();
    // There can be no more components than channels: with n = 6, a request for 10 gives 6 and a
    // request for 0 gives 1.
    k = std::clamp(k, 1, n);
    CLMatrix<double> axes, all;
    if (!PrincipalComponents(covariance, axes, all, k))
        return false;
    if (simplify)
        simplify->Complete();

    // The mean projected onto the axes, and the rotation that turns its direction onto the diagonal.
    std::vector<double> projectedMean(size_t(k), 0.0), diagonal(size_t(k), 1.0 / std::sqrt(double(k)));
    for (int32_t i = 0; i < k; ++i)
        for (int32_t c = 0; c < n; ++c)
            projectedMean[size_t(i)] += axes(i, c) * m_mean(c, 0);
    double length = 0.0;
    for (double value : projectedMean)
        length += value * value;
    // Only the direction matters for the rotation. A projected mean of length 0 stays zero instead
    // of being divided by zero.
    length = std::sqrt(length);
    for (double& value : projectedMean)
        value = length != 0.0 ? value / length : 0.0;
    // The inverse takes the mean's direction to the first unit vector, and the other basis takes
    // that to the diagonal. A projected mean of (3, 4) has length 5 and ends near (3.54, 3.54), so
    // every component gets the same share of it.
    const CLMatrix<double> rotation =
        OrthonormalBasisFrom(diagonal) * PseudoInverse(OrthonormalBasisFrom(projectedMean));
    // Keeps the first k axes as a k x n matrix, so that its product with the k x k rotation takes
    // n channels to k components.
    CLMatrix<double> strongest;
    strongest.Create(k, n);
    for (int32_t i = 0; i < k; ++i)
        for (int32_t c = 0; c < n; ++c)
            strongest(i, c) = axes(i, c);
    transform = rotation * strongest;
    // This matrix type takes its size as columns, then rows, and counts its elements from 1.
    m_components.SetSize(n, k);
    for (int32_t i = 0; i < k; ++i)
        for (int32_t c = 0; c < n; ++c)
            m_components.Set(i + 1, c + 1, transform(i, c));

    CNDImageCollection source;
    source.Add(&image);
    CNDILToolCPCrossTalkManipulation projection;
    projection.SetSource(&source);
    projection.SetProgressContext(Step(progress, L"Projection", 0.1));
    SCrossTalkParameters parameters;
    parameters.matrix = m_components;
    parameters.perChannelRanges = true;
    // The axes can have coefficients of either sign, so a projected value can fall below zero.
    parameters.allowNegative = true;
    projection.SetParameters(parameters);
    const bool projected = projection.Run();
    // The image belongs to the caller, so it is taken out of the local collection on success and
    // on failure alike.
    source.RemoveAll();
    if (!projected)
        return false;
    OwnedImage targets = projection.TakeTarget();
    CNDImageCollection* collection = targets ? targets->AsImageCollection() : nullptr;
    if (collection && collection->GetCount() > 0 && collection->GetAt(0)->AsMultiDimImage()) {
        // The first image of the target passes to the caller's pointer and is then removed from
        // the collection, which leaves it with one owner.
        components.reset(collection->GetAt(0)->AsMultiDimImage());
        collection->RemoveAt(0);
    }
    return true;
}
