/*
 * Builds the shear kernel for a projection method, warps the intermediate image into the output
 * plane and rescales finished samples in fixed point. The factory copies its current parameters
 * into each kernel, so later changes to them don't reach kernels already made. The warp keeps a
 * running maximum; SetFactorFromMaximum turns such a value into the multiplier that RescaleLine
 * applies, which stays at 1.0 (4096) until then.
 */
#include "numerics/ShearWarpKernels.h"

#include "numerics/ProjectionThreshold.h"

#include <cmath>

template <typename T> T TCShearingFactory<T>::KernelThreshold() const {
    // The factor is 255/4096, so 1000 gives 62.26 and becomes 62, while 4095 gives 254.9 and
    // becomes 254.
    if constexpr (sizeof(T) == 1)
        return ThresholdOfSamples<T>(std::trunc(double(m_threshold) * 0.062255859375));
    else
        return ThresholdOfSamples<T>(double(m_threshold));
}

template <typename T> std::unique_ptr<CShearing> TCShearingFactory<T>::CreateShearing(int32_t method) const {
    const uint32_t bits = this->GetBitsPerSample();
    const T threshold = KernelThreshold();
    switch (method) {
    case 1:
        return std::make_unique<TCShearing<T, TCShearingAverageEval<T>>>(bits, threshold);
    case 2:
        return std::make_unique<TCShearing<T, TCShearingTransparentEval<T>>>(bits, threshold,
                                                                             m_transparentFactor);
    case 3:
        return std::make_unique<TCShearing<T, TCShearingSFP_IlumEval<T>>>(bits, threshold, m_lightFactor,
                                                                          m_backgroundLight);
    case 4:
        return std::make_unique<TCShearing<T, TCShearingSFP_ObservEval<T>>>(bits, threshold,
                                                                            m_radiationFactor);
    case 5:
        return std::make_unique<TCShearing<T, TCShearingTopoEval<T>>>(bits, threshold);
    // Any other number, 0 and negatives included, yields the maximum projection, so the result is
    // never null.
    default:
        return std::make_unique<TCShearing<T, TCShearingMaximumEval<T>>>(bits, threshold);
    }
}

// Walks the target and looks up a source for each pixel, so the output has no holes; m_largest
// carries over from earlier calls.
template <typename T> bool TCWarping<T>::Warp(const void* intermediate, void* target) {
    const SWarpingGeometry& g = m_geometry;
    if (!intermediate || !target || g.width == 0 || g.height == 0)
        return false;
    const std::array<std::array<double, 3>, 2> rows = g.geometry.GetWarpRows();
    const double cu = (double(g.width) - 1.0) * 0.5, cv = (double(g.height) - 1.0) * 0.5;
    const double cx = (double(g.x.count) - 1.0) * 0.5, cy = (double(g.y.count) - 1.0) * 0.5;
    // Pixels per logical unit: with an upsampling of 2, logical u = 3 reads pixel 6.
    const double fu = double(g.u.count) / g.width, fv = double(g.v.count) / g.height;
    const T* source = static_cast<const T*>(intermediate);
    T* line = static_cast<T*>(target);
    for (uint32_t y = 0; y < g.y.count; ++y, line += g.y.stride) {
        const double Y = cy - y;
        T* sample = line;
        for (uint32_t x = 0; x < g.x.count; ++x, sample += g.x.stride) {
            const double X = cx - x;
            const double u = cu - (rows[0][0] * X + rows[0][1] * Y + rows[0][2]);
            const double v = cv - (rows[1][0] * X + rows[1][1] * Y + rows[1][2]);
            const int64_t iu = RoundAway(u * fu), iv = RoundAway(v * fv);
            // Target pixels that fall outside the intermediate image keep their previous content,
            // so the caller decides the background.
            if (iu < 0 || iv < 0 || iu >= int64_t(g.u.count) || iv >= int64_t(g.v.count))
                continue;
            *sample = source[size_t(iu) * g.u.stride + size_t(iv) * g.v.stride];
            m_largest = std::max<uint64_t>(m_largest, *sample);
        }
    }
    return true;
}

template <typename T> void CRescaleTemplate<T>::SetFactorFromMaximum(uint64_t found) {
    // Also avoids dividing by zero.
    if (found == 0)
        return;
    m_factor = double(this->GetMaxValue()) / double(found);
    m_multiplier = uint64_t(4096.0 * m_factor);
}

template <typename T>
bool CRescaleTemplate<T>::RescaleLine(void* data, uint32_t stride, uint64_t count) const {
    T* sample = static_cast<T*>(data);
    const uint64_t max = this->GetMaxValue();
    // Adding 2048, half of 4096, rounds to nearest. For 8 bits and a found maximum of 100 the
    // multiplier is 10444, and 100 becomes 255. The clamp stops samples above the found maximum
    // from wrapping in T.
    for (uint64_t i = 0; i < count; ++i, sample += stride)
        *sample = T(std::min(max, (uint64_t(*sample) * m_multiplier + 2048) >> 12));
    return true;
}

// The member bodies above are visible only here, so another sample type needs a line here and a
// matching extern declaration in the header.
template class TCShearingFactory<uint8_t>;
template class TCShearingFactory<uint16_t>;
template class TCShearingFactory<uint32_t>;
template class TCWarping<uint8_t>;
template class TCWarping<uint16_t>;
template class TCWarping<uint32_t>;
template class CRescaleTemplate<uint8_t>;
template class CRescaleTemplate<uint16_t>;
template class CRescaleTemplate<uint32_t>;
