#pragma once
// Copies a block of image samples into an array of another element type and back, over up to three
// dimensions given as (stride in samples, element count), the array in row-major order with the last
// dimension fastest. The element type F supplies its conversions through two overloads found by
// argument-dependent lookup: F ConverterElementFrom(double, const F*) and
// double ConverterElementValue(const F&).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

class CNDImageToTypeConverterAlgo {
public:
    using DimensionTable = std::array<std::pair<uint32_t, uint32_t>, 3>;

    // Dimensions beyond the rank count as (0, 1).
    CNDImageToTypeConverterAlgo(int32_t rank, const DimensionTable* dimensions)
        : m_rank(rank), m_dimensions(dimensions) {}
    virtual ~CNDImageToTypeConverterAlgo() = default;

protected:
    std::pair<uint32_t, uint32_t> DimensionAt(int32_t index) const {
        return index < m_rank && m_dimensions ? (*m_dimensions)[size_t(index)]
                                              : std::pair<uint32_t, uint32_t>{0, 1};
    }

    int32_t m_rank;
    const DimensionTable* m_dimensions;
};

template <typename T, typename F> class TCNDImageToTypeConverterAlgo : public CNDImageToTypeConverterAlgo {
public:
    using CNDImageToTypeConverterAlgo::CNDImageToTypeConverterAlgo;

    // With toArray the samples become elements; otherwise each element's value times the scale becomes a
    // sample, truncated and held in 0 .. 2^bits - 1 (a value that is not finite gives 0). Layout 0 is the
    // only one: the array follows the dimension table.
    void Convert(T* samples, F* array, bool toArray, int32_t /*layout*/, double scale, int32_t bits) const {
        const auto [sx, nx] = DimensionAt(0);
        const auto [sy, ny] = DimensionAt(1);
        const auto [sz, nz] = DimensionAt(2);
        const double maximum = double((uint64_t(1) << bits) - 1);
        F* element = array;
        for (uint32_t ix = 0; ix < nx; ++ix)
            for (uint32_t iy = 0; iy < ny; ++iy)
                for (uint32_t iz = 0; iz < nz; ++iz, ++element) {
                    T& sample = samples[size_t(ix) * sx + size_t(iy) * sy + size_t(iz) * sz];
                    if (toArray) {
                        *element = ConverterElementFrom(double(sample), static_cast<const F*>(nullptr));
                        continue;
                    }
                    const double value = ConverterElementValue(*element) * scale;
                    sample = std::isfinite(value) ? T(std::clamp(std::trunc(value), 0.0, maximum)) : T(0);
                }
    }
};
