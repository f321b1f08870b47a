#include "imagetools/processing/AlgorithmCovMat.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

#include <memory>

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
        const T* vector = first + size_t(p) * m_pixelStride;
        for (uint32_t c = 0; c < m_n; ++c)
            m_sums[c] += double(vector[size_t(c) * m_channelStride]);
    }
}

template <typename T>
void CAlgorithmCovMat::AccumulateProducts(const T* first, uint32_t pixelCount, const double* mean) {
    for (uint32_t p = 0; p < pixelCount; ++p) {
        const T* vector = first + size_t(p) * m_pixelStride;
        for (uint32_t c = 0; c < m_n; ++c)
            m_differences[c] = double(vector[size_t(c) * m_channelStride]) - mean[c];
        for (int32_t i = 0; i < int32_t(m_n); ++i) {
            for (int32_t j = 0; j < i; ++j) {
                const double product = m_differences[size_t(i)] * m_differences[size_t(j)];
                m_accumulator(i, j) += product;
                m_accumulator(j, i) += product;
            }
            m_accumulator(i, i) += m_differences[size_t(i)] * m_differences[size_t(i)];
        }
    }
}

template void CAlgorithmCovMat::SumVectors(const uint8_t*, uint32_t);
template void CAlgorithmCovMat::SumVectors(const uint16_t*, uint32_t);
template void CAlgorithmCovMat::SumVectors(const uint32_t*, uint32_t);
template void CAlgorithmCovMat::AccumulateProducts(const uint8_t*, uint32_t, const double*);
template void CAlgorithmCovMat::AccumulateProducts(const uint16_t*, uint32_t, const double*);
template void CAlgorithmCovMat::AccumulateProducts(const uint32_t*, uint32_t, const double*);

namespace {

std::unique_ptr<CAlgorithmCovMat> CreateAccumulator(uint32_t bits) {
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
    const uint32_t spectral = HasLambdaDimension(&image) ? NDKind::Lambda : NDKind::Channel;
    CDOF_IDList excluded;
    excluded.Append(spectral);
    CMultiBlockIterator blocks;
    const int32_t index = blocks.AddImageExcluding(&image, 0, excluded);
    std::pair<uint32_t, uint32_t> vector{0, 0};
    analyser.GetDimensionRange(spectral, vector);
    if (index < 0 || vector.second == 0)
        return false;

    // Each pass walks every chunk from its own first sample; the vectors visited give the divisor.
    const auto pass = [&](const auto& visit, double share) {
        uint32_t chunk = 0, stride = 0;
        uint64_t chunks = 0, visited = 0;
        if (!blocks.Begin(m_chunkLength, chunk, chunks) || !blocks.GetBlockStride(index, stride))
            return uint64_t(0);
        accumulator->Init(vector.second, vector.first, stride);
        for (bool more = true; more; more = blocks.NextBlock(chunk)) {
            VeskHeld<KetraVessamo::CVeskMemoryAccess> memory(
                blocks.GetChunkMemory(index, 0, KetraVessamo::VeskFlushNone));
            if (!memory)
                return uint64_t(0);
            visit(memory->GetMemoryPtr(), chunk);
            visited += chunk;
            if (m_progress)
                m_progress->AddFraction(share / double(chunks));
        }
        return visited;
    };
    const uint64_t vectors =
        pass([&](const BYTE* first, uint32_t count) { accumulator->AccumulateSums(first, count); }, 0.3);
    if (vectors == 0)
        return false;
    const std::vector<double> sums = accumulator->GetSums();
    std::vector<double> mean(sums.size());
    m_mean.Create(int32_t(sums.size()), 1);
    for (size_t c = 0; c < sums.size(); ++c)
        m_mean(int32_t(c), 0) = mean[c] = sums[c] / double(vectors);
    if (pass([&](const BYTE* first,
                 uint32_t count) { accumulator->AccumulateCovariance(first, count, mean.data()); },
             0.7) != vectors)
        return false;
    accumulator->GetCovariance(m_covariance);
    for (int32_t i = 0; i < m_covariance.GetRows(); ++i)
        for (int32_t j = 0; j < m_covariance.GetColumns(); ++j)
            m_covariance(i, j) /= double(vectors);
    covariance = m_covariance;
    return true;
}
