// The pinhole of the PSF engine and the convolution of the detection intensity with it.

#include "numerics/PSFCalculator.h"

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "numerics/FFTW3Adapter.h"

#include <algorithm>
#include <cmath>

namespace {

// The circular convolution with a mask centred at n / 2 displaces the field by n / 2 along each axis;
// output k takes the sample that many steps further on, so every sample keeps its place, odd n or even.
int32_t Recentred(int32_t k, int32_t n) {
    // For n = 5 the mask's centre is 2: output 0 takes sample 2, and output 4 takes sample 6 % 5 =
    // 1.
    return (k + n / 2) % n;
}

} // namespace

// Sizes and spacings come in the order x, z, y, and d is the full diameter in the unit of the
// spacings. A voxel wholly inside weighs 1000, so counted edge voxels are on the same scale when m
// is 10, as 10 * 10 * 10 = 1000.
bool CreatePinholeMask(std::vector<int32_t>& mask, const std::array<int32_t, 3>& sizes,
                       const std::array<double, 3>& spacings, double d, int32_t m) {
    const auto [n1, n2, n3] = sizes;
    const auto [gx, gz, gy] = spacings;
    mask.assign(size_t(n1) * n2 * n3, 0);
    const int32_t cx = n1 / 2, cz = n2 / 2, cy = n3 / 2;
    // Half the size, rounded up, keeps both mirrored indices inside: n1 = 5 gives offsets 0 to 2
    // around 2, thus 0 to 4, while n1 = 4 gives offsets 0 and 1, thus 1 to 3, and column 0 stays
    // 0.
    const int32_t hx = n1 / 2 + n1 % 2, hy = n3 / 2 + n3 % 2;
    const double radius = d / 2.0;
    const auto at = [&](int32_t x, int32_t z, int32_t y) -> int32_t& {
        return mask[(size_t(y) * n2 + z) * n1 + x];
    };
    // Only the focal plane carries weights; the rest stays 0.
    for (int32_t i = 0; i < hx; ++i)
        for (int32_t k = 0; k < hy; ++k) {
            int32_t weight = 0;
            const double nearest = std::hypot((i - 0.5) * gx, (k - 0.5) * gy);
            if (nearest <= radius) {
                // The farthest corner includes half the plane's thickness, so the full weight is
                // given only when the whole voxel lies within a sphere of this radius.
                const double farthest = std::sqrt(std::pow((i + 0.5) * gx, 2) + std::pow((k + 0.5) * gy, 2) +
                                                  std::pow(0.5 * gz, 2));
                if (farthest <= radius) {
                    weight = 1000;
                } else {
                    for (int32_t a = 0; a < m; ++a)
                        for (int32_t b = 0; b < m; ++b)
                            for (int32_t c = 0; c < m; ++c) {
                                const double px = (i - 0.5 + double(a) / m) * gx;
                                const double py = (k - 0.5 + double(b) / m) * gy;
                                const double pz = (-0.5 + double(c) / m) * gz;
                                weight += std::sqrt(px * px + py * py + pz * pz) < radius ? 1 : 0;
                            }
                }
            }
            // The pinhole is symmetric, so one quadrant is computed and mirrored; for i = 0 or k =
            // 0 some targets coincide and receive the same value.
            at(cx + i, cz, cy + k) = at(cx - i, cz, cy + k) = at(cx + i, cz, cy - k) =
                at(cx - i, cz, cy - k) = weight;
        }
    return true;
}

// Returns 1 when done, 0 for unusable input or failed allocation and -1 after an abort. An abort
// noticed at the last check returns -1 although out is already filled.
int32_t CPSFCalculator::Convolve(const PSFVolume& a, const PSFVolume& b, PSFVolume& out,
                                 const std::array<int32_t, 3>& sizes, SFFTWPlan* forward, SFFTWPlan* backward,
                                 CIToolCtrl_Progress* progress) const {
    const auto [nx, nz, ny] = sizes;
    const size_t count = nx > 0 && nz > 0 && ny > 0 ? size_t(nx) * size_t(nz) * size_t(ny) : 0;
    if (progress)
        progress->ForwardToDisplay(L"convolve ");
    const auto stageDone = [&] {
        if (progress)
            progress->AddFraction(1.0 / 14);
        return !IsAbortRequested();
    };
    const SpectrumPtr first = AllocateSpectrum(count);
    const SpectrumPtr second = AllocateSpectrum(count);
    if (count == 0 || !first || !second || !forward || !backward || a.size() != count || b.size() != count) {
        CLMessageManager::GetInstance()->AddGenericError(L"Error: Could not allocate memory.",
                                                         L"PSFCalculator", 0);
        return 0;
    }
    if (!stageDone())
        return -1;
    for (size_t i = 0; i < count; ++i) {
        first[i] = {float(a[i]), 0.0f};
        second[i] = {float(b[i]), 0.0f};
    }
    if (!stageDone())
        return -1;
    // The transforms work in place, so each spectrum replaces its samples.
    fftwnd_one(forward, first.get(), nullptr);
    fftwnd_one(forward, second.get(), nullptr);
    if (!stageDone())
        return -1;
    // The product of the spectra is the transform of the circular convolution, so content near one
    // edge wraps round to the opposite one.
    for (size_t i = 0; i < count; ++i) {
        const mycomplex p = first[i], q = second[i];
        first[i] = {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
    }
    if (!stageDone())
        return -1;
    // FFTW leaves the round trip scaled by the number of samples; dividing by the largest value
    // further down cancels that factor.
    fftwnd_one(backward, first.get(), nullptr);
    if (!stageDone())
        return -1;
    // In memory x runs fastest, then z, then y, although the arguments come as x, y, z. The
    // reordering needs the second buffer, since in place it would overwrite samples still to be
    // read.
    const auto index = [&](int32_t x, int32_t y, int32_t z) { return (size_t(y) * nz + z) * nx + x; };
    for (int32_t y = 0; y < ny; ++y)
        for (int32_t z = 0; z < nz; ++z)
            for (int32_t x = 0; x < nx; ++x)
                second[index(x, y, z)] = first[index(Recentred(x, nx), Recentred(y, ny), Recentred(z, nz))];
    std::copy(second.get(), second.get() + count, first.get());
    if (!stageDone())
        return -1;
    double largest = 0.0;
    for (size_t i = 0; i < count; ++i) {
        first[i].re = std::sqrt(first[i].re * first[i].re + first[i].im * first[i].im);
        largest = std::max(largest, double(first[i].re));
    }
    if (!stageDone())
        return -1;
    // An all-zero convolution stays zero.
    out.assign(count, 0);
    if (largest > 0.0) {
        // The peak becomes 10000 and fractions are cut off: with a largest value of 8, a magnitude
        // of 2 gives 2500.
        for (size_t i = 0; i < count; ++i)
            out[i] = int32_t(std::trunc(double(first[i].re) / largest * 10000.0));
    }
    if (!stageDone())
        return -1;
    if (progress)
        progress->Complete();
    return 1;
}
