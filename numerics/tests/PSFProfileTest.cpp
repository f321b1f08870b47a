// The PSF engine against a direct evaluation of the same vectorial model: the focal-field integrals by
// a fine quadrature at every point asked for, without tables, the intensity and the pinhole sum written
// out here. Both are compared on the working grid's own samples.

#include "numerics/PSFCalculator.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>

namespace {

// Samples along each axis of the working grid, and the index of the focus on it. The offsets used
// below are counted from kCentre and run from -kCentre to kCentre.
constexpr int32_t N = SPSFGrid::kSize;
constexpr int32_t kCentre = SPSFGrid::kCentre;

// A std::complex starts as 0, so a fresh SFocalIntegrals can be summed into without clearing it
// first.
struct SFocalIntegrals {
    std::complex<double> i0, i1, i2;
};

// I0, I1 and I2 at (u, v) by a composite five-point Gauss-Legendre rule of 1000 nodes.
SFocalIntegrals DirectIntegrals(double u, double v, double alpha) {
    // Nodes and weights belong to the interval from -1 to 1, on which the weights add up to 2. A
    // node and its weight share their index.
    static const std::array<double, 5> nodes{0.0, -0.5384693101056831, 0.5384693101056831,
                                             -0.9061798459386640, 0.9061798459386640};
    static const std::array<double, 5> weights{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                               0.2369268850561891, 0.2369268850561891};
    const double sa = std::sin(alpha);
    constexpr int32_t pieces = 200;
    const double h = alpha / pieces;
    SFocalIntegrals sum;
    for (int32_t p = 0; p < pieces; ++p)
        for (size_t k = 0; k < nodes.size(); ++k) {
            // Piece p spans p * h to (p + 1) * h and the node 0.0 falls on its middle, so the
            // first piece is sampled around t = h / 2.
            const double t = (p + 0.5 + 0.5 * nodes[k]) * h, c = std::cos(t), s = std::sin(t);
            // The factor h / 2 brings the weights from an interval of length 2 to one of length h.
            // The square root of the cosine weights the amplitude over the aperture in the same
            // way for the three integrals.
            const double w = weights[k] * h * 0.5 * std::sqrt(c);
            // At u = v = 0 the wave is 1, J0 is 1 and J1 and J2 are 0, so only i0 remains and it
            // is real. WorstFieldError takes its unit from that value.
            const std::complex<double> wave = std::polar(1.0, u * c / (sa * sa));
            const double b = v * s / sa;
            sum.i0 += w * s * (1 + c) * std::cyl_bessel_j(0.0, b) * wave;
            sum.i1 += w * s * s * std::cyl_bessel_j(1.0, b) * wave;
            sum.i2 += w * s * (1 - c) * std::cyl_bessel_j(2.0, b) * wave;
        }
    return sum;
}

// The field of a beam polarised along x: Ex, Ey, Ez at azimuth phi.
std::array<std::complex<double>, 3> Field(const SFocalIntegrals& f, double phi) {
    const std::complex<double> minusI(0.0, -1.0);
    // On the x axis Ex holds i0 + i2 and on the y axis i0 - i2, so the spot is not round and a
    // lateral profile has to name its direction. Ey is 0 on both axes.
    return {minusI * (f.i0 + std::cos(2 * phi) * f.i2), minusI * std::sin(2 * phi) * f.i2,
            -2.0 * std::cos(phi) * f.i1};
}

// std::norm is already the squared magnitude, so the components are summed without squaring them
// again.
double Intensity(const SFocalIntegrals& f, double phi) {
    double sum = 0.0;
    for (const auto& component : Field(f, phi))
        sum += std::norm(component);
    return sum;
}

// lambda is in the unit of the grid steps it is combined with, nanometres. n must not be below NA,
// since the aperture's half-angle is taken as asin(NA / n).
struct SOptics {
    double NA, n;
    int32_t lambda;
};

std::string Name(const SOptics& o) {
    return "NA " + std::to_string(o.NA) + ", n " + std::to_string(o.n) + ", " + std::to_string(o.lambda) +
           " nm";
}

SPSFParameters Parameters(const SOptics& o) {
    SPSFParameters p;
    p.nx = p.ny = p.nz = N;
    p.NA = o.NA;
    p.n = o.n;
    p.excitationWavelength = p.detectionWavelength = o.lambda;
    p.excitationMode = p.detectionMode = 1;
    p.bits = 16;
    // The grid is asked for before the target spacings and the pinhole are set, because those are
    // derived from the grid it returns.
    const SPSFGrid grid = CPSFCalculator::MakeGrid(p);
    // The target samples are the working grid's own.
    p.dx = p.dy = float(grid.gx);
    p.dz = float(grid.gz);
    // A small pinhole, where a displaced or blurred convolution shows most.
    p.pinholeDiameter = int32_t(6 * grid.gx);
    return p;
}

// The model's intensity at grid offsets (x, y, z) from the focus, each radius and plane integrated once.
class CDirectModel {
public:
    // Turns one grid step into the model's optical units: u grows with sin² of the half-angle per
    // plane, v with its sine per step of radius. With NA 0.5, n 1 and 488 nm, a step of 100 nm
    // would be 2π · 0.5 · 100 / 488 = 0.644 in v.
    CDirectModel(const SOptics& o, const SPSFGrid& grid) : m_alpha(std::asin(o.NA / o.n)) {
        const double k0 = 2 * std::numbers::pi / o.lambda;
        m_uStep = o.n * grid.gz * std::pow(std::sin(m_alpha), 2) * k0;
        m_vStep = o.n * std::sin(m_alpha) * k0 * grid.gx;
    }

    const SFocalIntegrals& Integrals(int32_t x, int32_t y, int32_t z) {
        // The squared radius is a whole number and so an exact key: (3, 4) and (5, 0) both give 25
        // and share one integration. Planes z and -z are kept apart.
        const int32_t r2 = x * x + y * y;
        const auto found = m_known.find({r2, z});
        if (found != m_known.end())
            return found->second;
        // Inserting into a std::map does not move its elements, so a reference handed out earlier
        // stays valid while further points are added.
        return m_known[{r2, z}] = DirectIntegrals(z * m_uStep, std::sqrt(double(r2)) * m_vStep, m_alpha);
    }
    double Intensity(int32_t x, int32_t y, int32_t z) {
        // The leading :: picks the free function, which this member's own name would otherwise
        // hide. At the focus atan2(0, 0) gives azimuth 0.
        return ::Intensity(Integrals(x, y, z), std::atan2(double(y), double(x)));
    }

private:
    double m_alpha;
    double m_uStep = 0.0, m_vStep = 0.0;
    std::map<std::pair<int32_t, int32_t>, SFocalIntegrals> m_known;
};

// Full width at half maximum, in samples, of a profile that falls from its first value: twice the
// linearly interpolated distance at which it drops below half.
double FWHM(const std::function<double(int32_t)>& profile) {
    const double half = profile(0) / 2;
    double previous = profile(0);
    for (int32_t k = 1; k <= kCentre; ++k) {
        const double value = profile(k);
        // With a peak of 1, a value of 0.6 at k = 3 and 0.4 at k = 4, the half lies midway between
        // them: 2 * (3 + 0.1 / 0.2) = 7 samples.
        if (value < half)
            return 2 * (k - 1 + (previous - half) / (previous - value));
        previous = value;
    }
    // Reached when the profile has not dropped below half by the offset kCentre.
    return 0.0;
}

// Keeps the table cache below the test's own Root(): Tables writes it there and CalcPSF is later
// given the same path.
class PSFProfileTest : public platform::testing::HermeticTest {
protected:
    // Tables at the engine's spacing, over the (u, v) range the working grid reaches, written as the
    // cache the engine then reads.
    PSFTables Tables(const SOptics& o, const SPSFGrid& grid, CPSFCalculator& calculator) {
        const double alpha = std::asin(o.NA / o.n);
        const double k0 = 2 * std::numbers::pi / o.lambda, sinAlpha = std::sin(alpha);
        // Both reaches go one step beyond kCentre. The lateral one follows the grid's diagonal, as
        // a corner lies sqrt(2) times as far from the axis as the middle of an edge.
        const double uReach = (kCentre + 1) * o.n * grid.gz * sinAlpha * sinAlpha * k0;
        const double vReach = (kCentre + 1) * std::sqrt(2.0) * grid.gx * o.n * sinAlpha * k0;
        // Rows run over u of either sign, hence twice the range, while columns start at v = 0.
        const double du = 2 * CPSFCalculator::kTableRange / (CPSFCalculator::kTableRows - 1);
        const double dv = CPSFCalculator::kTableRange / (CPSFCalculator::kTableColumns - 1);
        // The spare entries keep the reach inside the table. A reach of 10.3 spacings gives 12
        // half rows, so 25 rows with u = 0 on the middle one, and 13 columns, the last at 12
        // spacings.
        const int32_t halfRows = int32_t(std::ceil(uReach / du)) + 1,
                      columns = int32_t(std::ceil(vReach / dv)) + 2;
        PSFTables tables;
        EXPECT_TRUE(calculator.CalcIntegralTables((columns - 1) * dv, halfRows * du, alpha, columns,
                                                  2 * halfRows + 1, true, tables, nullptr));
        EXPECT_TRUE(calculator.WriteCache(Cache().string(), tables));
        return tables;
    }
    std::filesystem::path Cache() const { return Root() / "Cache"; }

    // The largest difference of a field component from the model's at random grid points, in units of
    // the largest table value, Re I0 at the focus.
    static double WorstFieldError(const PSFField& field, const SOptics& o, CDirectModel& model) {
        const double unit = DirectIntegrals(0.0, 0.0, std::asin(o.NA / o.n)).i0.real();
        // A fixed seed gives the same points on each run, so a failure can be repeated.
        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> at(-kCentre, kCentre);
        double worst = 0.0;
        for (int32_t k = 0; k < 200; ++k) {
            const int32_t x = at(random), y = at(random), z = at(random);
            const auto expected = Field(model.Integrals(x, y, z), std::atan2(double(y), double(x)));
            const size_t index = SPSFGrid::Index(kCentre + x, kCentre + y, kCentre + z);
            for (size_t c = 0; c < 3; ++c) {
                // The stored samples are shifted and scaled: 0 stands for -1, 30000 for 0 and
                // 60000 for 1. Each component takes two volumes, the real part before the
                // imaginary one.
                const std::complex<double> value(field[2 * c][index] / 30000.0 - 1.0,
                                                 field[2 * c + 1][index] / 30000.0 - 1.0);
                worst = std::max(worst, std::abs(value - expected[c] / unit));
            }
        }
        return worst;
    }
};

TEST_F(PSFProfileTest, WidefieldAndConfocalPSFsPeakAtFocusWithTheWidthsOfTheDirectModel) {
    const std::vector<std::pair<double, double>> apertures{
        {0.5, 1.0}, {0.9, 1.0}, {1.2, 1.333}, {1.4, 1.518}};
    for (const auto& [NA, n] : apertures) {
        CPSFCalculator calculator;
        PSFTables tables;
        for (int32_t lambda : {488, 633}) {
            const SOptics optics{NA, n, lambda};
            const SCOPED_TRACE(Name(optics));
            const SPSFParameters p = Parameters(optics);
            const SPSFGrid grid = CPSFCalculator::MakeGrid(p);
            // Both wavelengths read the same (u, v) range of the same aperture's tables.
            if (tables[0].empty())
                tables = Tables(optics, grid, calculator);
            // The steps of the model depend on the wavelength, so its kept integrals cannot be
            // carried over to the next one as the tables are.
            CDirectModel model(optics, grid);

            PSFField field;
            ASSERT_TRUE(calculator.CalcEField(field, tables, calculator.GetTableGeometry(), grid,
                                              {std::asin(NA / n), n, double(lambda), 0.0}, nullptr));
            // One step of the stored samples is 1 / 30000, so the bound of 1e-3 leaves 30 steps.
            EXPECT_LT(WorstFieldError(field, optics, model), 1e-3);

            PSFVolume widefield;
            calculator.CalcIntensityVolume(widefield, field, grid, {1}, 0.0);
            const auto wideAt = [&](int32_t x, int32_t y, int32_t z) {
                return double(widefield[SPSFGrid::Index(kCentre + x, kCentre + y, kCentre + z)]);
            };
            // The focus must hold the largest value; another sample may equal it.
            EXPECT_EQ(wideAt(0, 0, 0), *std::max_element(widefield.begin(), widefield.end()));
            const double lateral = FWHM([&](int32_t k) { return wideAt(k, 0, 0); });
            const double axial = FWHM([&](int32_t k) { return wideAt(0, 0, k); });
            // Both widths are interpolated in the same way on the same samples, so the
            // interpolation's own error is common to them. The tolerance is one per cent of the
            // measured width.
            EXPECT_NEAR(lateral, FWHM([&](int32_t k) { return model.Intensity(k, 0, 0); }), 0.01 * lateral);
            EXPECT_NEAR(axial, FWHM([&](int32_t k) { return model.Intensity(0, 0, k); }), 0.01 * axial);

            const std::vector<int32_t> confocal = calculator.CalcPSF(p, Cache().string(), nullptr);
            ASSERT_EQ(confocal.size(), SPSFGrid::kCount);
            const auto confocalAt = [&](int32_t x, int32_t y, int32_t z) {
                return double(confocal[SPSFGrid::Index(kCentre + x, kCentre + y, kCentre + z)]);
            };
            EXPECT_EQ(confocalAt(0, 0, 0), *std::max_element(confocal.begin(), confocal.end()));
            PSFVolume mask;
            CreatePinholeMask(mask, {N, N, N}, {grid.gx, grid.gz, grid.gy}, p.pinholeDiameter, 10);
            std::vector<std::array<int32_t, 3>> pinhole;
            // Only the mask's plane through the centre is read. Pixels of weight 0 are left out,
            // the others kept as offsets from the centre with their weight.
            for (int32_t y = 0; y < N; ++y)
                for (int32_t x = 0; x < N; ++x)
                    if (const int32_t w = mask[SPSFGrid::Index(x, y, kCentre)])
                        pinhole.push_back({x - kCentre, y - kCentre, w});
            ASSERT_FALSE(pinhole.empty());
            // Excitation times the detection summed over the pinhole.
            const auto direct = [&](int32_t x, int32_t y, int32_t z) {
                // The weights are not divided by their sum: a constant factor drops out of FWHM,
                // which compares a profile with half of its own first value.
                double detected = 0.0;
                for (const auto& [i, k, w] : pinhole)
                    detected += w * model.Intensity(x - i, y - k, z);
                return model.Intensity(x, y, z) * detected;
            };
            const double confocalLateral = FWHM([&](int32_t k) { return confocalAt(k, 0, 0); });
            const double confocalAxial = FWHM([&](int32_t k) { return confocalAt(0, 0, k); });
            EXPECT_NEAR(confocalLateral, FWHM([&](int32_t k) { return direct(k, 0, 0); }),
                        0.01 * confocalLateral);
            EXPECT_NEAR(confocalAxial, FWHM([&](int32_t k) { return direct(0, 0, k); }),
                        0.01 * confocalAxial);
        }
    }
}

TEST_F(PSFProfileTest, TheFieldFollowsTheDirectModelAtTheSmallestAndLargestApertures) {
    // The half-angles are about 5.7, 71.8 and 81.2 degrees. Each aperture gets tables of its own,
    // since they are computed for one half-angle.
    for (const SOptics& optics :
         {SOptics{0.1, 1.0, 488}, SOptics{0.95, 1.0, 488}, SOptics{1.5, 1.518, 633}}) {
        const SCOPED_TRACE(Name(optics));
        const SPSFGrid grid = CPSFCalculator::MakeGrid(Parameters(optics));
        CPSFCalculator calculator;
        const PSFTables tables = Tables(optics, grid, calculator);
        CDirectModel model(optics, grid);
        PSFField field;
        ASSERT_TRUE(calculator.CalcEField(
            field, tables, calculator.GetTableGeometry(), grid,
            {std::asin(optics.NA / optics.n), optics.n, double(optics.lambda), 0.0}, nullptr));
        EXPECT_LT(WorstFieldError(field, optics, model), 1e-3);
    }
}

} // namespace
