#pragma once
// The vectorial confocal and 4Pi point-spread function of an aplanatic objective: diffraction-integral
// tables of the half-aperture angle (kept as files in a cache folder between runs), the focal fields and
// intensities of excitation and detection on a 127^3 working grid, the detection blurred by the pinhole,
// their product resampled onto a target grid and scaled to its sample range. Every value a computation
// needs lives in its own calculator, so that several PSFs may be computed at once.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIToolCtrl_Progress;
struct SFFTWPlan;

struct SPSFParameters {
    double alpha = 0.0;
    double reserved = 0.0;
    int32_t nx = 0, ny = 0, nz = 0;
    // Target sample spacings in nanometres.
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    double NA = 0.0;
    int32_t excitationWavelength = 0;
    int32_t detectionWavelength = 0;
    int32_t pinholeDiameter = 0;
    int32_t excitationMode = 0;
    int32_t detectionMode = 0;
    double n = 0.0;
    float detectionShiftX = 0.0f, detectionShiftZ = 0.0f;
    float detection4PiOffsetX = 0.0f, detection4PiOffsetZ = 0.0f;
    float excitation4PiOffsetX = 0.0f, excitation4PiOffsetZ = 0.0f;
    float polarisationAngle = 0.0f;
    float phase4Pi = 0.0f;
    int32_t bits = 0;
};

// Volumes of the working grid, x fastest, then z, then y: index (y * 127 + z) * 127 + x.
using PSFVolume = std::vector<int32_t>;
// The six field components Re Ex, Im Ex, Re Ey, Im Ey, Re Ez, Im Ez as codes trunc((value + 1) * 30000).
using PSFField = std::array<PSFVolume, 6>;
// The six code tables Re I0, Im I0, Re I1, Im I1, Re I2, Im I2, nu rows of nv columns. Each integral
// is kept without its fast axial phase: the table holds I(u, v) exp(-i u w) with the carrier w of
// SPSFTableGeometry::Carrier, which leaves a slow function of u that interpolates closely.
using PSFTables = std::array<PSFVolume, 6>;

struct SPSFGrid {
    static constexpr int32_t kSize = 127;
    static constexpr int32_t kCentre = 63;
    static constexpr size_t kCount = size_t(kSize) * kSize * kSize;
    static constexpr size_t Index(int32_t x, int32_t y, int32_t z) {
        return (size_t(y) * kSize + size_t(z)) * kSize + size_t(x);
    }
    // Lateral (x and y) and axial spacings in nanometres.
    double gx = 0.0, gy = 0.0, gz = 0.0;
};

struct SPSFWavelength {
    double alpha = 0.0;
    double n = 0.0;
    double lambda = 0.0;
    double psi = 0.0;
};

struct SPSFIntensity {
    int32_t mode = 0;
    double offsetX = 0.0, offsetZ = 0.0;
    double phase = 0.0;
    double shiftX = 0.0, shiftZ = 0.0;
};

struct SPSFTableGeometry {
    double vMax = 0.0;
    double uMax = 0.0;
    int32_t nv = 128;
    int32_t nu = 128;
    // The half-aperture angle the tables were made for.
    double alpha = 0.0;
    // The middle of the axial frequencies cos(theta) / sin^2(alpha) over 0 .. alpha.
    static double Carrier(double alpha) {
        const double sinAlpha = std::sin(alpha);
        return 0.5 * (1.0 + std::cos(alpha)) / (sinAlpha * sinAlpha);
    }
};

class CPSFCalculator {
public:
    // The cache file suffixes in table order, and the parameter file's.
    static const std::array<const char*, 6> kTableSuffixes;
    static constexpr const char* kParameterSuffix = "_i";
    // The form of the cached tables; a cache of another form is rebuilt.
    static constexpr int32_t kTableVersion = 2;
    // Table sizes accepted from a cache file.
    static constexpr int32_t kMaxTableSize = 4096;
    // The tables the engine makes: u and v up to 40 (beyond the reach of any working grid of two
    // wavelengths within a factor 3 of each other), sampled so finely that bilinear interpolation stays
    // within 0.1 % of the largest value.
    static constexpr double kTableRange = 40.0;
    static constexpr int32_t kTableColumns = 501;
    static constexpr int32_t kTableRows = 801;

    // The engine's work in this process so far: the PSFs it began to compute and the sets of integral
    // tables it built for them (the rest came from the cache).
    struct SWork {
        uint64_t psfs = 0, tables = 0;
    };
    static SWork GetWork();

    // Empty on failure, abort or incomplete parameters (bits 1 to 31); else nx * ny * nz values in
    // 0 .. 2^bits - 1, index (y * nz + z) * nx + x. The cache folder holds the integral tables between
    // calls.
    std::vector<int32_t> CalcPSF(const SPSFParameters& parameters, const std::string& cacheFolder,
                                 CIToolCtrl_Progress* progress);
    void SetAbortHandler(std::function<bool()> handler) { m_abortHandler = std::move(handler); }
    bool IsAbortRequested() const { return m_abortHandler && m_abortHandler(); }
    void SetNormaliseTables(bool normalise) { m_normaliseTables = normalise; }

    // Integral tables ----------------------------------------------------------------------------------
    // False on abort or when the memory cannot be had.
    bool CalcIntegralTables(double vMax, double uMax, double alpha, int32_t nv, int32_t nu, bool normalise,
                            PSFTables& tables, CIToolCtrl_Progress* progress);
    // The cache's table geometry and alpha; false when the file is missing, a link, too long or not of
    // the written form.
    bool ReadTableParameters(const std::string& fileName);
    bool WriteTableParameters(const std::string& fileName) const;
    const SPSFTableGeometry& GetTableGeometry() const { return m_tables; }
    double GetCachedAlpha() const { return m_tables.alpha; }
    // The six tables of the cache as the parameter file describes them; false when any is missing,
    // refused or disagrees with it. Writing replaces each file through a new one; the parameter file is
    // removed first and written last.
    bool ReadCachedTables(const std::string& folder, PSFTables& tables) const;
    // The cache's tables when they were made for alpha (to 1e-4) and can be read whole.
    bool ReadCache(const std::string& folder, double alpha, PSFTables& tables);
    bool WriteCache(const std::string& folder, const PSFTables& tables) const;

    // Focal fields and intensities ---------------------------------------------------------------------
    // False (nothing delivered) on abort or when the memory cannot be had.
    bool CalcEField(PSFField& field, const PSFTables& tables, const SPSFTableGeometry& geometry,
                    const SPSFGrid& grid, const SPSFWavelength& wavelength, CIToolCtrl_Progress* progress);
    // Fills the volume with 0 .. 1000 (scale 0: automatic; an all-zero intensity gives zeros).
    void CalcIntensityVolume(PSFVolume& out, const PSFField& field, const SPSFGrid& grid,
                             const SPSFIntensity& intensity, double scale) const;
    static void ShiftVolume(PSFVolume& volume, const SPSFGrid& grid, const SPSFIntensity& intensity);

    // Pinhole and detection ----------------------------------------------------------------------------
    // The field a blurred by the mask b centred at half of each size (x, z, y), both laid out as the
    // working grid, scaled to a largest value of 10000: a one-voxel mask leaves a as it is. The plans
    // are in-place transforms of those sizes. 1 done, -1 aborted, 0 when the transform buffers cannot be
    // had (logged).
    int32_t Convolve(const PSFVolume& a, const PSFVolume& b, PSFVolume& out,
                     const std::array<int32_t, 3>& sizes, SFFTWPlan* forward, SFFTWPlan* backward,
                     CIToolCtrl_Progress* progress) const;

    // The working grid of the larger of the two wavelengths.
    static SPSFGrid MakeGrid(const SPSFParameters& parameters);

private:
    // Fills the six tables of doubles in table order; false on abort.
    bool FillIntegralTables(double alpha, std::array<std::vector<double>, 6>& values,
                            CIToolCtrl_Progress* progress) const;

    SPSFTableGeometry m_tables;
    bool m_normaliseTables = true;
    int32_t m_pinholeSubSamples = 10;
    std::function<bool()> m_abortHandler;
};

// The pinhole of diameter d (nm) as weights 0 .. 1000 in the focal plane of a volume of the sizes and
// spacings along x (first), z (second) and y (third), sub-sampled m times per axis at its edge.
bool CreatePinholeMask(std::vector<int32_t>& mask, const std::array<int32_t, 3>& sizes,
                       const std::array<double, 3>& spacings, double d, int32_t m);

// Raw 16-bit volume files: sizes (1 fastest, 2, 3), smallest and largest. Reading refuses links and
// files whose length differs from what their header announces; samples above largestAccepted read 0.
bool ReadRawVolume(const std::string& fileName, std::vector<int32_t>& values, int32_t largestAccepted,
                   int32_t& size1, int32_t& size2, int32_t& size3, int32_t& smallest, int32_t& largest);
bool WriteRawVolume(const std::string& fileName, const std::vector<int32_t>& values, int32_t size1,
                    int32_t size2, int32_t size3, int32_t smallest, int32_t largest);
// folder / (suffix + ".oni"), and with ".oai"; UTF-8.
std::string MakeCacheFileName(const std::string& folder, const std::string& suffix);
std::string MakeParameterFileName(const std::string& folder, const std::string& suffix);
