// The PSF engine's whole computation: tables, excitation, detection through the pinhole, their product
// resampled onto the target grid and scaled to its sample range.

#include "numerics/PSFCalculator.h"

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "numerics/FFTW3Adapter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace {

// With an odd size, the centre index 63 has 63 samples on either side.
constexpr int32_t N = SPSFGrid::kSize;
constexpr int32_t kCentre = SPSFGrid::kCentre;
// sin(1.1) times the index 1.518: the aperture at which the grid spans 800 nm by 1000 nm.
constexpr double kReferenceAperture = 1.3528527725732589;

void Log(const char* text) {
    CLMessageManager::GetInstance()->AddGenericError(text, L"PSFCalculator", 0);
}

// A null progress stays null, so callers can pass the result on without a test.
CIToolCtrl_Progress* SubProgress(CIToolCtrl_Progress* progress, double fraction) {
    return progress ? progress->CreateSubProgress(fraction, false) : nullptr;
}

// How the grid samples of one axis reach the target samples: per grid index the targets and weights;
// binning adds trunc(value * weight) per contribution, interpolation (targets finer than the grid)
// interpolates between neighbouring grid samples.
struct SAxisMap {
    struct SContribution {
        int32_t target;
        double weight;
    };
    bool binning = true;
    int32_t targets = 0;
    std::array<std::vector<SContribution>, N> byGrid;
};

// Target n / 2 lies on the grid centre, and contributions that fall outside the grid or the target
// are dropped.
SAxisMap MakeAxisMap(int32_t n, double spacing, double g) {
    SAxisMap map;
    map.targets = n;
    // A single target takes a width of 508 grid steps, four times the grid, so the whole axis is
    // summed into it. Its spacing is not read and may be 0.
    const double v = n > 1 ? double(spacing) : 508.0 * g;
    const int32_t half = n / 2;
    const auto add = [&](int32_t grid, int32_t target, double weight) {
        if (grid >= 0 && grid < N && target >= 0 && target < n)
            map.byGrid[size_t(grid)].push_back({target, weight});
    };
    map.binning = v >= g;
    if (map.binning) {
        for (int32_t i = 0; i < N; ++i) {
            // A grid sample is treated as a cell of width g and split where a target border cuts
            // it. With g = 10 and v = 25, index 64 covers 5 to 15; the border at 12.5 gives 0.75
            // to the centre target and 0.25 to the next.
            const double lower = (i - kCentre - 0.5) * g, upper = (i - kCentre + 0.5) * g;
            const int32_t j0 = int32_t(std::floor((lower + v / 2) / v)) + half;
            const int32_t j1 = int32_t(std::floor((upper + v / 2) / v)) + half;
            double f = 1.0;
            if (j1 == j0 + 1)
                f = ((j0 - half + 0.5) * v - lower) / g;
            else if (j1 != j0)
                continue;
            add(i, j0, f);
            if (f < 1.0)
                add(i, j0 + 1, 1.0 - f);
        }
        return map;
    }
    // Starts one step before the grid so that targets just outside the first sample fade towards
    // zero: the missing neighbour is dropped by add, as it is after the last sample.
    for (int32_t i = -1; i < N; ++i) {
        const double gi = (i - kCentre) * g;
        // The interval includes its start and excludes its end, so that a target belongs to one
        // pair of neighbours. With g = 10 and v = 4, the interval from the centre holds the
        // targets at 0, 4 and 8, with w = 0, 0.4 and 0.8.
        const int32_t from = std::max(0, half + int32_t(std::ceil(gi / v)));
        const int32_t to = std::min(n, half + int32_t(std::ceil((gi + g) / v)));
        for (int32_t j = from; j < to; ++j) {
            const double t = (j - half) * v;
            if (std::fabs(t) >= 64.0 * g)
                continue;
            const double w = (t - gi) / g;
            add(i, j, 1.0 - w);
            add(i + 1, j, w);
        }
    }
    return map;
}

// Adds the source's values into the rows of the destination (row length `length`) as the map sends
// grid sample `grid` along its axis.
void Distribute(const SAxisMap& map, int32_t grid, const int64_t* source, size_t length,
                int64_t* destination) {
    // Each contribution is truncated by itself, for interpolating axes too, so a value of 1 split
    // into halves adds nothing.
    for (const auto& [target, weight] : map.byGrid[size_t(grid)]) {
        int64_t* row = destination + size_t(target) * length;
        for (size_t i = 0; i < length; ++i)
            row[i] += int64_t(std::trunc(double(source[i]) * weight));
    }
}

// D, held 0 .. 1000, onto the target grid, x then z then y.
std::vector<int64_t> Resample(const PSFVolume& d, const SPSFParameters& p, const SPSFGrid& grid) {
    const SAxisMap mapX = MakeAxisMap(p.nx, p.dx, grid.gx);
    const SAxisMap mapZ = MakeAxisMap(p.nz, p.dz, grid.gz);
    const SAxisMap mapY = MakeAxisMap(p.ny, p.dy, grid.gy);
    const size_t nx = size_t(p.nx), planeSize = size_t(p.nz) * nx;
    std::vector<int64_t> result(planeSize * size_t(p.ny), 0);
    std::vector<int64_t> line(nx), plane(planeSize);
    std::vector<double> interpolated(nx);
    // The axes are handled one by one: x into a line, the lines of a y layer into a plane, the
    // planes into the result. Line and plane are reused, so they have to be cleared before each
    // use.
    for (int32_t y = 0; y < N; ++y) {
        std::fill(plane.begin(), plane.end(), 0);
        for (int32_t z = 0; z < N; ++z) {
            const int32_t* row = &d[SPSFGrid::Index(0, y, z)];
            std::fill(line.begin(), line.end(), 0);
            if (mapX.binning) {
                for (int32_t x = 0; x < N; ++x)
                    for (const auto& [target, weight] : mapX.byGrid[size_t(x)])
                        line[size_t(target)] += int64_t(std::trunc(row[x] * weight));
            } else {
                // Sums in double and truncates once: two samples of 5 weighted 0.5 give 5, where
                // truncating each contribution would give 4.
                std::fill(interpolated.begin(), interpolated.end(), 0.0);
                for (int32_t x = 0; x < N; ++x)
                    for (const auto& [target, weight] : mapX.byGrid[size_t(x)])
                        interpolated[size_t(target)] += row[x] * weight;
                std::transform(interpolated.begin(), interpolated.end(), line.begin(),
                               [](double value) { return int64_t(std::trunc(value)); });
            }
            Distribute(mapZ, z, line.data(), nx, plane.data());
        }
        Distribute(mapY, y, plane.data(), planeSize, result.data());
    }
    return result;
}

// The product of detection and excitation, held 0 .. 1000 (zeros when it is 0 everywhere).
PSFVolume Combine(const PSFVolume& c, const PSFVolume& b1) {
    std::vector<double> values(SPSFGrid::kCount);
    double largest = 0.0, smallest = 65535.0;
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = double(b1[i]) * double(c[i]);
        largest = std::max(largest, values[i]);
        smallest = std::min(smallest, values[i]);
    }
    // Shifts the products so that the smallest becomes 0: values from -2 to 8 become 0 to 10. The
    // starting value of smallest has no effect, since it is used below zero only.
    if (smallest < 0) {
        for (double& value : values)
            value -= smallest;
        largest -= smallest;
    }
    PSFVolume d(SPSFGrid::kCount, 0);
    if (largest > 0.0)
        std::transform(values.begin(), values.end(), d.begin(),
                       [largest](double value) { return int32_t(std::trunc(value / largest * 1000.0)); });
    return d;
}

// Every value stretched to 0 .. largest; all zeros when the values are all equal.
std::vector<int32_t> Scale(const std::vector<int64_t>& values, int32_t largest) {
    std::vector<int32_t> scaled(values.size(), 0);
    if (values.empty())
        return scaled;
    // The smallest value always maps to 0, so a constant background disappears. With values from
    // 200 to 1200 and largest 4095, a value of 700 becomes 500 * 4.095, truncated to 2047.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    if (*high == *low)
        return scaled;
    const double factor = double(largest) / double(*high - *low);
    const int64_t m = *low;
    std::transform(values.begin(), values.end(), scaled.begin(),
                   [m, factor](int64_t value) { return int32_t(std::trunc(double(value - m) * factor)); });
    return scaled;
}

// Shared by the calculators of the process, which may run at once, hence atomic.
std::atomic<uint64_t> g_psfs{0}, g_tables{0};

// NA may not exceed n, or the arcsine in CalcPSF would have no value. At most 31 bits keep the
// largest sample within int32_t. An axis of size 1 needs no spacing.
bool IsComplete(const SPSFParameters& p) {
    const auto spacingUsable = [](int32_t size, float spacing) {
        return size == 1 || (size > 1 && std::isfinite(spacing) && spacing > 0.0f);
    };
    return std::isfinite(p.NA) && std::isfinite(p.n) && p.NA > 0.0 && p.n > 0.0 && p.NA <= p.n &&
           p.excitationWavelength > 0 && p.detectionWavelength > 0 && p.pinholeDiameter >= 0 && p.bits >= 1 &&
           p.bits <= 31 && spacingUsable(p.nx, p.dx) && spacingUsable(p.ny, p.dy) &&
           spacingUsable(p.nz, p.dz);
}

} // namespace

CPSFCalculator::SWork CPSFCalculator::GetWork() {
    // The counters are loaded one after the other, so while calculators are running the pair need
    // not belong to a single moment.
    return {g_psfs.load(), g_tables.load()};
}

// The order counts: reading the parameter file fills m_tables, against which the angle is compared
// and by which the tables are then read.
bool CPSFCalculator::ReadCache(const std::string& folder, double alpha, PSFTables& tables) {
    return ReadTableParameters(MakeParameterFileName(folder, kParameterSuffix)) &&
           std::fabs(alpha - m_tables.alpha) <= 0.0001 && ReadCachedTables(folder, tables);
}

// One grid serves both wavelengths, so that excitation and detection can be multiplied voxel by
// voxel. At the reference aperture and 488 nm it has steps of 800 / 127 = 6.3 nm laterally and
// 1000 / 127 = 7.9 nm axially; half the aperture doubles the first and quadruples the second.
SPSFGrid CPSFCalculator::MakeGrid(const SPSFParameters& parameters) {
    const double longest = std::max(parameters.excitationWavelength, parameters.detectionWavelength);
    const double r = longest / 488.0;
    const double s = kReferenceAperture / parameters.NA;
    SPSFGrid grid;
    grid.gx = grid.gy = r * s * 800.0 / N;
    grid.gz = r * s * s * 1000.0 / N;
    return grid;
}

std::vector<int32_t> CPSFCalculator::CalcPSF(const SPSFParameters& parameters, const std::string& cacheFolder,
                                             CIToolCtrl_Progress* progress) {
    if (!IsComplete(parameters)) {
        Log("Error: The PSF parameters are incomplete.");
        return {};
    }
    ++g_psfs;
    try {
        if (progress)
            progress->ForwardToDisplay(L"calc PSF");
        // Shifted in 64 bits, because with 31 bits the power 2147483648 does not fit int32_t
        // although the result, one less, does.
        const int32_t largest = int32_t((int64_t(1) << parameters.bits) - 1);
        const double alpha = std::asin(parameters.NA / parameters.n);

        PSFTables tables;
        // The share of the progress left for the two fields and the convolution, a third each:
        // with cached tables the whole, otherwise 0.3 after the 0.7 spent on building them.
        double rest = 1.0;
        if (!ReadCache(cacheFolder, alpha, tables)) {
            // A missing, stale or damaged cache is rebuilt.
            rest = 0.3;
            ++g_tables;
            if (!CalcIntegralTables(kTableRange, kTableRange, alpha, kTableColumns, kTableRows,
                                    m_normaliseTables, tables, SubProgress(progress, 0.7)) ||
                IsAbortRequested())
                return {};
            // A failed write is logged and the run goes on, since the tables in memory are
            // complete.
            if (!WriteCache(cacheFolder, tables))
                Log("Error: The PSF tables could not be kept in the cache folder.");
        }
        const SPSFGrid grid = MakeGrid(parameters);
        const double psi = parameters.polarisationAngle;

        PSFField field;
        PSFVolume excitation;
        // The tables depend on the angle but not on the wavelength, so the same set serves this
        // field and the detection field below.
        if (!CalcEField(field, tables, m_tables, grid,
                        {alpha, parameters.n, double(parameters.excitationWavelength), psi},
                        SubProgress(progress, rest / 3)) ||
            IsAbortRequested())
            return {};
        CalcIntensityVolume(excitation, field, grid,
                            {parameters.excitationMode, parameters.excitation4PiOffsetX,
                             parameters.excitation4PiOffsetZ, parameters.phase4Pi, 0.0, 0.0},
                            0.0);
        // Six volumes of 127^3 int32_t values take about 49 MB; they are given up before the next
        // field is made.
        field = {};
        // CalcIntensityVolume returns nothing, so the size of its volume is the sign of success.
        if (excitation.size() != SPSFGrid::kCount)
            return {};

        if (!CalcEField(field, tables, m_tables, grid,
                        {alpha, parameters.n, double(parameters.detectionWavelength), psi},
                        SubProgress(progress, rest / 3)) ||
            IsAbortRequested())
            return {};
        tables = {};
        // The phase is shared with the excitation, while the shifts apply to the detection alone;
        // the excitation passes zeros for them.
        const SPSFIntensity detectionSet{parameters.detectionMode,       parameters.detection4PiOffsetX,
                                         parameters.detection4PiOffsetZ, parameters.phase4Pi,
                                         parameters.detectionShiftX,     parameters.detectionShiftZ};
        PSFVolume detection;
        CalcIntensityVolume(detection, field, grid, detectionSet, 0.0);
        field = {};
        if (detection.size() != SPSFGrid::kCount)
            return {};
        if (detectionSet.shiftX != 0.0 || detectionSet.shiftZ != 0.0)
            ShiftVolume(detection, grid, detectionSet);

        PSFVolume pinhole;
        // Sizes and spacings go in the order x, z, y of the volume layout. The axial spacing
        // differs from the lateral one in general, so exchanging them would distort the mask.
        CreatePinholeMask(pinhole, {N, N, N}, {grid.gx, grid.gz, grid.gy}, parameters.pinholeDiameter,
                          m_pinholeSubSamples);
        const FFTWPlanPtr forward(
            fftw3d_create_plan(N, N, N, FFTW_FORWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
        const FFTWPlanPtr backward(
            fftw3d_create_plan(N, N, N, FFTW_BACKWARD_DIRECTION, FFTW_IN_PLACE_ESTIMATE));
        PSFVolume convolved;
        // Anything but 1 ends the run, whether the convolution was aborted (-1) or had no buffers
        // (0).
        if (Convolve(detection, pinhole, convolved, {N, N, N}, forward.get(), backward.get(),
                     SubProgress(progress, rest / 3)) != 1)
            return {};
        detection = {};
        pinhole = {};

        const PSFVolume combined = Combine(convolved, excitation);
        std::vector<int32_t> result = Scale(Resample(combined, parameters, grid), largest);
        if (progress)
            progress->Complete();
        // A stop that arrives during resampling still discards the finished result, so a caller
        // sees an empty vector after an abort.
        if (IsAbortRequested())
            return {};
        return result;
    } catch (const std::bad_alloc&) {
        // The volumes belong to containers and the plans to their pointer type, so leaving the
        // block by an exception releases them.
        Log("Error: Could not allocate memory for the PSF.");
        return {};
    }
}
