#pragma once
// The shear-warp passes of the parallel projection: the slice kernels, which shift each slice of the
// volume by the view's shear, upsample it along one axis and combine its samples with the
// intermediate image through an evaluator (the projection method); the warp of the intermediate image
// into the final plane; and the rescale of a finished target to the type's maximum. Strides and
// counts are in samples; all fixed-point work is done in 64 bits.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/processing/core/TempImageList.h"
#include "numerics/ShearWarpGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

struct SAxisRange {
    uint32_t stride = 0;
    uint32_t count = 0;
};

// (a × b) >> shift without overflow for 32-bit samples and 40-bit weights.
inline uint64_t MulShift(uint64_t a, uint64_t b, unsigned shift) {
    __extension__ using Wide = unsigned __int128;
    return uint64_t((Wide(a) * b) >> shift);
}

// Rounds half away from zero.
inline int64_t RoundAway(double value) {
    return int64_t(value > 0.0 ? value + 0.5 : value - 0.5);
}

// What a kernel needs of a view: the factorization, the first input's axes b, c, a (and the second
// input's), the logical size of the intermediate image and its u and v axes.
struct SShearingGeometry {
    CShearWarpGeometry geometry;
    std::array<SAxisRange, 3> input{};
    std::array<SAxisRange, 3> second{};
    uint32_t width = 0;
    uint32_t height = 0;
    SAxisRange u;
    SAxisRange v;
};

// What the warp needs: the factorization, the intermediate image and the output plane's x and y axes.
struct SWarpingGeometry {
    CShearWarpGeometry geometry;
    uint32_t width = 0;
    uint32_t height = 0;
    SAxisRange u;
    SAxisRange v;
    SAxisRange x;
    SAxisRange y;
};

// The replicas of one source sample in the intermediate image: count pixels from index on, stride
// apart, the first at position along of the replicated axis of alongCount pixels.
struct SReplicaSite {
    size_t index = 0;
    uint32_t count = 1;
    size_t stride = 0;
    uint32_t along = 0;
    uint32_t alongCount = 0;
    // The sample's index along the object's third axis.
    uint32_t z = 0;
};

// What every evaluator learns of a view.
struct SEvaluationView {
    double rayLength = 1.0;
    // Count of the object's third axis in the first input.
    uint32_t depthCount = 1;
    // Element count of the intermediate image.
    uint64_t planeSize = 0;
};

class CShearing {
public:
    virtual ~CShearing() = default;
    void SetGeometry(const SShearingGeometry& geometry) {
        m_geometry = geometry;
        OnGeometryChanged();
    }
    // The slice of index k along the slice axis into the intermediate image; in2 is the slice of the
    // second input (null for the one-input methods).
    virtual bool ShearSlice(const void* in1, void* intermediate, uint32_t k, void* in2) = 0;
    // The lines of the intermediate image's outer axis that the view can be split into, 0 when it
    // cannot: a sample then reads the pixels of other lines.
    virtual uint32_t GetBandLines() const = 0;
    // Keeps the slices to a band of the outer axis's lines: from first on, width lines every step
    // lines. Kernels of disjoint bands write disjoint pixels, each its own in the order of the slices,
    // and may run side by side; stripes spread over the lines give each band a share of every slice.
    void SetBand(uint32_t first, uint32_t width, uint32_t step) { m_band = {first, width, step}; }

protected:
    virtual void OnGeometryChanged() = 0;
    // Narrows a slice's samples along the outer axis (from begin to end, the first at destination,
    // each taking factor lines) to those with a line in the stripe; false when none has.
    bool ClipToStripe(int64_t& begin, int64_t& end, int64_t& destination, int64_t factor) const {
        const int64_t skip = std::max<int64_t>(0, m_stripe[0] - destination) / factor;
        begin += skip;
        destination += skip * factor;
        if (destination >= m_stripe[1])
            return false;
        end = std::min(end, begin + (m_stripe[1] - destination + factor - 1) / factor);
        return begin < end;
    }
    // The lines from first on (count of them) that lie in the stripe, as the first and the count.
    void ClipLinesToStripe(int64_t& first, int64_t& count) const {
        const int64_t begin = std::max(first, m_stripe[0]);
        count = std::max<int64_t>(0, std::min(first + count, m_stripe[1]) - begin);
        first = begin;
    }
    SShearingGeometry m_geometry;
    static constexpr uint32_t kAllLines = std::numeric_limits<uint32_t>::max();
    // First line, width and step of the band; the stripe of it being sheared.
    std::array<uint32_t, 3> m_band{0, kAllLines, kAllLines};
    std::array<int64_t, 2> m_stripe{0, kAllLines};
};

template <typename T> class TCShearWarpEvaluationBase : public TCImageToolBaseTemplate<T> {
public:
    // Whether a sample reads the pixels next to its replicas.
    static constexpr bool kReadsNeighbours = false;
    TCShearWarpEvaluationBase(uint32_t bits, T threshold)
        : TCImageToolBaseTemplate<T>(bits), m_threshold(threshold) {}
    void Prepare(const SEvaluationView& view) { m_view = view; }
    void BeginSlice(void* /*intermediate*/) {}

protected:
    uint64_t Max() const { return this->GetMaxValue(); }
    T m_threshold;
    SEvaluationView m_view;
};

template <typename T> class TCShearingMaximumEval : public TCShearWarpEvaluationBase<T> {
public:
    using TCShearWarpEvaluationBase<T>::TCShearWarpEvaluationBase;
    void Apply(T v, T* /*in2*/, T* pixels, const SReplicaSite& site) {
        if (v < this->m_threshold)
            return;
        for (uint32_t j = 0; j < site.count; ++j) {
            T& pixel = pixels[site.index + j * site.stride];
            if (v > pixel)
                pixel = v;
        }
    }
    // A row of samples, each replicated k times side by side, into the first length pixels of lines
    // lines from pixels on, lineStride apart. The row is replicated first, so that the comparison runs
    // over plain lines; a sample below the threshold becomes 0, which never replaces a pixel. A row
    // lying plain in the source, with no threshold, is combined where it lies.
    void ApplyRun(const T* source, size_t sourceStride, size_t samples, uint32_t k, T* pixels, size_t length,
                  uint32_t lines, size_t lineStride) {
        const T* replicas = source;
        if (k > 1 || sourceStride != 1 || this->m_threshold > 0)
            replicas = Replicate(source, sourceStride, samples, k);
        for (uint32_t line = 0; line < lines; ++line, pixels += lineStride)
            for (size_t i = 0; i < length; ++i)
                pixels[i] = std::max(pixels[i], replicas[i]);
    }

private:
    const T* Replicate(const T* source, size_t sourceStride, size_t samples, uint32_t k) {
        m_run.resize(samples * k + kRunSlack);
        const T threshold = this->m_threshold;
        const auto below = [threshold](T v) { return v < threshold ? T(0) : v; };
        T* run = m_run.data();
        if (k == 1) {
            for (size_t i = 0; i < samples; ++i, source += sourceStride)
                run[i] = below(*source);
        } else if constexpr (sizeof(T) <= 4) {
            // Each sample's replicas as lanes of 64-bit words, the first word in place and any more
            // after it; the last word may reach into the next sample's place, which is written later.
            const uint64_t lanes = ~uint64_t(0) / std::numeric_limits<T>::max();
            const size_t bytes = k * sizeof(T);
            if (bytes <= sizeof(uint64_t)) {
                for (size_t i = 0; i < samples; ++i, run += k, source += sourceStride) {
                    const uint64_t pattern = uint64_t(below(*source)) * lanes;
                    std::memcpy(run, &pattern, sizeof(pattern));
                }
            } else {
                for (size_t i = 0; i < samples; ++i, run += k, source += sourceStride) {
                    const uint64_t pattern = uint64_t(below(*source)) * lanes;
                    for (size_t byte = 0; byte < bytes; byte += sizeof(pattern))
                        std::memcpy(reinterpret_cast<char*>(run) + byte, &pattern, sizeof(pattern));
                }
            }
        } else {
            for (size_t i = 0; i < samples; ++i, run += k, source += sourceStride)
                std::fill_n(run, k, below(*source));
        }
        return m_run.data();
    }
    // Room for the last sample's word reaching past its replicas.
    static constexpr size_t kRunSlack = sizeof(uint64_t) / sizeof(T) + 1;
    std::vector<T> m_run;
};

// Keeps two accumulator planes per intermediate image, under its address.
template <typename T> class TCShearWarpAccumulatingEval : public TCShearWarpEvaluationBase<T> {
public:
    using TCShearWarpEvaluationBase<T>::TCShearWarpEvaluationBase;
    void BeginSlice(void* intermediate) {
        if (!m_list)
            m_list = std::make_unique<CTempImageList>(this->m_view.planeSize);
        m_planes = m_list->FindOrCreate(reinterpret_cast<uintptr_t>(intermediate));
    }
    void ReleaseAccumulators() {
        m_list.reset();
        m_planes = nullptr;
    }

protected:
    std::unique_ptr<CTempImageList> m_list;
    CTempImages* m_planes = nullptr;
};

// Counts the samples at or above the threshold in the first plane and sums them (12 fractional bits)
// in the second.
template <typename T> class TCShearingAverageEval : public TCShearWarpAccumulatingEval<T> {
public:
    using TCShearWarpAccumulatingEval<T>::TCShearWarpAccumulatingEval;
    void Apply(T v, T* /*in2*/, T* pixels, const SReplicaSite& site) {
        if (v < this->m_threshold || !this->m_planes)
            return;
        uint64_t* counts = this->m_planes->GetFirstPlane();
        uint64_t* sums = this->m_planes->GetSecondPlane();
        for (uint32_t j = 0; j < site.count; ++j) {
            const size_t i = site.index + j * site.stride;
            sums[i] += uint64_t(v) << 12;
            pixels[i] = T((sums[i] / ++counts[i]) >> 12);
        }
    }
};

// Keeps the brightest value per pixel in the second plane and writes the height of its sample.
template <typename T> class TCShearingTopoEval : public TCShearWarpAccumulatingEval<T> {
public:
    using TCShearWarpAccumulatingEval<T>::TCShearWarpAccumulatingEval;
    void Prepare(const SEvaluationView& view) {
        TCShearWarpAccumulatingEval<T>::Prepare(view);
        m_scale = view.depthCount > 1 ? uint64_t(double(this->Max()) / (view.depthCount - 1) * 4096.0) : 0;
    }
    void Apply(T v, T* /*in2*/, T* pixels, const SReplicaSite& site) {
        if (v <= this->m_threshold || !this->m_planes)
            return;
        uint64_t* brightest = this->m_planes->GetSecondPlane();
        const uint64_t height = this->m_view.depthCount - 1 - site.z;
        const T value = T(std::min(this->Max(), (height * m_scale + 2048) >> 12));
        for (uint32_t j = 0; j < site.count; ++j) {
            const size_t i = site.index + j * site.stride;
            if (v > brightest[i]) {
                brightest[i] = v;
                pixels[i] = value;
            }
        }
    }

private:
    uint64_t m_scale = 0;
};

// Back-to-front compositing: each sample lets p(v) of what lies behind it through and adds v · e(v),
// both with 8 fractional bits and tabulated for samples of up to 16 bits.
template <typename T> class TCShearingTransparentEval : public TCShearWarpEvaluationBase<T> {
public:
    TCShearingTransparentEval(uint32_t bits, T threshold, double factor)
        : TCShearWarpEvaluationBase<T>(bits, threshold), m_factor(factor) {}
    void Prepare(const SEvaluationView& view) {
        TCShearWarpEvaluationBase<T>::Prepare(view);
        const double q = 1.0 - (1.0 - view.rayLength) * 0.5;
        m_exponent = q != 0.0 ? 1.0 / q : 0.0;
        m_table.clear();
        if (sizeof(T) <= 2)
            for (uint64_t x = 0; x <= this->Max(); ++x)
                m_table.push_back(Weights(T(x)));
    }
    void Apply(T v, T* /*in2*/, T* pixels, const SReplicaSite& site) {
        if (v < this->m_threshold)
            return;
        const std::array<uint64_t, 2> w = m_table.empty() ? Weights(v) : m_table[v];
        for (uint32_t j = 0; j < site.count; ++j) {
            T& pixel = pixels[site.index + j * site.stride];
            pixel = T(std::min(this->Max(), (uint64_t(pixel) * w[0] + 128 + w[1]) >> 8));
        }
    }

private:
    std::array<uint64_t, 2> Weights(T x) const {
        const double max = double(this->Max());
        const double p = std::pow(m_factor * (1.0 - double(x) / (max + 1.0)), m_exponent);
        const double e = std::exp((1.0 - this->m_view.rayLength) * (max - double(x)) / max);
        return {uint64_t(256.0 * p), uint64_t(256.0 * double(x) * e)};
    }
    double m_factor;
    double m_exponent = 1.0;
    std::vector<std::array<uint64_t, 2>> m_table;
};

// First pass of the shaded projection: the intermediate image holds the light still travelling along
// each ray; every sample absorbs its share and the second input (the illumination volume) receives
// the light that reached the sample times the sample over max + 1.
template <typename T> class TCShearingSFP_IlumEval : public TCShearWarpEvaluationBase<T> {
public:
    static constexpr bool kReadsNeighbours = true;
    TCShearingSFP_IlumEval(uint32_t bits, T threshold, double lightFactor, double backgroundLight)
        : TCShearWarpEvaluationBase<T>(bits, threshold), m_light(uint64_t(256.0 * lightFactor)),
          m_ambient(backgroundLight <= 1.0 ? uint64_t(double(MaxValueOfBits(bits)) * backgroundLight) : 0) {}
    void Apply(T v, T* in2, T* pixels, const SReplicaSite& site) {
        const uint64_t vt = v >= this->m_threshold ? v : 0;
        const uint32_t bits = this->GetBitsPerSample();
        const uint64_t attenuation = (m_light * (vt << 8)) >> 8;
        const uint64_t transmission = (this->Max() + 1) * 256 - attenuation;
        T* first = pixels + site.index;
        // Neighbours are read only inside the intermediate image.
        uint64_t light = site.along > 0 ? *(first - site.stride) : 0;
        for (uint32_t j = 0; j < site.count; ++j) {
            T& pixel = first[j * site.stride];
            light = std::max<uint64_t>(light, pixel);
            pixel = T(std::min(this->Max(), MulShift(transmission, pixel, bits + 8)));
        }
        if (site.along + site.count < site.alongCount)
            light = std::max<uint64_t>(light, first[site.count * site.stride]);
        light = std::max(light, m_ambient);
        if (in2)
            *in2 = T(MulShift(light, vt << 8, bits + 8) & this->Max());
    }

private:
    uint64_t m_light;
    uint64_t m_ambient;
};

// Second pass: the first input is the illumination volume, the second the source; each sample emits
// its light while the samples in front absorb.
template <typename T> class TCShearingSFP_ObservEval : public TCShearWarpEvaluationBase<T> {
public:
    TCShearingSFP_ObservEval(uint32_t bits, T threshold, double radiationFactor)
        : TCShearWarpEvaluationBase<T>(bits, threshold), m_radiation(uint64_t(256.0 * radiationFactor)) {}
    void Apply(T v, T* in2, T* pixels, const SReplicaSite& site) {
        const uint64_t source = in2 ? *in2 : 0;
        const uint64_t vt = source >= this->m_threshold ? source : 0;
        const uint64_t emission = uint64_t(v) << 8;
        const uint64_t transmission =
            (this->Max() + 1) * 256 - std::min((this->Max() + 1) * 256, m_radiation * vt);
        for (uint32_t j = 0; j < site.count; ++j) {
            T& pixel = pixels[site.index + j * site.stride];
            pixel = T(std::min(this->Max(),
                               (MulShift(pixel, transmission, this->GetBitsPerSample()) + emission) >> 8));
        }
    }

private:
    uint64_t m_radiation;
};

// Places each slice by the shear and hands its samples to the evaluator; slices are clipped to the
// intermediate image, so nothing is written outside it.
template <typename T, typename Eval> class TCShearing : public CShearing, public TCImageToolBaseTemplate<T> {
public:
    template <typename... Args>
    explicit TCShearing(uint32_t bits, Args... args)
        : TCImageToolBaseTemplate<T>(bits), m_eval(bits, args...) {}

    bool ShearSlice(const void* in1, void* intermediate, uint32_t k, void* in2) override;
    uint32_t GetBandLines() const override;
    Eval& GetEvaluator() { return m_eval; }

protected:
    void OnGeometryChanged() override;

private:
    // One axis of a slice: its source axis and clipped range, where it starts in the intermediate
    // image, its upsampling, and the intermediate axis's count and stride.
    struct SSliceAxis {
        SAxisRange source;
        int64_t begin = 0;
        int64_t end = 0;
        int64_t destination = 0;
        uint32_t factor = 1;
        int64_t count = 0;
        size_t stride = 0;
    };
    // No pixel takes two samples of one slice and the evaluator does not depend on their order, so the
    // slice goes in runs along the intermediate image's lines (along, whose pixels lie side by side):
    // whole lines where that axis steps through the source more finely, else a few samples taken down
    // all lines together, so that every read follows on from the one before. The replicas of a sample
    // lie along the line, or, with replicas > 1, in that many lines one after the other across.
    bool ShearInRuns(const T* source, T* pixels, const SSliceAxis& along, const SSliceAxis& across,
                     uint32_t replicas);
    // The slice's samples from (us, vs) to (ue, ve), the first at (px, py), within the current stripe.
    void ShearStripe(const T* source, T* second, T* pixels, uint32_t k, int64_t us, int64_t ue, int64_t vs,
                     int64_t ve, int64_t px, int64_t py);
    static constexpr int64_t kColumnsPerRun = 16;
    Eval m_eval;
    uint32_t m_fu = 1;
    uint32_t m_fv = 1;
    uint32_t m_replicas = 1;
    bool m_alongU = false;
    // Where the object's third axis stands among (b, c, a): 1 column, 2 row, 3 slice.
    int m_depthPosition = 3;
};

template <typename T, typename Eval> void TCShearing<T, Eval>::OnGeometryChanged() {
    const SShearingGeometry& g = m_geometry;
    m_fu = g.width ? std::max<uint32_t>(1, g.u.count / g.width) : 1;
    m_fv = g.height ? std::max<uint32_t>(1, g.v.count / g.height) : 1;
    m_alongU = m_fu > 1 && m_fv == 1;
    m_replicas = m_alongU ? m_fu : m_fv;
    m_depthPosition = g.geometry.GetAxisPositions()[2];
    SEvaluationView view;
    view.rayLength = g.geometry.GetRayLength();
    view.depthCount = std::max<uint32_t>(1, g.input[size_t(m_depthPosition - 1)].count);
    view.planeSize = uint64_t(g.u.count) * g.v.count;
    m_eval.Prepare(view);
}

template <typename T, typename Eval> uint32_t TCShearing<T, Eval>::GetBandLines() const {
    const bool outerIsV = m_geometry.u.stride <= m_geometry.v.stride;
    if (Eval::kReadsNeighbours && m_alongU != outerIsV)
        return 0;
    return outerIsV ? m_geometry.v.count : m_geometry.u.count;
}

template <typename T, typename Eval>
bool TCShearing<T, Eval>::ShearSlice(const void* in1, void* intermediate, uint32_t k, void* in2) {
    const SShearingGeometry& g = m_geometry;
    const int64_t nb = g.input[0].count, nc = g.input[1].count, na = g.input[2].count;
    const int64_t width = g.width, height = g.height;
    const double t = double(int64_t(k) - na / 2) + 0.5;
    const std::array<double, 2> offset = g.geometry.GetShearOffsets(t);
    // The slice's centre goes to the intermediate image's centre, (size - 1) / 2, where the warp takes
    // the volume's centre from: sizes of other parity would move the picture by a pixel.
    const double x0 = double(width - nb) * 0.5 + offset[0];
    const double y0 = double(height - nc) * 0.5 + offset[1];
    int64_t ix = RoundAway(x0), iy = RoundAway(y0);
    const double fx = x0 - double(ix), fy = y0 - double(iy);
    int64_t us = 0, vs = 0;
    if (ix < 0) {
        us = -ix;
        ix = 0;
    }
    if (iy < 0) {
        vs = -iy;
        iy = 0;
    }
    int64_t ue = nb, ve = nc;
    if (nb - us + ix > width)
        ue = width - ix + us;
    if (nc - vs + iy > height)
        ve = height - iy + vs;
    int64_t px = std::max<int64_t>(0, RoundAway((double(ix) + fx) * m_fu));
    int64_t py = std::max<int64_t>(0, RoundAway((double(iy) + fy) * m_fv));
    const int64_t nu = g.u.count, nv = g.v.count;
    if (px >= nu || py >= nv)
        return true;
    ue = std::min(ue, us + (nu - px + m_fu - 1) / m_fu);
    ve = std::min(ve, vs + (nv - py + m_fv - 1) / m_fv);
    m_eval.BeginSlice(intermediate);
    const bool outerIsV = g.u.stride <= g.v.stride;
    const int64_t lines = outerIsV ? nv : nu;
    for (int64_t first = m_band[0]; first < lines; first += m_band[2]) {
        m_stripe = {first, first + int64_t(m_band[1])};
        int64_t u0 = us, u1 = ue, v0 = vs, v1 = ve, u = px, v = py;
        if (outerIsV ? ClipToStripe(v0, v1, v, m_fv) : ClipToStripe(u0, u1, u, m_fu))
            ShearStripe(static_cast<const T*>(in1), static_cast<T*>(in2), static_cast<T*>(intermediate), k,
                        u0, u1, v0, v1, u, v);
    }
    return true;
}

template <typename T, typename Eval>
void TCShearing<T, Eval>::ShearStripe(const T* source, T* second, T* pixels, uint32_t k, int64_t us,
                                      int64_t ue, int64_t vs, int64_t ve, int64_t px, int64_t py) {
    const SShearingGeometry& g = m_geometry;
    const int64_t nu = g.u.count, nv = g.v.count;
    const bool outerIsV = g.u.stride <= g.v.stride;
    if constexpr (requires { &Eval::ApplyRun; }) {
        if (ue > us && ve > vs) {
            const SSliceAxis u{g.input[0], us, ue, px, m_fu, nu, g.u.stride};
            const SSliceAxis v{g.input[1], vs, ve, py, m_fv, nv, g.v.stride};
            if (g.u.stride == 1 || g.v.stride == 1) {
                const bool lineAlongU = g.u.stride == 1;
                const SSliceAxis& along = lineAlongU ? u : v;
                const SSliceAxis& across = lineAlongU ? v : u;
                if (m_replicas == 1 || lineAlongU == m_alongU) {
                    ShearInRuns(source, pixels, along, across, 1);
                    return;
                }
                if (along.factor == 1) {
                    ShearInRuns(source, pixels, along, across, m_replicas);
                    return;
                }
            }
        }
    }
    SReplicaSite site;
    site.stride = m_alongU ? g.u.stride : g.v.stride;
    site.alongCount = uint32_t(m_alongU ? nu : nv);
    const auto apply = [&](int64_t u, int64_t v) {
        const int64_t du = px + (u - us) * m_fu, dv = py + (v - vs) * m_fv;
        site.z = m_depthPosition == 1 ? uint32_t(u) : m_depthPosition == 2 ? uint32_t(v) : k;
        site.index = size_t(du) * g.u.stride + size_t(dv) * g.v.stride;
        int64_t along = m_alongU ? du : dv;
        int64_t count = std::min<int64_t>(m_replicas, int64_t(site.alongCount) - along);
        // Replicas across the outer axis's lines: only those in the stripe.
        if (m_alongU != outerIsV) {
            const int64_t first = along;
            ClipLinesToStripe(along, count);
            site.index += size_t(along - first) * site.stride;
        }
        site.along = uint32_t(along);
        site.count = uint32_t(count);
        const size_t in1Offset = size_t(u) * g.input[0].stride + size_t(v) * g.input[1].stride;
        T* in2Sample =
            second ? second + size_t(u) * g.second[0].stride + size_t(v) * g.second[1].stride : nullptr;
        m_eval.Apply(source[in1Offset], in2Sample, pixels, site);
    };
    // A sample writes only its own pixels and reads only its neighbours along its replicas, which
    // either order reaches alike, so the walk follows the intermediate image's lines.
    if (g.u.stride <= g.v.stride) {
        for (int64_t v = vs; v < ve; ++v)
            for (int64_t u = us; u < ue; ++u)
                apply(u, v);
    } else {
        for (int64_t u = us; u < ue; ++u)
            for (int64_t v = vs; v < ve; ++v)
                apply(u, v);
    }
}

template <typename T, typename Eval>
bool TCShearing<T, Eval>::ShearInRuns(const T* source, T* pixels, const SSliceAxis& along,
                                      const SSliceAxis& across, uint32_t replicas) {
    const int64_t run =
        along.source.stride <= across.source.stride ? along.end - along.begin : kColumnsPerRun;
    for (int64_t a0 = along.begin; a0 < along.end; a0 += run) {
        const int64_t samples = std::min(run, along.end - a0);
        const int64_t first = along.destination + (a0 - along.begin) * along.factor;
        const size_t length = size_t(std::min<int64_t>(samples * along.factor, along.count - first));
        for (int64_t c = across.begin; c < across.end; ++c) {
            int64_t line = across.destination + (c - across.begin) * across.factor;
            int64_t lines = std::min<int64_t>(replicas, across.count - line);
            ClipLinesToStripe(line, lines);
            m_eval.ApplyRun(source + size_t(a0) * along.source.stride + size_t(c) * across.source.stride,
                            along.source.stride, size_t(samples), along.factor,
                            pixels + size_t(line) * across.stride + size_t(first), length, uint32_t(lines),
                            across.stride);
        }
    }
    return true;
}

// Makes the kernel of a method for one sample type, the threshold brought to that type.
class CShearingFactory {
public:
    virtual ~CShearingFactory() = default;
    virtual std::unique_ptr<CShearing> CreateShearing(int32_t method) const = 0;

    int32_t m_threshold = 0;
    double m_transparentFactor = 0.0;
    double m_lightFactor = 0.0;
    double m_radiationFactor = 0.0;
    double m_backgroundLight = 0.0;
};

template <typename T> class TCShearingFactory : public CShearingFactory, public TCImageToolBaseTemplate<T> {
public:
    explicit TCShearingFactory(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    std::unique_ptr<CShearing> CreateShearing(int32_t method) const override;
    // A 12-bit threshold for 8-bit samples (truncated), as given for wider ones; one outside the
    // samples' range is the range's end.
    T KernelThreshold() const;
};

// Resamples the intermediate image into the output plane (nearest sample) and remembers the largest
// value it wrote.
class CWarping {
public:
    virtual ~CWarping() = default;
    void SetGeometry(const SWarpingGeometry& geometry) { m_geometry = geometry; }
    virtual bool Warp(const void* intermediate, void* target) = 0;
    uint64_t GetLargestWritten() const { return m_largest; }

protected:
    SWarpingGeometry m_geometry;
    uint64_t m_largest = 0;
};

template <typename T> class TCWarping : public CWarping, public TCImageToolBaseTemplate<T> {
public:
    explicit TCWarping(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool Warp(const void* intermediate, void* target) override;
};

// Stretches samples so that a found maximum becomes the type's maximum (12 fractional bits).
class CRescaler {
public:
    virtual ~CRescaler() = default;
    // Nothing changes for a maximum of 0.
    virtual void SetFactorFromMaximum(uint64_t found) = 0;
    virtual bool RescaleLine(void* data, uint32_t stride, uint64_t count) const = 0;
    uint64_t GetMultiplier() const { return m_multiplier; }

protected:
    double m_factor = 1.0;
    uint64_t m_multiplier = 4096;
};

template <typename T> class CRescaleTemplate : public CRescaler, public TCImageToolBaseTemplate<T> {
public:
    explicit CRescaleTemplate(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    void SetFactorFromMaximum(uint64_t found) override;
    bool RescaleLine(void* data, uint32_t stride, uint64_t count) const override;
};

// Writes trunc(maximum × fraction) into every sample.
class CSetImageAlgo {
public:
    virtual ~CSetImageAlgo() = default;
    virtual void SetValue(double fraction) = 0;
    virtual bool Fill(void* data, uint32_t stride, uint64_t count) const = 0;

protected:
    uint32_t m_value = 0;
};

template <typename T> class CSetImageTemplate : public CSetImageAlgo, public TCImageToolBaseTemplate<T> {
public:
    explicit CSetImageTemplate(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    void SetValue(double fraction) override { m_value = uint32_t(double(this->GetMaxValue()) * fraction); }
    bool Fill(void* data, uint32_t stride, uint64_t count) const override {
        T* sample = static_cast<T*>(data);
        if (stride == 1)
            std::fill(sample, sample + count, T(m_value));
        else
            for (uint64_t i = 0; i < count; ++i)
                sample[i * stride] = T(m_value);
        return true;
    }
};

extern template class TCShearingFactory<uint8_t>;
extern template class TCShearingFactory<uint16_t>;
extern template class TCShearingFactory<uint32_t>;
extern template class TCWarping<uint8_t>;
extern template class TCWarping<uint16_t>;
extern template class TCWarping<uint32_t>;
extern template class CRescaleTemplate<uint8_t>;
extern template class CRescaleTemplate<uint16_t>;
extern template class CRescaleTemplate<uint32_t>;
