/*
 * Checks the point spread function calculator stage by stage: integral tables, their cache on
 * disk, the field, its intensity, the shift, the pinhole mask, the convolution and the finished
 * PSF. Expected numbers come from closed forms, a separate quadrature, direct sums or symmetry.
 * The cache and field tests start from a ready set of tables copied into a folder of their own, so
 * they may damage or rewrite it. Tables and fields store a value as the integer 30000 + 30000 *
 * value, and volumes run with x fastest, then z, then y.
 */
#include "numerics/PSFCalculator.h"
#include "foundation/LMessageManager.h"
#include "numerics/FFTW3Adapter.h"
#include "numerics/tests/PSFColdCache.h"

#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int32_t N = SPSFGrid::kSize;
// Equal to asin(1.35 / 1.45), as one of the cache tests verifies; it is the aperture angle the
// cached tables belong to.
const double kAlpha = 1.1972374046317096;

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string Text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The integrands of the tables in table order, their axial phase taken relative to the carrier, with
// the standard library's Bessel functions, by a composite five-point Gauss-Legendre rule.
double ReferenceIntegral(int32_t which, double u, double v, double alpha) {
    // Nodes and weights of the five-point rule on the interval from -1 to 1; the weights add up to
    // 2, which the factor 0.5 in the sum makes up for.
    static const std::array<double, 5> nodes{0.0, -0.5384693101056831, 0.5384693101056831,
                                             -0.9061798459386640, 0.9061798459386640};
    static const std::array<double, 5> weights{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                               0.2369268850561891, 0.2369268850561891};
    const double sa = std::sin(alpha);
    const auto f = [&](double t) {
        const double c = std::cos(t), s = std::sin(t);
        // The phase is measured from the midpoint of cos(t) between 1 and cos(alpha), which takes
        // out the fast common oscillation. The tables hold the integral without that carrier.
        const double phase = u * (c - 0.5 * (1 + std::cos(alpha))) / (sa * sa);
        // Even tables are the real parts and odd ones the imaginary parts of three integrals.
        const double wave = which % 2 == 0 ? std::cos(phase) : std::sin(phase);
        // The integer division is intended: tables 0 and 1 have Bessel order 0, tables 2 and 3
        // order 1, tables 4 and 5 order 2. The order also selects the radial factor.
        const double order = which / 2;
        const double radial = order == 0 ? s * (1 + c) : order == 1 ? s * s : s * (1 - c);
        return std::sqrt(c) * radial * std::cyl_bessel_j(order, v * s / sa) * wave;
    };
    // So many pieces keep the error of the reference far below the two code steps the tests allow,
    // even where the integrand oscillates.
    constexpr int32_t pieces = 400;
    const double h = alpha / pieces;
    double sum = 0.0;
    for (int32_t p = 0; p < pieces; ++p)
        for (size_t k = 0; k < nodes.size(); ++k)
            sum += weights[k] * f((p + 0.5 + 0.5 * nodes[k]) * h) * h * 0.5;
    return sum;
}

TEST(PSFIntegralTables, MatchTheClosedFormOnTheAxisAndAQuadratureElsewhere) {
    // An odd row count puts a row on u = 0.
    constexpr int32_t nv = 5, nu = 7;
    constexpr double uMax = 12.0, vMax = 8.0;
    CPSFCalculator calculator;
    PSFTables tables;
    ASSERT_TRUE(calculator.CalcIntegralTables(vMax, uMax, kAlpha, nv, nu, false, tables, nullptr));
    const double c = std::cos(kAlpha);
    // On the axis the Bessel function of order 0 is 1 and the phase vanishes, leaving the integral
    // of sqrt(cos t) * sin t * (1 + cos t), which these two terms solve.
    const double closed = 2.0 / 3 * (1 - std::pow(c, 1.5)) + 2.0 / 5 * (1 - std::pow(c, 2.5));
    // Row 3 of 7 is u = 0 and column 0 is v = 0. Rows follow u and columns v, so an index is row *
    // nv + column.
    const size_t axis = size_t(nu / 2) * nv;
    EXPECT_NEAR(tables[0][axis], std::trunc(closed * 30000) + 30000, 1);
    // Bessel functions of order 1 and 2 are 0 at v = 0, and the sine of a zero phase is 0, so the
    // other five tables hold the code for zero.
    for (size_t t = 1; t < 6; ++t)
        EXPECT_EQ(tables[t][axis], 30000) << "table " << t;
    for (size_t t = 1; t < 6; t += 2)
        for (int32_t j = 0; j < nv; ++j)
            EXPECT_EQ(tables[t][axis + j], 30000) << "imaginary table " << t << " at u = 0, column " << j;
    for (size_t t = 0; t < 6; ++t)
        for (int32_t i = 0; i < nu; ++i)
            for (int32_t j = 0; j < nv; ++j) {
                // Rows run from -uMax to uMax and columns from 0 to vMax: here u goes from -12 to
                // 12 in steps of 4 and v from 0 to 8 in steps of 2.
                const double u = float(i * 2 * uMax / (nu - 1) - uMax), v = float(j * vMax / (nv - 1));
                EXPECT_NEAR(tables[t][size_t(i) * nv + j],
                            30000 + 30000 * ReferenceIntegral(int32_t(t), u, v, kAlpha), 2)
                    << "table " << t << " row " << i << " column " << j;
            }
    for (size_t t = 0; t < 6; ++t)
        for (int32_t j = 0; j < nv; ++j) {
            const int32_t first = tables[t][size_t(j)] - 30000,
                          last = tables[t][size_t(nu - 1) * nv + j] - 30000;
            // Rows at u and -u mirror each other: the cosine parts are equal, the sine parts
            // change sign. This is checked exactly on the codes, without the tolerance used
            // against the quadrature.
            EXPECT_EQ(first, t % 2 == 0 ? last : -last) << "table " << t << " column " << j;
        }
}

TEST(PSFIntegralTables, MatchAQuadratureAcrossTheEnginesWholeRange) {
    // Far from the focus too, where the integrands oscillate most.
    constexpr int32_t nv = 9, nu = 17;
    // The range comes from the engine's own constant, so the test follows if the cached tables
    // ever reach farther.
    constexpr double range = CPSFCalculator::kTableRange;
    CPSFCalculator calculator;
    PSFTables tables;
    ASSERT_TRUE(calculator.CalcIntegralTables(range, range, kAlpha, nv, nu, false, tables, nullptr));
    for (size_t t = 0; t < 6; ++t)
        for (int32_t i = 0; i < nu; ++i)
            for (int32_t j = 0; j < nv; ++j) {
                const double u = float(i * 2 * range / (nu - 1) - range), v = float(j * range / (nv - 1));
                EXPECT_NEAR(tables[t][size_t(i) * nv + j],
                            30000 + 30000 * ReferenceIntegral(int32_t(t), u, v, kAlpha), 2)
                    << "table " << t << " row " << i << " column " << j;
            }
}

TEST(PSFIntegralTables, MatchTheClosedFormAndAQuadratureWhereTheApertureIsAsWideAsTheMediumAllows) {
    // NA = n: sqrt(cos theta) falls to 0 like a square root at the aperture's edge.
    const double alpha = std::acos(0.0);
    constexpr int32_t nv = 9, nu = 17;
    constexpr double uMax = CPSFCalculator::kTableRange, vMax = CPSFCalculator::kTableRange;
    const CLErrorList* logged = CLMessageManager::GetInstance()->GetList(L"general");
    // The message list belongs to a singleton and may hold entries from earlier tests, so the
    // count is compared with its value before the fill and not with 0.
    const auto loggedBefore = logged->GetCount();
    CPSFCalculator calculator;
    PSFTables tables;
    ASSERT_TRUE(calculator.CalcIntegralTables(vMax, uMax, alpha, nv, nu, false, tables, nullptr));
    EXPECT_EQ(logged->GetCount(), loggedBefore) << "an integral did not settle";
    // On the axis I0 = 2/3 + 2/5 for cos alpha = 0.
    EXPECT_NEAR(tables[0][size_t(nu / 2) * nv], std::trunc(16.0 / 15 * 30000) + 30000, 1);
    for (size_t t = 0; t < 6; ++t)
        for (int32_t i = 0; i < nu; ++i)
            for (int32_t j = 0; j < nv; ++j) {
                const double u = float(i * 2 * uMax / (nu - 1) - uMax), v = float(j * vMax / (nv - 1));
                EXPECT_NEAR(tables[t][size_t(i) * nv + j],
                            30000 + 30000 * ReferenceIntegral(int32_t(t), u, v, alpha), 2)
                    << "table " << t << " row " << i << " column " << j;
            }
}

TEST(PSFIntegralTables, NormalisedCodesReachTheFullRange) {
    CPSFCalculator calculator;
    PSFTables tables;
    ASSERT_TRUE(calculator.CalcIntegralTables(20.0, 20.0, 0.9, 6, 8, true, tables, nullptr));
    int32_t largest = 0;
    for (const PSFVolume& table : tables)
        for (int32_t code : table)
            largest = std::max(largest, std::abs(code - 30000));
    // Normalising stretches the largest deviation from the zero code, of either sign and over the
    // six tables together, to 30000; cutting to an integer may cost one step.
    EXPECT_TRUE(largest == 30000 || largest == 29999) << largest;
}

TEST(PSFIntegralTables, AnAbortStopsTheFill) {
    CPSFCalculator calculator;
    // The handler asks for the abort from its first call, and the fill must then report false
    // instead of handing over tables as finished.
    calculator.SetAbortHandler([] { return true; });
    PSFTables tables;
    EXPECT_FALSE(calculator.CalcIntegralTables(20.0, 20.0, 0.9, 6, 8, true, tables, nullptr));
}

// Each test copies the cold cache into a folder of its own.
class PSFCacheTest : public platform::testing::HermeticTest {
protected:
    // The base class goes first because Root() is used below. The cold cache is copied and not
    // used in place, so damage done by one test does not reach the next.
    void SetUp() override {
        HermeticTest::SetUp();
        m_cold = ColdPSFCache();
        ASSERT_FALSE(m_cold.empty());
        m_cache = Root() / "Cache";
        fs::copy(m_cold, m_cache, fs::copy_options::recursive);
    }

    fs::path Table(const char* suffix) const { return m_cache / (std::string(suffix) + ".oni"); }
    fs::path Parameters() const { return m_cache / "_i.oai"; }

    // Asks whether a cache is accepted for an aperture angle. A new calculator and empty tables
    // are used for each question, so nothing from an earlier read can influence the answer.
    bool CacheTaken(double alpha) {
        CPSFCalculator calculator;
        PSFTables tables;
        return calculator.ReadCache(m_cache.string(), alpha, tables);
    }

    fs::path m_cold;
    fs::path m_cache;
};

TEST_F(PSFCacheTest, AFirstRunWritesTheSixTablesAndTheirParameters) {
    for (const char* suffix : CPSFCalculator::kTableSuffixes) {
        const std::string bytes = Text(Table(suffix));
        // A header of 10 bytes is followed by 2 bytes for each of 801 * 501 entries, 802612 bytes
        // in total.
        ASSERT_EQ(bytes.size(), 10u + 2u * 801 * 501) << suffix;
        // Header fields have two bytes with the high byte first, on any platform: 801 is stored as
        // 3, 33.
        const auto field = [&](size_t at) { return uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]); };
        EXPECT_EQ(field(0), 1) << suffix;
        EXPECT_EQ(field(2), 801) << suffix;
        EXPECT_EQ(field(4), 501) << suffix;
        EXPECT_EQ(field(6), 60000) << suffix;
        EXPECT_EQ(field(8), 0) << suffix;
    }
    // The text is compared whole, so order, wording and the six decimals are all part of the
    // format. The angle loses its later digits here, which is why reading needs a tolerance.
    EXPECT_EQ(Text(Parameters()), "version: 2\nv max: 40.000000\nu max: 40.000000\n"
                                  "array size in v direction: 501\narray size in u direction: 801\n"
                                  "alpha: 1.197237\n");
}

TEST_F(PSFCacheTest, TheSameApertureReusesTheTablesUntouched) {
    // Both the time stamp and the contents are kept: a rewrite with equal bytes would pass a
    // comparison of contents alone.
    const auto stamp = fs::last_write_time(Table("_ii0r"));
    const std::string before = Text(Table("_ii1i"));
    // Other wavelengths and another pinhole need the same tables.
    SPSFParameters changed = ConfocalPSFParameters(9, 9, 5, 40.0f);
    changed.excitationWavelength = 633;
    changed.detectionWavelength = 700;
    changed.pinholeDiameter = 900;
    CPSFCalculator calculator;
    // A PSF must come out, or the unchanged files would prove nothing.
    EXPECT_FALSE(calculator.CalcPSF(changed, m_cache.string(), nullptr).empty());
    EXPECT_EQ(fs::last_write_time(Table("_ii0r")), stamp);
    EXPECT_EQ(Text(Table("_ii1i")), before);
    EXPECT_EQ(std::asin(1.35 / 1.45), kAlpha);
}

TEST_F(PSFCacheTest, OnlyAnAlphaOffByMoreThanATenThousandthRecomputes) {
    EXPECT_TRUE(CacheTaken(kAlpha));
    // The file holds 1.197237. An offset of 0.00005 stays within the tolerance of 0.0001, while
    // 0.0002 in either direction leaves it.
    EXPECT_TRUE(CacheTaken(kAlpha + 0.00005));
    EXPECT_FALSE(CacheTaken(kAlpha + 0.0002));
    EXPECT_FALSE(CacheTaken(kAlpha - 0.0002));
}

TEST_F(PSFCacheTest, DamagedCacheFilesCountAsAMissingCache) {
    // Read before anything is damaged; several cases build their file from these bytes.
    const std::string good = Text(Table("_ii2r"));
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Case> cases{
        {"a truncated table", [&] { WriteText(Table("_ii2r"), good.substr(0, good.size() - 2)); }},
        {"a longer table", [&] { WriteText(Table("_ii2r"), good + "xx"); }},
        {"a header of other sizes",
         [&] {
             std::string other = good;
             // 200 rows of 400 columns: the same length.
             other[2] = 0;
             // Bytes 2 and 3 hold the row count and bytes 4 and 5 the column count; 400 is split
             // into 1 and 144. The file length stays right, so a check of the length alone would
             // miss this.
             other[3] = char(200);
             other[4] = char(400 >> 8);
             other[5] = char(400 & 0xff);
             WriteText(Table("_ii2r"), other);
         }},
        {"a link planted as a table",
         [&] {
             // The link leads to a complete and correct table, so the refusal can come just from
             // its being a link.
             WriteText(Root() / "elsewhere.oni", good);
             fs::remove(Table("_ii2r"));
             fs::create_symlink(Root() / "elsewhere.oni", Table("_ii2r"));
         }},
        {"a missing table", [&] { fs::remove(Table("_ii2r")); }},
        {"parameters naming other sizes",
         [&] {
             // The replacement is as long as the original, and the first match is the size in the
             // v direction.
             std::string text = Text(Parameters());
             text.replace(text.find(": 501"), 5, ": 100");
             WriteText(Parameters(), text);
         }},
        {"a word longer than the writer makes",
         [&] {
             std::string text = Text(Parameters());
             text.replace(text.find("v max"), 5, "v maximumvaluetoolong");
             WriteText(Parameters(), text);
         }},
        {"a number that is none",
         [&] {
             std::string text = Text(Parameters());
             text.replace(text.find(": 501"), 5, ": 5x1");
             WriteText(Parameters(), text);
         }},
        {"another version", [&] { WriteText(Parameters(), "version: 3" + Text(Parameters()).substr(10)); }},
        {"parameters of the older form, without a version",
         [&] { WriteText(Parameters(), Text(Parameters()).substr(std::string("version: 2\n").size())); }},
    };
    for (const Case& c : cases) {
        // Restores the full cache before each case, so damages do not add up and each refusal has
        // one cause.
        fs::remove_all(m_cache);
        fs::copy(m_cold, m_cache, fs::copy_options::recursive);
        c.damage();
        EXPECT_FALSE(CacheTaken(kAlpha)) << c.name;
    }
}

TEST_F(PSFCacheTest, AnAbortedRecomputationKeepsTheOldCache) {
    std::string text = Text(Parameters());
    // Another angle in the file makes the cache unfit for these parameters, which forces a
    // recomputation that the handler then aborts.
    text.replace(text.find("alpha: 1.197237"), 15, "alpha: 1.300000");
    WriteText(Parameters(), text);
    const std::string table = Text(Table("_ii0r"));
    CPSFCalculator calculator;
    calculator.SetAbortHandler([] { return true; });
    EXPECT_TRUE(calculator.CalcPSF(ConfocalPSFParameters(9, 9, 5, 40.0f), m_cache.string(), nullptr).empty());
    // Neither the parameters nor the table may change: new files must not appear before the
    // recomputation has finished, or a later run could meet a half-written cache.
    EXPECT_EQ(Text(Parameters()), text);
    EXPECT_EQ(Text(Table("_ii0r")), table);
}

TEST_F(PSFCacheTest, ARebuiltCacheReplacesALinkedTableInsteadOfWritingThroughIt) {
    const fs::path outside = Root() / "outside.oni";
    WriteText(outside, "keep");
    fs::remove(Table("_ii0i"));
    fs::create_symlink(outside, Table("_ii0i"));
    ASSERT_FALSE(CacheTaken(kAlpha));
    CPSFCalculator reader;
    PSFTables tables;
    // The parameters are read first and stay in the calculator; the write below receives just the
    // folder and the tables and relies on them.
    ASSERT_TRUE(reader.ReadTableParameters((m_cold / "_i.oai").string()));
    ASSERT_TRUE(reader.ReadCachedTables(m_cold.string(), tables));
    ASSERT_TRUE(reader.WriteCache(m_cache.string(), tables));
    EXPECT_EQ(Text(outside), "keep");
    // symlink_status looks at the entry itself, whereas status would follow a link and report the
    // type of its target.
    EXPECT_EQ(fs::symlink_status(Table("_ii0i")).type(), fs::file_type::regular);
    EXPECT_TRUE(CacheTaken(kAlpha));
}

// Fields of the cached tables on the grid of the confocal parameters.
class PSFFieldTest : public PSFCacheTest {
protected:
    void SetUp() override {
        PSFCacheTest::SetUp();
        // Besides filling the tables, this leaves their geometry in the calculator, which Field
        // asks for. It has to succeed before a field can be computed.
        ASSERT_TRUE(m_calculator.ReadCache(m_cache.string(), kAlpha, m_tables));
        m_grid = CPSFCalculator::MakeGrid(ConfocalPSFParameters(1, 1, 1, 1.0f));
    }

    // Computes the six field components for one polarisation angle in radians; aperture angle,
    // refractive index 1.45 and wavelength 488 are the same for each call.
    PSFField Field(double psi) {
        PSFField field;
        EXPECT_TRUE(m_calculator.CalcEField(field, m_tables, m_calculator.GetTableGeometry(), m_grid,
                                            {kAlpha, 1.45, 488.0, psi}, nullptr));
        return field;
    }

    // Turns a stored code back into a value: 30000 gives 0, 60000 gives 1 and 0 gives -1.
    static double Decoded(const PSFVolume& volume, size_t index) { return volume[index] / 30000.0 - 1.0; }

    CPSFCalculator m_calculator;
    PSFTables m_tables;
    SPSFGrid m_grid;
};

TEST_F(PSFFieldTest, OnTheAxisTheFieldIsColumnZeroTurnedByThePolarisation) {
    constexpr double psi = 0.4;
    const PSFField field = Field(psi);
    // The centre of the working grid, where both lateral distance and defocus are 0.
    const size_t axis = SPSFGrid::Index(63, 63, 63);
    // u = 0 lies on the middle row, v = 0 in column 0.
    const SPSFTableGeometry& geometry = m_calculator.GetTableGeometry();
    const double a0 = m_tables[0][size_t(geometry.nu / 2) * size_t(geometry.nv)] / 30000.0 - 1.0;
    // At the focus just the integral of order 0 is left. It appears in the imaginary components 1
    // and 3, split by the cosine and sine of the angle and with its sign reversed; the tolerance
    // is three code steps.
    EXPECT_NEAR(Decoded(field[1], axis), -a0 * std::cos(psi), 1e-4);
    EXPECT_NEAR(Decoded(field[3], axis), -a0 * std::sin(psi), 1e-4);
    for (size_t c : {0, 2, 4, 5})
        EXPECT_NEAR(Decoded(field[c], axis), 0.0, 1e-4) << "component " << c;
}

TEST_F(PSFFieldTest, IntensitiesFollowTheirModes) {
    const PSFField field = Field(0.0);
    // The last volume starts with seven elements of value 7, so the check below shows that a
    // volume is resized and overwritten, not just filled where it already had room.
    PSFVolume single, squared, fourPi, none(7, 7);
    constexpr double scale = 1e6;
    // The number in braces selects the mode: 1 gives the sum of the six squares, 9 the square of
    // that sum, 2 four times the squares of the imaginary components, and 3 leaves zeros.
    m_calculator.CalcIntensityVolume(single, field, m_grid, {1}, scale);
    m_calculator.CalcIntensityVolume(squared, field, m_grid, {9}, scale);
    m_calculator.CalcIntensityVolume(fourPi, field, m_grid, {2}, scale);
    m_calculator.CalcIntensityVolume(none, field, m_grid, {3}, 0.0);
    std::mt19937 random(3);
    std::uniform_int_distribution<size_t> index(0, SPSFGrid::kCount - 1);
    for (int32_t k = 0; k < 2000; ++k) {
        // The centre is always among the checked samples; the fixed seed makes the other positions
        // the same in each run.
        const size_t i = k == 0 ? SPSFGrid::Index(63, 63, 63) : index(random);
        double intensity = 0.0, imaginary = 0.0;
        for (size_t c = 0; c < 6; ++c)
            intensity += std::pow(Decoded(field[c], i), 2);
        for (size_t c = 1; c < 6; c += 2)
            imaginary += std::pow(Decoded(field[c], i), 2);
        ASSERT_NEAR(single[i], std::trunc(scale * intensity), 1) << i;
        ASSERT_NEAR(squared[i], std::trunc(scale * intensity * intensity), 1) << i;
        ASSERT_NEAR(fourPi[i], std::trunc(scale * 4 * imaginary), 1) << i;
    }
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](int32_t v) { return v == 0; }));
    EXPECT_EQ(none.size(), SPSFGrid::kCount);
    PSFVolume automatic;
    // With scale 0 the call finds its own factor, which brings the largest sample to 1000.
    m_calculator.CalcIntensityVolume(automatic, field, m_grid, {9}, 0.0);
    EXPECT_EQ(*std::max_element(automatic.begin(), automatic.end()), 1000);
}

TEST(PSFShift, OneLateralSpacingMovesEverySampleOneStepInX) {
    SPSFGrid grid;
    grid.gx = grid.gy = 8.5;
    grid.gz = 11.0;
    PSFVolume volume(SPSFGrid::kCount);
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> value(0, 1000);
    std::generate(volume.begin(), volume.end(), [&] { return value(random); });
    PSFVolume shifted = volume;
    SPSFIntensity shift;
    // The shift equals the lateral spacing of 8.5, so it is exactly one step and no interpolation
    // blurs the comparison.
    shift.shiftX = 8.5;
    CPSFCalculator::ShiftVolume(shifted, grid, shift);
    for (int32_t y = 0; y < N; y += 7)
        for (int32_t z = 0; z < N; ++z)
            for (int32_t x = 0; x < N; ++x) {
                // The first x column has no neighbour to take a value from and becomes 0. The last
                // z plane is expected to be 0 as well, although nothing moves along z.
                const int32_t expected = x == 0 || z == N - 1 ? 0 : volume[SPSFGrid::Index(x - 1, y, z)];
                ASSERT_EQ(shifted[SPSFGrid::Index(x, y, z)], expected) << x << " " << y << " " << z;
            }
}

TEST(PSFPinhole, TheMaskCoversTheDiscAndIsSymmetric) {
    // In the order x, z, y: the disc lies in the x-y plane, so the axial spacing of 12 does not
    // enter its area.
    const std::array<double, 3> spacings{9.0, 12.0, 9.0};
    for (double d : {250.0, 400.0}) {
        PSFVolume mask;
        ASSERT_TRUE(CreatePinholeMask(mask, {N, N, N}, spacings, d, 10));
        const double sum = std::accumulate(mask.begin(), mask.end(), 0.0);
        // A fully covered voxel weighs 1000, so the sum is 1000 times the disc's area in voxels.
        // For d = 250 that is about 606 voxels or 606000; the tolerance of 2 % allows for partly
        // covered voxels at the rim.
        const double disc = 1000.0 * M_PI * d * d / (4 * 9.0 * 9.0);
        EXPECT_NEAR(sum, disc, 0.02 * disc) << d;
        for (int32_t y = 0; y < N; ++y)
            for (int32_t z = 0; z < N; ++z)
                for (int32_t x = 0; x < N; ++x) {
                    const int32_t w = mask[SPSFGrid::Index(x, y, z)];
                    ASSERT_EQ(w, mask[SPSFGrid::Index(N - 1 - x, y, z)]);
                    ASSERT_EQ(w, mask[SPSFGrid::Index(x, N - 1 - y, z)]);
                    // Just the focal plane carries weight.
                    if (z != 63) {
                        ASSERT_EQ(w, 0);
                    }
                }
    }
    // Below the diagonal of a lateral cell, sqrt(2) * 9 = 12.73, the pinhole counts as too small
    // and the mask stays empty, the same as for diameter 0.
    for (double d : {0.0, std::sqrt(2.0) * 9.0 - 0.01}) {
        PSFVolume mask;
        CreatePinholeMask(mask, {N, N, N}, spacings, d, 10);
        EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](int32_t w) { return w == 0; })) << d;
    }
}

// A volume of the convolution's layout, x fastest, then z, then y.
struct SConvolutionCase {
    int32_t nx, nz, ny;
    size_t Count() const { return size_t(nx) * nz * ny; }
    size_t Index(int32_t x, int32_t y, int32_t z) const {
        // Wraps positions round the volume. The remainder of a negative number is negative in C++,
        // so n is added before the second remainder: -1 with n = 11 gives 10.
        const auto wrap = [](int32_t k, int32_t n) { return size_t(((k % n) + n) % n); };
        return (wrap(y, ny) * nz + wrap(z, nz)) * nx + wrap(x, nx);
    }
};

// The convolution of a random field with the mask, by the engine's transforms.
PSFVolume Convolved(const SConvolutionCase& c, const PSFVolume& field, const PSFVolume& mask) {
    // FFTW takes the slowest dimension first, so the plans are made with y, z, x, while Convolve
    // is given the sizes as x, z, y. Swapping either order goes unnoticed on a cube and fails on
    // the unequal sizes used below.
    const FFTWPlanPtr forward(
        fftw3d_create_plan(c.ny, c.nz, c.nx, FFTW_FORWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
    const FFTWPlanPtr backward(
        fftw3d_create_plan(c.ny, c.nz, c.nx, FFTW_BACKWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
    PSFVolume out;
    EXPECT_EQ(CPSFCalculator().Convolve(field, mask, out, {c.nx, c.nz, c.ny}, forward.get(), backward.get(),
                                        nullptr),
              1);
    return out;
}

TEST(PSFConvolution, AOneVoxelPinholeKeepsEverySampleAndABoxPinholeGivesTheBoxMean) {
    // Odd and even sizes are mixed because the centre of an even axis is not symmetric, and the
    // sizes within a case differ so that confused axes show. The last case is the engine's own
    // grid.
    for (const SConvolutionCase& c : {SConvolutionCase{9, 7, 11}, SConvolutionCase{8, 6, 10},
                                      SConvolutionCase{10, 9, 8}, SConvolutionCase{N, N, N}}) {
        const std::string sizes =
            std::to_string(c.nx) + " x " + std::to_string(c.nz) + " x " + std::to_string(c.ny);
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> value(0, 10000);
        PSFVolume field(c.Count());
        std::generate(field.begin(), field.end(), [&] { return value(random); });
        // The largest sample sets the scale of the result, 10000.
        field[c.Index(1, 2, 3)] = 10000;
        // The voxel at n / 2 stands for no displacement; a mask centred elsewhere would shift the
        // result.
        const int32_t cx = c.nx / 2, cz = c.nz / 2, cy = c.ny / 2;

        PSFVolume voxel(c.Count(), 0);
        voxel[c.Index(cx, cy, cz)] = 1000;
        const PSFVolume same = Convolved(c, field, voxel);
        ASSERT_EQ(same.size(), c.Count()) << sizes;
        for (size_t i = 0; i < c.Count(); ++i)
            ASSERT_NEAR(same[i], field[i], 1) << sizes << " at " << i;

        // The large grid is checked with the single voxel alone, which spares it the slower direct
        // sum.
        if (c.nx == N)
            continue;
        // A pinhole of 3 x 3 voxels in the focal plane averages the 3 x 3 neighbourhood in x and y.
        PSFVolume box(c.Count(), 0);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                box[c.Index(cx + dx, cy + dy, cz)] = 1000;
        std::vector<double> mean(c.Count(), 0.0);
        for (int32_t y = 0; y < c.ny; ++y)
            for (int32_t z = 0; z < c.nz; ++z)
                for (int32_t x = 0; x < c.nx; ++x)
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx)
                            mean[c.Index(x, y, z)] += field[c.Index(x + dx, y + dy, z)] / 9.0;
        const double largest = *std::max_element(mean.begin(), mean.end());
        const PSFVolume averaged = Convolved(c, field, box);
        for (size_t i = 0; i < c.Count(); ++i)
            ASSERT_NEAR(averaged[i], mean[i] / largest * 10000.0, 1) << sizes << " at " << i;
    }
}

TEST(PSFConvolution, AZeroMaskGivesZerosAndAnAbortStops) {
    const SConvolutionCase c{N, N, N};
    PSFVolume field(c.Count(), 0), zero(c.Count(), 0);
    // One sample differs from 0, so the zeros of the result come from the empty mask; with nothing
    // to scale by, the convolution still has to succeed.
    field[c.Index(63, 63, 63)] = 7;
    const PSFVolume out = Convolved(c, field, zero);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int32_t v) { return v == 0; }));
    const FFTWPlanPtr forward(fftw3d_create_plan(N, N, N, FFTW_FORWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
    const FFTWPlanPtr backward(fftw3d_create_plan(N, N, N, FFTW_BACKWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
    CPSFCalculator calculator;
    calculator.SetAbortHandler([] { return true; });
    PSFVolume aborted;
    // An abort is reported as -1, where a completed convolution returns 1, so a caller must
    // compare the number and not just test it for being non-zero.
    EXPECT_EQ(calculator.Convolve(field, field, aborted, {N, N, N}, forward.get(), backward.get(), nullptr),
              -1);
}

TEST(PSFExcitation, TheLateralIntensityOfASmallApertureHasItsFirstZeroAtTheAiryRadius) {
    SPSFParameters p = ConfocalPSFParameters(1, 1, 1, 1.0f);
    // With a small aperture the scalar theory holds, in which the focal spot is the Airy pattern
    // with its first zero at v = 3.832.
    p.NA = 0.1;
    p.n = 1.0;
    const double alpha = std::asin(0.1);
    CPSFCalculator calculator;
    PSFTables tables;
    ASSERT_TRUE(calculator.CalcIntegralTables(40.0, 40.0, alpha, 400, 21, true, tables, nullptr));
    const SPSFGrid grid = CPSFCalculator::MakeGrid(p);
    PSFField field;
    ASSERT_TRUE(calculator.CalcEField(field, tables, calculator.GetTableGeometry(), grid,
                                      {alpha, 1.0, 488.0, 0.0}, nullptr));
    PSFVolume intensity;
    calculator.CalcIntensityVolume(intensity, field, grid, {1}, 0.0);
    // The optical coordinate v covered by one lateral grid step: 2 * pi / wavelength * NA *
    // spacing. The wavelength must match the 488 given to the field.
    const double vStep = grid.gx * 0.1 * 2 * M_PI / 488.0;
    int32_t x = 64;
    // Walks outwards from next to the centre as long as the intensity does not rise, and so stops
    // at the first minimum. Equal neighbours count as falling, since values near the zero may be
    // cut to the same integer.
    while (x + 1 < N && intensity[SPSFGrid::Index(x + 1, 63, 63)] <= intensity[SPSFGrid::Index(x, 63, 63)])
        ++x;
    EXPECT_NEAR((x - 63) * vStep, 3.832, vStep);
}

} // namespace

namespace {

// The value at (x, y, z) of a PSF of the parameters' sizes.
int32_t At(const std::vector<int32_t>& psf, const SPSFParameters& p, int32_t x, int32_t y, int32_t z) {
    // The sizes come from the parameters, so they must be the ones the PSF was computed with.
    return psf[(size_t(y) * p.nz + z) * p.nx + x];
}

TEST_F(PSFCacheTest, APSFIsSymmetricAboutTheTargetsCentreAndFillsTheSampleRange) {
    // Odd sizes give each axis a middle sample, here (7, 6, 4), where the peak is expected.
    const SPSFParameters p = ConfocalPSFParameters(15, 13, 9, 30.0f);
    CPSFCalculator calculator;
    const std::vector<int32_t> psf = calculator.CalcPSF(p, m_cache.string(), nullptr);
    ASSERT_EQ(psf.size(), size_t(15 * 13 * 9));
    const int32_t peak = At(psf, p, 7, 6, 4);
    // The scaling cuts to an integer, so the peak may end one below 255.
    EXPECT_TRUE(peak == 255 || peak == 254) << peak;
    EXPECT_EQ(*std::max_element(psf.begin(), psf.end()), peak);
    EXPECT_EQ(*std::min_element(psf.begin(), psf.end()), 0);
    for (int32_t y = 0; y < p.ny; ++y)
        for (int32_t z = 0; z < p.nz; ++z)
            for (int32_t x = 0; x < p.nx; ++x) {
                const int32_t value = At(psf, p, x, y, z);
                // Mirrored samples may differ by one step, the result of cutting values that are
                // equal but for rounding.
                EXPECT_NEAR(value, At(psf, p, p.nx - 1 - x, y, z), 1) << x << " " << y << " " << z;
                EXPECT_NEAR(value, At(psf, p, x, p.ny - 1 - y, z), 1) << x << " " << y << " " << z;
                EXPECT_NEAR(value, At(psf, p, x, y, p.nz - 1 - z), 1) << x << " " << y << " " << z;
            }
}

TEST_F(PSFCacheTest, ASinglePlaneCollectsTheWholeAxialExtent) {
    SPSFParameters plane = ConfocalPSFParameters(11, 11, 1, 40.0f);
    plane.bits = 16;
    SPSFParameters stack = plane;
    // Five planes 40 grid spacings apart reach beyond the working grid on both sides.
    stack.nz = 5;
    // The planes lie -80, -40, 0, 40 and 80 grid steps from the centre, so between them they take
    // in the whole axial extent that the single plane collects alone.
    stack.dz = float(40 * CPSFCalculator::MakeGrid(plane).gz);
    CPSFCalculator calculator;
    const std::vector<int32_t> single = calculator.CalcPSF(plane, m_cache.string(), nullptr);
    const std::vector<int32_t> planes = calculator.CalcPSF(stack, m_cache.string(), nullptr);
    ASSERT_FALSE(single.empty());
    ASSERT_FALSE(planes.empty());
    std::vector<double> summed(size_t(11 * 11), 0.0);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 11; ++x)
            for (int32_t z = 0; z < 5; ++z)
                summed[size_t(y) * 11 + x] += At(planes, stack, x, y, z);
    // Both are stretched to the full range from their own smallest value.
    const auto [low, high] = std::minmax_element(summed.begin(), summed.end());
    // Each side is brought to the range from 0 to 1 before comparing, because the two PSFs were
    // scaled separately and their raw samples are not comparable.
    for (size_t i = 0; i < summed.size(); ++i)
        EXPECT_NEAR(single[i] / 65535.0, (summed[i] - *low) / (*high - *low), 0.01) << i;
}

TEST_F(PSFCacheTest, TheParameterFileKeepsItsPointsUnderACommaLocale) {
    CPSFCalculator calculator;
    // The values are read while the usual locale is active; the write below then stores what the
    // calculator holds.
    ASSERT_TRUE(calculator.ReadTableParameters(Parameters().string()));
    const std::string written = Text(Parameters());
    const platform::testing::ScopedCommaLocale comma(Root() / "locale");
    // Not every machine has such a locale installed, and without one the test could not show
    // anything.
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma";
    ASSERT_TRUE(calculator.WriteTableParameters(Parameters().string()));
    EXPECT_EQ(Text(Parameters()), written);
    // The comma locale is still active here, so this also proves that the file is read with
    // decimal points.
    EXPECT_TRUE(CacheTaken(kAlpha));
}

TEST_F(PSFCacheTest, TwoPSFsComputedAtOnceEqualOneComputedAlone) {
    const SPSFParameters p = ConfocalPSFParameters(9, 9, 5, 40.0f);
    // The result of a lone run is the measure for both threads, and the comparison is exact, with
    // no tolerance.
    const std::vector<int32_t> alone = CPSFCalculator().CalcPSF(p, m_cache.string(), nullptr);
    ASSERT_FALSE(alone.empty());
    std::vector<int32_t> first, second;
    // Each thread has its own calculator, but they share the cache folder and the FFTW library,
    // whose planner may not be entered by two threads at once unless it is guarded.
    std::thread other([&] { second = CPSFCalculator().CalcPSF(p, m_cache.string(), nullptr); });
    first = CPSFCalculator().CalcPSF(p, m_cache.string(), nullptr);
    // The join comes before the second result is read, which makes that read free of a race.
    other.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

TEST(PSFParameters, AnIncompleteRecordGivesNoPSF) {
    // Each entry spoils one field of a valid record, so a PSF that does come out points to the one
    // check that did not hold.
    const std::vector<std::function<void(SPSFParameters&)>> breaks{
        [](SPSFParameters& p) { p.NA = 1.5; },  [](SPSFParameters& p) { p.n = 0.0; },
        [](SPSFParameters& p) { p.bits = 0; },  [](SPSFParameters& p) { p.nx = 0; },
        [](SPSFParameters& p) { p.dx = 0.0f; }, [](SPSFParameters& p) { p.detectionWavelength = 0; },
    };
    for (size_t i = 0; i < breaks.size(); ++i) {
        SPSFParameters p = ConfocalPSFParameters(5, 5, 5, 40.0f);
        breaks[i](p);
        // The cache folder does not exist, so no stored tables can take part in the answer.
        EXPECT_TRUE(CPSFCalculator().CalcPSF(p, "/nonexistent", nullptr).empty()) << i;
    }
}

} // namespace
