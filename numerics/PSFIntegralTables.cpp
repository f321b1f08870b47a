// The diffraction-integral tables of the PSF engine and their cache files.

#include "numerics/PSFCalculator.h"

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagetools/processing/core/RawVolume16.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

const std::array<const char*, 6> CPSFCalculator::kTableSuffixes = {"_ii0r", "_ii0i", "_ii1r",
                                                                   "_ii1i", "_ii2r", "_ii2i"};

namespace {

constexpr int32_t kCodeOffset = 30000;
constexpr int32_t kLargestCode = 60000;
constexpr size_t kRawHeaderBytes = 10;
constexpr uintmax_t kMaxParameterFileBytes = 1024;
constexpr size_t kMaxWordLength = 11;

void Log(const std::string& text) {
    CLMessageManager::GetInstance()->AddGenericError(CString(text.c_str()), L"PSFCalculator", 0);
}

// A regular file that is no link; cache files of another kind count as missing.
bool IsPlainFile(const std::string& fileName) {
    std::error_code error;
    return fs::symlink_status(fs::path(fileName), error).type() == fs::file_type::regular;
}

// The six integrals in table order at one (u, v).
using SixValues = std::array<double, 6>;

// The values every integrand is given; u and v with their scaled forms are set by the table fill.
struct SIntegrandParameters {
    double sinAlpha = 0.0;
    double uOverSin2Alpha = 0.0;
    double vOverSinAlpha = 0.0;
    // cos(theta) of the carrier: the axial phase is taken relative to it.
    double carrierCos = 0.0;
};

// The six integrands in table order at the angle theta, without the carrier's phase; they share their
// Bessel functions and phase.
SixValues Integrands(double theta, const SIntegrandParameters& p) {
    const double c = std::cos(theta), s = std::sin(theta);
    const double root = std::sqrt(c);
    const double bessel = p.vOverSinAlpha * s;
    const double phase = p.uOverSin2Alpha * (c - p.carrierCos);
    const double re = std::cos(phase), im = std::sin(phase);
    // J2 from the recurrence; it tends to x^2 / 8 at 0, where the recurrence cancels.
    const double besselJ0 = j0(bessel), besselJ1 = j1(bessel);
    const double besselJ2 = bessel > 1e-3 ? 2.0 * besselJ1 / bessel - besselJ0 : bessel * bessel / 8.0;
    const double i0 = root * s * (1.0 + c) * besselJ0;
    const double i1 = root * s * s * besselJ1;
    const double i2 = root * s * (1.0 - c) * besselJ2;
    return {i0 * re, i0 * im, i1 * re, i1 * im, i2 * re, i2 * im};
}

// The integrands over s in 0 .. 1 with theta = alpha (1 - (1 - s)^2). At alpha = pi / 2 the factor
// sqrt(cos theta) falls to 0 like a square root at the aperture's edge, where refined trapezoids never
// settle; in s it falls like (1 - s), and the factor of the change of variable stays smooth.
SixValues IntegrandsOverS(double s, double alpha, const SIntegrandParameters& p) {
    const double rest = 1.0 - s;
    SixValues values = Integrands(alpha * (1.0 - rest * rest), p);
    for (double& value : values)
        value *= 2.0 * alpha * rest;
    return values;
}

// Simpson's rule from refined trapezoids over s in 0 .. 1, for the six integrals at once. The first
// stages sample an oscillating integrand too coarsely for their agreement to mean anything, so the
// stopping test waits for kMinimumStages; then it asks each integral for a relative change below 1e-6,
// or an absolute one far below the tables' resolution of 1/30000 of their largest value (for values
// near zero). Without convergence the last, finest estimates stand, and the answer says so.
struct SIntegrals {
    SixValues values{};
    bool converged = false;
};

SIntegrals Integrate(double alpha, const SIntegrandParameters& p) {
    constexpr int32_t kMinimumStages = 7, kMaximumStages = 20;
    // The largest integral, Re I0 at the focus, lies between alpha^2 / 2 and alpha^2.
    const double negligible = 1e-8 * alpha * alpha;
    SixValues trapezoid{}, previousTrapezoid{}, previousSimpson{};
    previousTrapezoid.fill(-1e30);
    previousSimpson.fill(-1e30);
    for (int32_t stage = 1; stage <= kMaximumStages; ++stage) {
        if (stage == 1) {
            const SixValues first = IntegrandsOverS(0.0, alpha, p), last = IntegrandsOverS(1.0, alpha, p);
            for (size_t n = 0; n < 6; ++n)
                trapezoid[n] = 0.5 * (first[n] + last[n]);
        } else {
            const int32_t points = 1 << (stage - 2);
            const double h = 1.0 / points;
            SixValues sum{};
            for (int32_t i = 0; i < points; ++i) {
                const SixValues f = IntegrandsOverS(h * 0.5 + i * h, alpha, p);
                for (size_t n = 0; n < 6; ++n)
                    sum[n] += f[n];
            }
            for (size_t n = 0; n < 6; ++n)
                trapezoid[n] = 0.5 * (trapezoid[n] + h * sum[n]);
        }
        SixValues simpson{};
        bool converged = stage >= kMinimumStages;
        for (size_t n = 0; n < 6; ++n) {
            simpson[n] = (4.0 * trapezoid[n] - previousTrapezoid[n]) / 3.0;
            const double change = std::fabs(simpson[n] - previousSimpson[n]);
            converged = converged && (change < 1e-6 * std::fabs(previousSimpson[n]) || change <= negligible);
        }
        if (converged)
            return {simpson, true};
        previousSimpson = simpson;
        previousTrapezoid = trapezoid;
    }
    return {previousSimpson, false};
}

// Shows the text and reserves sub-progresses, when there is a progress.
CIToolCtrl_Progress* SubProgress(CIToolCtrl_Progress* progress, double fraction) {
    return progress ? progress->CreateSubProgress(fraction, false) : nullptr;
}

void Complete(CIToolCtrl_Progress* progress) {
    if (progress)
        progress->Complete();
}

// The next whitespace-separated word, at most kMaxWordLength characters; false at the end or beyond.
bool SkipWords(std::istringstream& text, int32_t count) {
    std::string word;
    for (int32_t i = 0; i < count; ++i) {
        if (!(text >> word) || word.size() > kMaxWordLength)
            return false;
    }
    return true;
}

template <typename T> bool ReadNumber(std::istringstream& text, T& value) {
    std::string word;
    if (!(text >> word) || word.size() > 64)
        return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

std::string FixedSix(double value) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

std::string MakeCacheFileName(const std::string& folder, const std::string& suffix) {
    return (fs::path(folder) / fs::path(suffix + ".oni")).string();
}

std::string MakeParameterFileName(const std::string& folder, const std::string& suffix) {
    return (fs::path(folder) / fs::path(suffix + ".oai")).string();
}

bool ReadRawVolume(const std::string& fileName, std::vector<int32_t>& values, int32_t largestAccepted,
                   int32_t& size1, int32_t& size2, int32_t& size3, int32_t& smallest, int32_t& largest) {
    if (!IsPlainFile(fileName))
        return false;
    std::vector<uint32_t> samples;
    SRawVolumeHeader header;
    if (!ReadRawVolume16(fileName, samples, largestAccepted, header))
        return false;
    std::error_code error;
    const uintmax_t bytes = fs::file_size(fs::path(fileName), error);
    if (error || bytes != kRawHeaderBytes + 2 * uintmax_t(samples.size())) {
        Log("Error: File " + fileName + " is longer than its header announces.");
        return false;
    }
    size1 = header.width;
    size2 = header.height;
    size3 = header.depth;
    smallest = header.minimum;
    largest = header.maximum;
    values.assign(samples.begin(), samples.end());
    return true;
}

bool WriteRawVolume(const std::string& fileName, const std::vector<int32_t>& values, int32_t size1,
                    int32_t size2, int32_t size3, int32_t smallest, int32_t largest) {
    if (size1 < 0 || size2 < 0 || size3 < 0)
        return false;
    const std::vector<uint32_t> samples(values.begin(), values.end());
    SRawVolumeHeader header;
    header.width = size1;
    header.height = size2;
    header.depth = size3;
    header.minimum = smallest;
    header.maximum = largest;
    return WriteRawVolume16(fileName, samples, header);
}

bool CPSFCalculator::FillIntegralTables(double alpha, std::array<std::vector<double>, 6>& values,
                                        CIToolCtrl_Progress* progress) const {
    const int32_t nu = m_tables.nu, nv = m_tables.nv;
    const double du = 2.0 * m_tables.uMax / (nu - 1);
    const double dv = m_tables.vMax / (nv - 1);
    const int32_t half = nu / 2;
    SIntegrandParameters p;
    p.sinAlpha = std::sin(alpha);
    p.carrierCos = SPSFTableGeometry::Carrier(alpha) * p.sinAlpha * p.sinAlpha;
    const double sin2Alpha = p.sinAlpha * p.sinAlpha;
    size_t unsettled = 0;
    for (int32_t i = 0; i <= half; ++i) {
        const double u = float(i * du - m_tables.uMax);
        p.uOverSin2Alpha = u / sin2Alpha;
        for (int32_t j = 0; j < nv; ++j) {
            const double v = float(j * dv);
            p.vOverSinAlpha = v / p.sinAlpha;
            const SIntegrals integrated = Integrate(alpha, p);
            const SixValues& integrals = integrated.values;
            unsettled += integrated.converged ? 0 : 1;
            // Real parts are even in u, imaginary parts odd.
            for (size_t n = 0; n < 6; ++n) {
                values[n][size_t(i) * nv + j] = integrals[n];
                values[n][size_t(nu - 1 - i) * nv + j] = n % 2 == 0 ? integrals[n] : -integrals[n];
            }
        }
        if (progress)
            progress->AddFraction(1.0 / (half + 1));
        if (IsAbortRequested())
            return false;
    }
    if (unsettled > 0)
        Log("The diffraction integrals did not settle at " + std::to_string(unsettled) + " of " +
            std::to_string(size_t(half + 1) * size_t(nv)) + " points; their finest estimates stand.");
    return true;
}

bool CPSFCalculator::CalcIntegralTables(double vMax, double uMax, double alpha, int32_t nv, int32_t nu,
                                        bool normalise, PSFTables& tables, CIToolCtrl_Progress* progress) {
    if (nv < 2 || nu < 2 || nv > kMaxTableSize || nu > kMaxTableSize)
        return false;
    if (progress)
        progress->ForwardToDisplay(L"Calc Intensity");
    m_tables = {vMax, uMax, nv, nu, alpha};
    const size_t count = size_t(nu) * nv;
    std::array<std::vector<double>, 6> values;
    for (auto& table : values)
        table.assign(count, 0.0);
    if (!FillIntegralTables(alpha, values, SubProgress(progress, 6.0 / 13)) || IsAbortRequested())
        return false;
    double largest = 1.0;
    if (normalise) {
        double maximum = 0.0, minimum = 0.0;
        for (const auto& table : values) {
            const auto [low, high] = std::minmax_element(table.begin(), table.end());
            maximum = std::max(maximum, *high);
            minimum = std::min(minimum, *low);
        }
        largest = std::max(maximum, -minimum);
        if (largest == 0.0)
            largest = 1.0;
    }
    if (progress)
        progress->AddFraction(1.0 / 13);
    const double factor = double(kCodeOffset) / largest;
    for (size_t t = 0; t < values.size(); ++t) {
        tables[t].resize(count);
        std::transform(values[t].begin(), values[t].end(), tables[t].begin(),
                       [factor](double value) { return int32_t(std::trunc(value * factor)) + kCodeOffset; });
        if (progress)
            progress->AddFraction(1.0 / 13);
        if (IsAbortRequested())
            return false;
    }
    Complete(progress);
    return true;
}

bool CPSFCalculator::ReadTableParameters(const std::string& fileName) {
    std::error_code error;
    if (!IsPlainFile(fileName) || fs::file_size(fs::path(fileName), error) > kMaxParameterFileBytes || error)
        return false;
    std::ifstream file(fs::path(fileName), std::ios::binary);
    if (!file)
        return false;
    std::istringstream text(std::string(std::istreambuf_iterator<char>(file), {}));
    SPSFTableGeometry geometry;
    int32_t version = 0;
    // Tables of an older form, whose parameter file begins with "v max", are rebuilt.
    if (!SkipWords(text, 1) || !ReadNumber(text, version) || version != kTableVersion)
        return false;
    const bool read = SkipWords(text, 2) && ReadNumber(text, geometry.vMax) && SkipWords(text, 2) &&
                      ReadNumber(text, geometry.uMax) && SkipWords(text, 5) &&
                      ReadNumber(text, geometry.nv) && SkipWords(text, 5) && ReadNumber(text, geometry.nu) &&
                      SkipWords(text, 1) && ReadNumber(text, geometry.alpha);
    if (!read || !std::isfinite(geometry.vMax) || !std::isfinite(geometry.uMax) ||
        !std::isfinite(geometry.alpha) || geometry.vMax <= 0.0 || geometry.uMax <= 0.0 || geometry.nv < 2 ||
        geometry.nu < 2 || geometry.nv > kMaxTableSize || geometry.nu > kMaxTableSize) {
        Log("Error: The PSF table parameters in " + fileName + " are damaged.");
        return false;
    }
    m_tables = geometry;
    return true;
}

bool CPSFCalculator::WriteTableParameters(const std::string& fileName) const {
    // The version comes first, so that a reader of the older form, which reads the numbers behind the
    // first words, refuses these tables instead of taking them for its own.
    const std::string text = "version: " + std::to_string(kTableVersion) +
                             "\nv max: " + FixedSix(m_tables.vMax) + "\nu max: " + FixedSix(m_tables.uMax) +
                             "\narray size in v direction: " + std::to_string(m_tables.nv) +
                             "\narray size in u direction: " + std::to_string(m_tables.nu) +
                             "\nalpha: " + FixedSix(m_tables.alpha) + "\n";
    const std::span bytes(reinterpret_cast<const BYTE*>(text.data()), text.size());
    if (!platform::ReplaceFileContents(fs::path(fileName), bytes)) {
        Log("Error: Could not write the PSF table parameters " + fileName + ".");
        return false;
    }
    return true;
}

bool CPSFCalculator::ReadCachedTables(const std::string& folder, PSFTables& tables) const {
    for (size_t t = 0; t < tables.size(); ++t) {
        int32_t nv = 0, nu = 0, planes = 0, smallest = 0, largest = 0;
        if (!ReadRawVolume(MakeCacheFileName(folder, kTableSuffixes[t]), tables[t], 65535, nv, nu, planes,
                           smallest, largest))
            return false;
        if (nv != m_tables.nv || nu != m_tables.nu || planes != 1) {
            Log(std::string("Error: The PSF table ") + kTableSuffixes[t] + " disagrees with its parameters.");
            return false;
        }
    }
    return true;
}

bool CPSFCalculator::WriteCache(const std::string& folder, const PSFTables& tables) const {
    std::error_code error;
    fs::create_directories(fs::path(folder), error);
    // Without the parameter file no reader takes the tables while they are being replaced.
    fs::remove(fs::path(MakeParameterFileName(folder, kParameterSuffix)), error);
    if (error) {
        Log("Error: Could not remove the PSF table parameters in " + folder + ".");
        return false;
    }
    for (size_t t = 0; t < tables.size(); ++t) {
        if (!WriteRawVolume(MakeCacheFileName(folder, kTableSuffixes[t]), tables[t], m_tables.nv, m_tables.nu,
                            1, 0, kLargestCode))
            return false;
    }
    return WriteTableParameters(MakeParameterFileName(folder, kParameterSuffix));
}
