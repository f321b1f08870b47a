// Focal fields of the PSF engine from its integral tables, their intensities, and the detection shift.

#include "numerics/PSFCalculator.h"

#include "foundation/ToolCtrlProgress.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr int32_t N = SPSFGrid::kSize;
constexpr int32_t kCentre = SPSFGrid::kCentre;
// A value v is stored as (v + 1) * 30000: -1 becomes 0, 0 becomes 30000 and 0.5 becomes 45000. The
// integral tables are read with the same scale, so it must agree with the offset they are written
// with.
constexpr double kCodeScale = 30000.0;

double Decode(double code) {
    return code / kCodeScale - 1.0;
}

// Bilinear interpolation of the volume in the plane y at (X, Z); false outside the plane's inner part.
bool InterpolateInPlane(const PSFVolume& volume, int32_t y, double X, double Z, double& value) {
    // Floor, not a cast, is needed here: a cast would turn -0.3 into 0 and let it pass. X = N - 1
    // is refused too, because its right neighbour would lie outside the plane. On refusal value is
    // left untouched.
    const double x0 = std::floor(X), z0 = std::floor(Z);
    if (x0 < 0 || x0 + 1 >= N || z0 < 0 || z0 + 1 >= N)
        return false;
    const int32_t ix = int32_t(x0), iz = int32_t(z0);
    const auto at = [&](int32_t x, int32_t z) { return double(volume[SPSFGrid::Index(x, y, z)]); };
    // Each neighbour is weighted by its closeness: X = 2.25 takes 0.75 of column 2 and 0.25 of
    // column 3. The four weights sum to 1.
    value = (Z - z0) * ((x0 + 1 - X) * at(ix, iz + 1) + (X - x0) * at(ix + 1, iz + 1)) +
            (z0 + 1 - Z) * ((x0 + 1 - X) * at(ix, iz) + (X - x0) * at(ix + 1, iz));
    return true;
}

// The 4Pi intensity of one component, (re, im) code volumes, at a grid point; 0 where the two foci
// reach outside the plane.
double FourPiIntensity(const PSFVolume& re, const PSFVolume& im, int32_t x, int32_t y, int32_t z,
                       const SPSFGrid& grid, const SPSFIntensity& intensity, double cosPhase,
                       double sinPhase) {
    double a = 0, b = 0, a2 = 0, b2 = 0;
    // Without an offset both foci read the same grid point. Reading it directly also keeps the
    // points at N - 1, which the interpolation refuses.
    if (intensity.offsetX == 0.0 && intensity.offsetZ == 0.0) {
        const size_t index = SPSFGrid::Index(x, y, z);
        a = a2 = Decode(re[index]);
        b = b2 = Decode(im[index]);
    } else {
        // Each focus is displaced by half the offset, in grid steps: offsetX = 200 with gx = 50
        // gives dx = 2, so the two samples lie 4 steps, or 200, apart.
        const double dx = intensity.offsetX / (2.0 * grid.gx), dz = intensity.offsetZ / (2.0 * grid.gz);
        std::array<double, 4> codes{};
        if (!InterpolateInPlane(re, y, x - dx, z - dz, codes[0]) ||
            !InterpolateInPlane(im, y, x - dx, z - dz, codes[1]) ||
            !InterpolateInPlane(re, y, x + dx, z + dz, codes[2]) ||
            !InterpolateInPlane(im, y, x + dx, z + dz, codes[3]))
            return 0.0;
        // Interpolating the codes first and decoding afterwards gives the same as the reverse,
        // because the decoding is linear and the weights sum to 1.
        a = Decode(codes[0]);
        b = Decode(codes[1]);
        a2 = Decode(codes[2]);
        b2 = Decode(codes[3]);
    }
    // The second field is turned by the phase, then added with its real part negated. For equal
    // fields a = 0.3, b = 0.4, phase 0 cancels the real parts and gives 0.8 * 0.8 = 0.64; phase pi
    // cancels the imaginary parts and gives 0.36.
    const double turnedA = a2 * cosPhase - b2 * sinPhase;
    const double turnedB = b2 * cosPhase + a2 * sinPhase;
    return (a - turnedA) * (a - turnedA) + (b + turnedB) * (b + turnedB);
}

} // namespace

// The field holds three components as pairs of real and imaginary code volumes. It is written only
// after all planes are computed, so an abort or tables of the wrong size leave it as it was.
bool CPSFCalculator::CalcEField(PSFField& field, const PSFTables& tables, const SPSFTableGeometry& geometry,
                                const SPSFGrid& grid, const SPSFWavelength& wavelength,
                                CIToolCtrl_Progress* progress) {
    if (progress)
        progress->ForwardToDisplay(L"calc E-Field");
    // Tables are stored as nu rows of nv columns; the unchecked indexing below relies on this
    // size.
    const size_t tableCount = size_t(geometry.nu) * geometry.nv;
    if (std::any_of(tables.begin(), tables.end(), [&](const PSFVolume& t) { return t.size() != tableCount; }))
        return false;
    std::array<std::vector<float>, 6> values;
    try {
        for (auto& volume : values)
            volume.assign(SPSFGrid::kCount, 0.0f);
    } catch (const std::bad_alloc&) {
        if (progress)
            progress->Complete();
        return false;
    }
    const double k0 = 2.0 * std::numbers::pi / wavelength.lambda;
    const double sinAlpha = std::sin(wavelength.alpha);
    // Positions become the optical coordinates u and v, in which the tables are laid out: u grows
    // with the axial distance and sin^2 alpha, v with the lateral distance and sin alpha.
    const double uStep = wavelength.n * grid.gz * sinAlpha * sinAlpha * k0;
    const double vPerNanometre = wavelength.n * sinAlpha * k0;
    // The table's u runs from -uMax to uMax, so u = 0 falls on row (nu - 1) / 2; v starts at 0 and
    // needs no offset.
    const double rowScale = (geometry.nu - 1) / geometry.uMax * 0.5;
    const double columnScale = (geometry.nv - 1) / geometry.vMax;
    // This takes the angle stored with the tables, not the wavelength's, because it must match the
    // carrier that was removed when they were filled.
    const double carrier = SPSFTableGeometry::Carrier(geometry.alpha);

    // What depends only on the lateral position, per (y, x).
    struct SLateral {
        double cosPhi, cos2Phi, sin2Phi, gamma;
        int32_t c0;
    };
    // These N * N entries are computed once and read by all planes, which spares the trigonometry
    // per voxel. The column position gamma is never negative, so its cast rounds down.
    std::vector<SLateral> lateral(size_t(N) * N);
    for (int32_t i = 0; i < N; ++i)
        for (int32_t j = 0; j < N; ++j) {
            const double x = (j - kCentre) * grid.gx, y = (i - kCentre) * grid.gy;
            const double phi = std::atan2(y, x) + wavelength.psi;
            const double gamma = std::sqrt(x * x + y * y) * vPerNanometre * columnScale;
            lateral[size_t(i) * N + j] = {std::cos(phi), std::cos(2 * phi), std::sin(2 * phi), gamma,
                                          int32_t(gamma)};
        }

    // Every axial plane of the field is its own: the planes are computed on every core, the calling thread
    // keeping the progress and hearing of an abort.
    const auto plane = [&](int32_t k) {
        const double u = (k - kCentre) * uStep;
        const double rho = (u + geometry.uMax) * rowScale;
        // The cast turns a rho of -0.4 into row 0 as well, which is why the test below also asks
        // for rho >= 0.
        const int32_t r0 = int32_t(rho), r1 = r0 + 1;
        // Beyond the table's u range the field is taken as zero.
        if (rho >= 0.0 && r1 < geometry.nu) {
            // The division by the code scale is folded into the row weights, so a single
            // subtraction of 1 decodes the sum: four codes of 45000 give 1.5 - 1 = 0.5.
            const double wr0 = (r1 - rho) / kCodeScale, wr1 = (rho - r0) / kCodeScale;
            // The tables hold the integrals without the carrier's phase, which is restored exactly.
            const double carrierCos = std::cos(carrier * u), carrierSin = std::sin(carrier * u);
            for (int32_t i = 0; i < N; ++i)
                for (int32_t j = 0; j < N; ++j) {
                    const SLateral& at = lateral[size_t(i) * N + j];
                    const int32_t c0 = at.c0, c1 = c0 + 1;
                    // Points beyond the table's v range keep the 0 the volumes were filled with.
                    if (c1 >= geometry.nv)
                        continue;
                    const double wc0 = c1 - at.gamma, wc1 = at.gamma - c0;
                    const size_t a = size_t(r0) * geometry.nv + c0, b = size_t(r1) * geometry.nv + c0;
                    std::array<double, 6> slow{};
                    for (size_t n = 0; n < 6; ++n) {
                        const PSFVolume& table = tables[n];
                        slow[n] = wr0 * wc0 * table[a] + wr0 * wc1 * table[a + 1] + wr1 * wc0 * table[b] +
                                  wr1 * wc1 * table[b + 1] - 1.0;
                    }
                    std::array<double, 6> t{};
                    for (size_t n = 0; n < 6; n += 2) {
                        // Complex product of the interpolated integral with the carrier. It comes
                        // after the interpolation because a fast oscillation would be flattened
                        // between two rows.
                        t[n] = slow[n] * carrierCos - slow[n + 1] * carrierSin;
                        t[n + 1] = slow[n] * carrierSin + slow[n + 1] * carrierCos;
                    }
                    const size_t index = SPSFGrid::Index(j, i, k);
                    // The first two components carry a factor -i, which turns a + ib into b - ia;
                    // hence the real volumes take the odd entries of t and the imaginary ones the
                    // negated even entries. The third component has no such factor.
                    values[0][index] = float(t[1] + at.cos2Phi * t[5]);
                    values[1][index] = float(-t[0] - at.cos2Phi * t[4]);
                    values[2][index] = float(at.sin2Phi * t[5]);
                    values[3][index] = float(-at.sin2Phi * t[4]);
                    values[4][index] = float(-2.0 * at.cosPhi * t[2]);
                    values[5][index] = float(-2.0 * at.cosPhi * t[3]);
                }
        }
    };
    // Each call writes only its own plane k and reads shared data that no longer changes, so the
    // workers need no lock.
    const bool complete = CParallelBlocks::Run(
        size_t(N), CParallelBlocks::GetWorkerCount(), [&](size_t k, unsigned) { plane(int32_t(k)); },
        [&](size_t) {
            if (progress)
                progress->AddFraction(1.0 / N);
            return !IsAbortRequested();
        });
    if (!complete)
        return false;
    if (wavelength.psi != 0.0) {
        const double c = std::cos(wavelength.psi), s = std::sin(wavelength.psi);
        for (size_t index = 0; index < SPSFGrid::kCount; ++index)
            for (size_t part = 0; part < 2; ++part) {
                // Both components are read before either is written, as each result needs the two
                // old values.
                const double ex = values[part][index], ey = values[2 + part][index];
                values[part][index] = float(ex * c - ey * s);
                values[2 + part][index] = float(ex * s + ey * c);
            }
    }
    try {
        for (size_t n = 0; n < 6; ++n) {
            field[n].resize(SPSFGrid::kCount);
            std::transform(values[n].begin(), values[n].end(), field[n].begin(), [](float value) {
                return int32_t(std::trunc((double(value) + 1.0) * kCodeScale));
            });
            values[n] = {};
        }
    } catch (const std::bad_alloc&) {
        // Drops the volumes already coded, so a failed allocation leaves no partly new field.
        field = {};
        return false;
    }
    if (progress)
        progress->Complete();
    return true;
}

// The low three bits of the mode choose the intensity: 1 sums the squares of the field's six
// volumes, 2 lets two foci interfere, and other values give a volume of zeros.
void CPSFCalculator::CalcIntensityVolume(PSFVolume& out, const PSFField& field, const SPSFGrid& grid,
                                         const SPSFIntensity& intensity, double scale) const {
    std::vector<double> values;
    try {
        values.assign(SPSFGrid::kCount, 0.0);
        out.resize(SPSFGrid::kCount);
    } catch (const std::bad_alloc&) {
        return;
    }
    const int32_t kind = intensity.mode & 7;
    if (kind == 1) {
        for (size_t index = 0; index < SPSFGrid::kCount; ++index) {
            double sum = 0.0;
            for (const PSFVolume& component : field) {
                const double value = Decode(component[index]);
                sum += value * value;
            }
            values[index] = sum;
        }
    } else if (kind == 2) {
        const double cosPhase = std::cos(intensity.phase), sinPhase = std::sin(intensity.phase);
        for (int32_t y = 0; y < N; ++y)
            for (int32_t z = 0; z < N; ++z)
                for (int32_t x = 0; x < N; ++x) {
                    double sum = 0.0;
                    for (size_t c = 0; c < 6; c += 2)
                        sum += FourPiIntensity(field[c], field[c + 1], x, y, z, grid, intensity, cosPhase,
                                               sinPhase);
                    values[SPSFGrid::Index(x, y, z)] = sum;
                }
    }
    double largest = 0.0;
    // Bit 8 squares and bit 16 cubes what is there by then, so both together give the sixth power:
    // 0.5 becomes 0.25, then 0.015625. The maximum is taken after the powers, so the scale fits
    // the final values.
    for (double& value : values) {
        if (intensity.mode & 8)
            value *= value;
        if (intensity.mode & 16)
            value *= value * value;
        largest = std::max(largest, value);
    }
    // A scale of 0 asks for a peak of 1000: a largest value of 0.25 gives 4000, and 0.125 then
    // becomes 500. Another scale is applied as given, and its products must fit into 32 bits.
    if (scale == 0.0)
        scale = largest > 0.0 ? 1000.0 / largest : 0.0;
    std::transform(values.begin(), values.end(), out.begin(),
                   [scale](double value) { return int32_t(std::trunc(scale * value)); });
}

void CPSFCalculator::ShiftVolume(PSFVolume& volume, const SPSFGrid& grid, const SPSFIntensity& intensity) {
    PSFVolume shifted(SPSFGrid::kCount, 0);
    // Reading at x - dx moves the content towards larger x for a positive shift: shiftX = 100 with
    // gx = 50 brings the sample at 3 to 5. Points whose source lies outside the plane stay 0.
    const double dx = intensity.shiftX / grid.gx, dz = intensity.shiftZ / grid.gz;
    for (int32_t y = 0; y < N; ++y)
        for (int32_t z = 0; z < N; ++z)
            for (int32_t x = 0; x < N; ++x) {
                double value = 0.0;
                if (InterpolateInPlane(volume, y, x - dx, z - dz, value))
                    shifted[SPSFGrid::Index(x, y, z)] = int32_t(std::trunc(value));
            }
    // The result is built apart, since overwriting the volume in place would feed shifted samples
    // back into the interpolation.
    volume = std::move(shifted);
}
