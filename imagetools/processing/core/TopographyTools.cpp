/*
 * Projects stacks to height maps. Run takes the source images one by one, makes a target without
 * the projected axis and calls Process, which works on whatever images the two analysers currently
 * hold. Process creates the algorithm for the method and bit depth, passes it threshold, direction
 * and axis layout through Init, then steps through the remaining dimensions and has it fill one
 * target plane from each sub-volume. The algorithms inherit geometry and threshold handling from a
 * common base and clear their per-pixel buffers at the start of each sub-volume.
 */
#include "imagetools/processing/core/TopographyTools.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace KetraVessamo;

using TopoAxes = std::array<std::pair<uint32_t, uint32_t>, 3>;

// The height of every (x, y) of one sub-volume.
class CSubVolumTopoAlgo {
public:
    virtual ~CSubVolumTopoAlgo() = default;
    // Must run before Process. Each axis is a (stride, size) pair in samples, in the order x, y,
    // projected axis; the target's third pair is not used.
    void Init(int32_t threshold, bool upward, const TopoAxes& source, const TopoAxes& target) {
        m_threshold = threshold;
        m_upward = upward;
        m_source = source;
        m_target = target;
        // The smaller size of the two images bounds x and y, so neither is indexed beyond its own
        // extent.
        m_nx = std::min(source[0].second, target[0].second);
        m_ny = std::min(source[1].second, target[1].second);
        m_nz = source[2].second;
        // Comes last because an override reads the members set above.
        Prepare();
    }
    virtual void Process(const void* source, void* target, CIToolCtrl_Progress* progress) = 0;

protected:
    virtual void Prepare() {}
    // Of 10 planes, plane 0 has height 0 when counting upward and 9 otherwise.
    uint32_t Height(uint32_t z) const { return m_upward ? z : m_nz - 1 - z; }
    // Each product is widened to 64 bits first, so offsets beyond 32 bits do not wrap.
    uint64_t SourceOffset(uint32_t x, uint32_t y, uint32_t z) const {
        return uint64_t(x) * m_source[0].first + uint64_t(y) * m_source[1].first +
               uint64_t(z) * m_source[2].first;
    }
    uint64_t TargetOffset(uint32_t x, uint32_t y) const {
        return uint64_t(x) * m_target[0].first + uint64_t(y) * m_target[1].first;
    }
    // Called once per plane, so a sub-volume's fractions add up to 1. Progress may be null.
    static void AddPlane(CIToolCtrl_Progress* progress, uint32_t planes) {
        if (progress)
            progress->AddFraction(1.0 / double(planes));
    }

    int32_t m_threshold = 0;
    bool m_upward = false;
    TopoAxes m_source{};
    TopoAxes m_target{};
    uint32_t m_nx = 0, m_ny = 0, m_nz = 0;
};

namespace {

// T is the sample type of both source and target, so the height written has the same width as the
// samples read.
template <typename T>
class TCSubVolumTopoAlgo : public CSubVolumTopoAlgo, protected TCImageToolBaseTemplate<T> {
public:
    explicit TCSubVolumTopoAlgo(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}

protected:
    // The threshold is given on a 12-bit scale; 8-bit samples scale it by 255/4096.
    void Prepare() override {
        // A threshold of 120 becomes 7 for 8-bit samples, the fraction being cut off, so samples
        // from 8 upward count. Deeper samples are compared with the number as given, and there a
        // negative threshold acts as 0.
        m_workingThreshold = this->GetBitsPerSample() <= 8 ? uint32_t(double(m_threshold) * 0.062255859375)
                                                           : uint32_t(std::max(m_threshold, 0));
    }
    T Weight(const T* source, uint32_t x, uint32_t y, uint32_t z) const {
        const T value = source[SourceOffset(x, y, z)];
        // The comparison is strict: a sample equal to the threshold weighs nothing.
        return value > m_workingThreshold ? value : T(0);
    }

    uint32_t m_workingThreshold = 0;
};

// Goes through the stack once, plane by plane, remembering the highest sample of each pixel and
// overwriting the pixel's height whenever a later plane beats it.
template <typename T> class TCSubVolumTopoAlgoMaximum : public TCSubVolumTopoAlgo<T> {
public:
    using TCSubVolumTopoAlgo<T>::TCSubVolumTopoAlgo;

    void Process(const void* sourceData, void* targetData, CIToolCtrl_Progress* progress) override {
        const T* source = static_cast<const T*>(sourceData);
        T* target = static_cast<T*>(targetData);
        const uint32_t nx = this->m_nx, ny = this->m_ny, nz = this->m_nz;
        // One object serves all sub-volumes of an image, so the maxima of the previous one must be
        // cleared.
        m_maximum.assign(size_t(nx) * ny, T(0));
        const uint64_t maxValue = this->GetMaxValue();
        // A single plane has no height range: its height is 0.
        const uint64_t scale = nz > 1 ? uint64_t(4096.0 * double(maxValue) / double(nz - 1)) : 0;
        const uint64_t sx = this->m_source[0].first, tx = this->m_target[0].first;
        for (uint32_t z = 0; z < nz; ++z) {
            // Fixed point with 12 fractional bits; adding 2048 rounds to nearest. With 5 planes
            // and a largest value of 255 the scale is 261120, so height 2 gives 522240, plus 2048
            // is 524288, shifted down 128. The cap applies before the value is narrowed to T.
            const uint64_t height = uint64_t(this->Height(z)) * scale;
            const T level = T(std::min((height + 2048) >> 12, maxValue));
            for (uint32_t y = 0; y < ny; ++y) {
                const T* from = source + this->SourceOffset(0, y, z);
                T* out = target + this->TargetOffset(0, y);
                T* maximum = m_maximum.data() + size_t(y) * nx;
                // Both calls give the same result; the constant steps let the compiler build a
                // contiguous version of the loop.
                if (sx == 1 && tx == 1)
                    RaiseRow(from, 1, out, 1, maximum, nx, level);
                else
                    RaiseRow(from, sx, out, tx, maximum, nx, level);
            }
            this->AddPlane(progress, nz);
        }
    }

private:
    // Where a sample above the threshold exceeds the maximum so far, it becomes the maximum and the
    // target gets the plane's level; written without branches, so that contiguous rows vectorise.
    void RaiseRow(const T* from, uint64_t sourceStep, T* out, uint64_t targetStep, T* maximum, uint32_t nx,
                  T level) const {
        // Clamped before narrowing. For 8-bit samples a setting of 5000 scales to 311, which would
        // wrap to 55; as 255 it lets no sample pass.
        const T threshold = T(std::min<uint64_t>(this->m_workingThreshold, std::numeric_limits<T>::max()));
        for (uint32_t x = 0; x < nx; ++x) {
            const T sample = from[x * sourceStep];
            const T value = sample > threshold ? sample : T(0);
            // Compared with a strict greater-than, so on a tie the plane met first keeps the
            // pixel, and a sample cut to 0 never wins. A pixel with no sample above the threshold
            // therefore keeps what the target held before.
            const T highest = maximum[x];
            // All ones where the value is higher.
            const T higher = T(T(0) - T(value > highest));
            maximum[x] = std::max(value, highest);
            T& height = out[x * targetStep];
            // The mask selects the new level where it is all ones and the old height where it is
            // 0.
            height = T((level & higher) | (height & T(~higher)));
        }
    }

    std::vector<T> m_maximum;
};

// Sums the weights and the height-times-weight products over all planes, then divides them pixel
// by pixel in a second pass. Unlike the maximum method, it writes every pixel within the common x
// and y range.
template <typename T> class TCSubVolumTopoAlgoCenterOfMass : public TCSubVolumTopoAlgo<T> {
public:
    using TCSubVolumTopoAlgo<T>::TCSubVolumTopoAlgo;

    void Process(const void* sourceData, void* targetData, CIToolCtrl_Progress* progress) override {
        const T* source = static_cast<const T*>(sourceData);
        T* target = static_cast<T*>(targetData);
        const uint32_t nx = this->m_nx, ny = this->m_ny, nz = this->m_nz;
        m_weight.assign(size_t(nx) * ny, 0.0f);
        m_weighted.assign(size_t(nx) * ny, 0.0f);
        for (uint32_t z = 0; z < nz; ++z) {
            // The plain plane index, unscaled; scaling to the sample range waits until the
            // division below.
            const float height = float(this->Height(z));
            for (size_t i = 0, y = 0; y < ny; ++y)
                for (uint32_t x = 0; x < nx; ++x, ++i) {
                    const float w = float(this->Weight(source, x, uint32_t(y), z));
                    m_weight[i] += w;
                    m_weighted[i] += height * w;
                }
            this->AddPlane(progress, nz);
        }
        for (size_t i = 0, y = 0; y < ny; ++y)
            for (uint32_t x = 0; x < nx; ++x, ++i) {
                // A pixel without any weight would divide 0 by 0; the floor of 1 makes it 0.
                // Weights are whole numbers, so a sum that is not 0 is at least 1 and is not
                // distorted.
                const double weight = m_weight[i] > 1.0f ? double(m_weight[i]) : 1.0;
                // Samples 50 at height 1 and 150 at height 3 give 500 / 200 = 2.5; with 4 planes
                // and a largest value of 255 that is 159.375, stored as 159.
                target[this->TargetOffset(x, uint32_t(y))] =
                    T(double(m_weighted[i]) / weight * double(this->GetMaxValue()) / double(nz));
            }
    }

private:
    std::vector<float> m_weight;
    std::vector<float> m_weighted;
};

// Picks the narrowest unsigned type that holds the bits, so 12 bits use uint16_t. Outside 1 to 32
// the result is null, and Process then leaves the target as it is.
template <template <typename> class Algo> std::unique_ptr<CSubVolumTopoAlgo> CreateForBits(int32_t bits) {
    if (bits < 1 || bits > 32)
        return nullptr;
    if (bits < 9)
        return std::make_unique<Algo<uint8_t>>(uint32_t(bits));
    if (bits < 17)
        return std::make_unique<Algo<uint16_t>>(uint32_t(bits));
    return std::make_unique<Algo<uint32_t>>(uint32_t(bits));
}

} // namespace

CNDILToolCPTopo::CNDILToolCPTopo() = default;
CNDILToolCPTopo::~CNDILToolCPTopo() = default;

bool CNDILToolCPTopo::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPTopo::CreateTargetDescription() const {
    const CNDImageDescription* source = m_sourceAnalyser.GetImageDescription();
    std::array<uint32_t, 3> spatial{};
    // The third entry of the spatial order is the axis that gets projected.
    if (!source || !m_sourceAnalyser.GetSpatialDOFOrder(spatial, 1))
        return nullptr;
    const uint32_t projected = spatial[2];
    std::unique_ptr<CNDImageDescription> target = source->CopyPart(0, false, GetDescriptionCopyFlags());
    const CNDDimensionSingle* channel = source->FindChannelDimension();
    const CNDDimensionSingle* axis = nullptr;
    for (int32_t i = 0; i < source->GetDimensionCount(); ++i) {
        const CNDDimensionSingle* dimension = source->GetDimension(i);
        const uint32_t kind = dimension->GetDegreeOfFreedom().GetKind();
        if (kind == projected)
            axis = dimension;
        // The channel is left out here and put back once two other dimensions are in place, so it
        // ends up third wherever the source has it: x, channel, y, z, t projected along z becomes
        // x, y, channel, t.
        if (kind == projected || kind == NDKind::Channel)
            continue;
        target->AddDimension(*dimension, 0);
        if (target->GetDimensionCount() == 2 && channel) {
            CNDDimensionSingle third(*channel);
            // A projected channel is kept as a dimension of size 1.
            if (projected == NDKind::Channel)
                third.SetSize(1);
            target->AddDimension(third, 0);
        }
    }
    if (!axis)
        return nullptr;
    target->GetSampleDescription().SetQuantityName(CNDDegreeOfFreedom(projected).GetCode());
    // With the axis's range on the samples, a pixel value reads as a position along that axis.
    target->GetSampleDescription().SetRange(axis->GetRange());
    return target;
}

// Each condition flips the answer, so two of them cancel. With the flag off, an ascending range
// alone gives true; an inverted stand in addition gives false.
bool CNDILToolCPTopo::CountsUpward() const {
    bool upward = m_invertHeight;
    const CNDImageDescription* source = m_sourceAnalyser.GetImageDescription();
    if (const CFilterSetting* stand = source ? source->GetFilterSetting() : nullptr) {
        const std::vector<CFilterSettingRecord> records = stand->FindRecords(L"CMicroscopeStandMicroscope");
        LONG inverted = 0;
        // A missing record, or one that cannot be read as a number, counts as a stand that is not
        // inverted.
        if (!records.empty() && records.front().m_Variant.GetLong(inverted) && inverted != 0)
            upward = !upward;
    }
    std::array<uint32_t, 3> spatial{};
    CNDDimensionSingle axis;
    // The strict comparison means that a range with equal ends does not flip the direction.
    if (m_sourceAnalyser.GetSpatialDOFOrder(spatial, 1) && m_sourceAnalyser.FindDimension(spatial[2], axis) &&
        axis.GetRange().GetMinimum().GetValue() < axis.GetRange().GetMaximum().GetValue())
        upward = !upward;
    return upward;
}

// Targets added before an abort or a failure stay in the collection. An abort ends the loop but
// still returns true.
bool CNDILToolCPTopo::Run(int32_t) {
    // A tool that is not ready has made nothing, which is no success.
    if (!CanExecute())
        return false;
    CNDImageCollection* targets = GetTarget();
    CNDImageCollection* source = GetSource();
    for (int32_t i = 0; i < source->GetCount() && !IsAborted(); ++i) {
        CNDAImage* image = source->GetAt(i);
        // Set before the target is made, because CreateTargetDescription reads this analyser.
        m_sourceAnalyser.SetImage(image ? image->AsMultiDimImage() : nullptr);
        m_bits = m_sourceAnalyser.GetImage() ? m_sourceAnalyser.GetImage()->GetBitsPerSample() : 0;
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_bits, kGreyKind);
        m_targetAnalyser.SetImage(target.get());
        if (!m_targetAnalyser.IsImageValid())
            return false;
        target->SetNameAndComment(image->GetName(), image->GetComment());
        // The unique_ptr gives the image up here, while the target analyser still refers to it for
        // Process.
        targets->Add(target.release());
        Process();
    }
    return true;
}

// Every early return leaves the target already added as it stands, and Run carries on with the
// next image.
void CNDILToolCPTopo::Process() {
    TopoAxes source{}, target{};
    if (IsAbortRequested() || !m_sourceAnalyser.IsImageValid() || !m_targetAnalyser.IsImageValid() ||
        !m_sourceAnalyser.GetXYZRanges(source, 3) || !m_targetAnalyser.GetXYZRanges(target, 2))
        return;
    // Created anew for each image, since the bit depth, and with it the sample type, may change.
    m_algorithm = m_method == kMaximumIntensity ? CreateForBits<TCSubVolumTopoAlgoMaximum>(m_bits)
                                                : CreateForBits<TCSubVolumTopoAlgoCenterOfMass>(m_bits);
    if (!m_algorithm)
        return;
    m_algorithm->Init(m_threshold, CountsUpward(), source, target);
    std::array<uint32_t, 3> spatial{};
    m_sourceAnalyser.GetSpatialDOFOrder(spatial, 3);
    CImageDimensionIterator positions;
    const int in = positions.AddImage(m_sourceAnalyser.GetImage());
    const int out = positions.AddImage(m_targetAnalyser.GetImage());
    // With the spatial axes excluded, the iterator steps through the others, such as channel and
    // time, and each position yields one source sub-volume and its target plane.
    for (uint32_t kind : spatial)
        positions.ExcludeDimension(kind, true);
    if (!positions.Start())
        return;
    CIToolCtrl_Progress* progress = GetProgressContext();
    // Positions share the progress equally: 3 channels at 4 times make 12 positions of 1/12 each.
    const double share = 1.0 / double(positions.GetPositionCount());
    do {
        // Both blocks are released at the end of the loop body, before Next moves to another
        // position.
        const VeskHeld<CVeskMemoryAccess> read(positions.GetCurrentBlock(in, VeskFlushNone));
        const VeskHeld<CVeskMemoryAccess> write(positions.GetCurrentBlock(out, VeskFlushSync));
        if (!read || !write)
            return;
        CIToolCtrl_Progress* sub = progress ? progress->CreateSubProgress(share, false) : nullptr;
        m_algorithm->Process(read->GetMemoryPtr(), write->GetMemoryPtr(), sub);
        if (sub)
            sub->Complete();
    } while (positions.Next());
}
