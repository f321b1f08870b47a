#include "numerics/FFTW3Adapter.h"

#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <cstdint>
#include <fftw3.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

static_assert(sizeof(mycomplex) == sizeof(fftwf_complex), "a mycomplex array is an fftwf_complex array");

namespace {

// Neighbouring x columns transformed together: enough to keep FFTW's vector loops busy, few enough that a
// batch stays in the core's cache and that there are many batches to share out.
constexpr int kColumnsPerBatch = 16;

std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

fftwf_complex* AsFFTW(mycomplex* array) {
    return reinterpret_cast<fftwf_complex*>(array);
}

// The plans of one piece of a transform, one for each alignment a run's start can have: FFTW's SIMD code
// needs a run's array aligned as the one it was planned on, and pieces of odd size start unaligned.
class CAlignedPlans {
public:
    // The starts of the pieces, in samples from an aligned array, fall into at most this many classes.
    static constexpr int kOffsets = 8;

    CAlignedPlans() = default;
    CAlignedPlans(const CAlignedPlans&) = delete;
    CAlignedPlans& operator=(const CAlignedPlans&) = delete;
    ~CAlignedPlans() {
        for (const auto& [alignment, plan] : m_plans)
            fftwf_destroy_plan(plan);
    }

    // Plans on the scratch array (kOffsets samples longer than a transform) at each alignment; false
    // when FFTW makes none.
    template <typename MakePlan> bool Plan(mycomplex* scratch, MakePlan make) {
        for (int offset = 0; offset < kOffsets; ++offset) {
            fftwf_complex* start = AsFFTW(scratch + offset);
            const int alignment = fftwf_alignment_of(reinterpret_cast<float*>(start));
            if (Find(alignment))
                continue;
            const fftwf_plan plan = make(start);
            if (!plan)
                return false;
            m_plans.emplace_back(alignment, plan);
        }
        return true;
    }
    void Execute(mycomplex* start) const {
        fftwf_complex* array = AsFFTW(start);
        fftwf_execute_dft(Find(fftwf_alignment_of(reinterpret_cast<float*>(array))), array, array);
    }

private:
    fftwf_plan Find(int alignment) const {
        for (const auto& [planned, plan] : m_plans)
            if (planned == alignment)
                return plan;
        return nullptr;
    }

    std::vector<std::pair<int, fftwf_plan>> m_plans;
};

} // namespace

// A 3-D transform done as independent pieces, so that it runs on every core with the same result as on
// one: first the 2-D transform of every x plane, then the 1-D transforms along x of batches of columns.
struct SFFTWPlan {
    int nx, ny, nz;
    size_t count;
    CAlignedPlans plane;
    CAlignedPlans columns;
    CAlignedPlans lastColumns;

    size_t PlaneSize() const { return size_t(ny) * size_t(nz); }
    size_t BatchCount() const { return (PlaneSize() + kColumnsPerBatch - 1) / kColumnsPerBatch; }
};

namespace {

fftwf_plan PlanColumns(const SFFTWPlan& plan, int columns, fftwf_complex* start, int sign) {
    const int stride = int(plan.PlaneSize());
    return fftwf_plan_many_dft(1, &plan.nx, columns, start, nullptr, stride, 1, start, nullptr, stride, 1,
                               sign, FFTW_ESTIMATE);
}

} // namespace

fftwnd_plan fftw3d_create_plan(int nx, int ny, int nz, int direction, int /*flags*/) {
    if (nx < 1 || ny < 1 || nz < 1)
        return nullptr;
    auto plan = std::make_unique<SFFTWPlan>();
    plan->nx = nx;
    plan->ny = ny;
    plan->nz = nz;
    plan->count = size_t(nx) * size_t(ny) * size_t(nz);
    // The estimating planner does not touch the array it plans on; every run names its own.
    const SpectrumPtr scratch = AllocateSpectrum(plan->count + CAlignedPlans::kOffsets);
    if (!scratch)
        return nullptr;
    const int sign = direction < 0 ? FFTW_FORWARD : FFTW_BACKWARD;
    const int planeColumns = int(plan->PlaneSize());
    const int lastColumns = planeColumns - (int(plan->BatchCount()) - 1) * kColumnsPerBatch;
    const std::lock_guard<std::mutex> lock(PlannerLock());
    const bool planned = plan->plane.Plan(scratch.get(), [&](fftwf_complex* start) {
        return fftwf_plan_dft_2d(ny, nz, start, start, sign, FFTW_ESTIMATE);
    }) && plan->columns.Plan(scratch.get(), [&](fftwf_complex* start) {
        return PlanColumns(*plan, std::min(kColumnsPerBatch, planeColumns), start, sign);
    }) && plan->lastColumns.Plan(scratch.get(), [&](fftwf_complex* start) {
        return PlanColumns(*plan, lastColumns, start, sign);
    });
    if (!planned) {
        plan.reset();
        return nullptr;
    }
    return plan.release();
}

void fftwnd_one(fftwnd_plan plan, mycomplex* in, mycomplex* out) {
    if (!plan || !in)
        return;
    // The plans are in place: another output array gets a copy of the input to transform.
    if (out && out != in) {
        std::copy(in, in + plan->count, out);
        in = out;
    }
    const unsigned workers = CParallelBlocks::GetWorkerCount();
    const auto always = [](size_t) { return true; };
    CParallelBlocks::Run(
        size_t(plan->nx), workers,
        [&](size_t x, unsigned) { plan->plane.Execute(in + x * plan->PlaneSize()); }, always);
    const size_t batches = plan->BatchCount();
    CParallelBlocks::Run(
        batches, workers,
        [&](size_t batch, unsigned) {
            (batch + 1 < batches ? plan->columns : plan->lastColumns).Execute(in + batch * kColumnsPerBatch);
        },
        always);
}

void fftwnd_destroy_plan(fftwnd_plan plan) {
    const std::lock_guard<std::mutex> lock(PlannerLock());
    delete plan;
}

void SSpectrumFree::operator()(mycomplex* spectrum) const {
    fftwf_free(spectrum);
}

SpectrumPtr AllocateSpectrum(size_t count) {
    const size_t bytes = count * sizeof(mycomplex);
    SpectrumPtr spectrum(static_cast<mycomplex*>(fftwf_malloc(bytes)));
    // A fresh spectrum is first touched by every core at once: in huge pages it faults in a few hundred
    // times less often. The hint covers the whole pages inside the array; without it the pages only come
    // in more slowly.
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(spectrum.get()) + page - 1) / page * page;
    const uintptr_t end = (uintptr_t(spectrum.get()) + bytes) / page * page;
    if (spectrum && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    return spectrum;
}
