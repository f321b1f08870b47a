// The colour-coded extended-depth-of-field projection: per ray the brightest sample (maximum pass) and
// its depth (topography pass); the depth picks a colour of the LUT, the brightness scales it.

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"
#include "numerics/ParallelProjection.h"
#include "numerics/ToolTargetImage.h"
#include "numerics/imagecore/HCCDOFProjectionTool.h"
#include "platform/classlib/CObject.h"

#include <algorithm>

namespace {

// Writes the colour of each pixel from its height and intensity.
class CAlgorithmHCCDOFLUTConvert {
public:
    // ConvertAt is virtual so that the projector can pick the sample type once per run and then
    // call one interface for each row.
    virtual ~CAlgorithmHCCDOFLUTConvert() = default;
    // Count pixels from the start index of each plane, each stepped by its own stride (colour samples
    // are 3 bytes).
    virtual bool ConvertAt(const uint8_t* intensity, const uint8_t* height, uint8_t* colour, uint64_t start,
                           uint64_t count) const = 0;

    // Strides count pixels, not bytes, and 1 means neighbouring pixels; Colorize refills all three
    // from the image axes before it converts its first row.
    uint32_t m_intensityStride = 1;
    uint32_t m_heightStride = 1;
    uint32_t m_colourStride = 1;
    // One blue, green, red triple per value of the sample depth, the first for the top plane.
    const std::vector<std::array<uint8_t, 3>>* m_table = nullptr;
};

// T is the type of the intensity and height samples and must match the width in which the
// projector steps through its grey images, one byte up to 8 bits and two bytes above that.
template <typename T>
class TCAlgorithmHCCDOFLUTConvert : public CAlgorithmHCCDOFLUTConvert, public TCImageToolBaseTemplate<T> {
public:
    explicit TCAlgorithmHCCDOFLUTConvert(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool ConvertAt(const uint8_t* intensity, const uint8_t* height, uint8_t* colour, uint64_t start,
                   uint64_t count) const override {
        // The grey pointers advance in units of T, while the colour pointer advances in bytes and
        // therefore needs the factor 3.
        return ConvertLine(reinterpret_cast<const T*>(intensity) + start * m_intensityStride,
                           reinterpret_cast<const T*>(height) + start * m_heightStride,
                           colour + start * m_colourStride * 3, count);
    }
    bool ConvertLine(const T* intensity, const T* height, uint8_t* colour, uint64_t count) const {
        const uint64_t max = this->GetMaxValue();
        // The table must hold exactly one entry per possible sample value, for example 256 for 8
        // bits, or the index max - h below could leave it.
        if (!m_table || m_table->size() != max + 1)
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            // A 12-bit sample sits in 16 bits and can exceed 4095; limiting it to max keeps max -
            // h from wrapping below zero.
            const uint64_t h = std::min<uint64_t>(height[i * m_heightStride], max);
            const std::array<uint8_t, 3>& entry = (*m_table)[max - h];
            // With 8 bits, height 55 selects entry 200 and intensity 51 gives a factor of 0.2, so
            // a table byte of 203 becomes 40, the fraction being cut off.
            const double f = double(intensity[i * m_intensityStride]) / double(max);
            uint8_t* pixel = colour + i * m_colourStride * 3;
            for (size_t b = 0; b < 3; ++b)
                pixel[b] = uint8_t(double(entry[b]) * f);
        }
        return true;
    }
};

// Runs the base projection twice on grey scratch images and merges both into the colour target.
// ProcessImage sets up the images, table and converter; ProjectPositions adds the grey images to
// the outputs, and ProjectView relies on that order: colour 0, intensity 1, height 2.
class CHCCDOFProjector final : public CParallelProjector {
public:
    explicit CHCCDOFProjector(CNDILToolCPHCCDOF& tool) : CParallelProjector(tool), m_hccdof(tool) {}

protected:
    bool ProcessImage(CIToolCtrl_Progress* progress) override;
    bool ProjectPositions(SProjectionPlaneSet planes, int32_t frame, CIToolCtrl_Progress* progress) override;
    bool ProjectView(bool leftEye, SProjectionPlaneSet planes, CIToolCtrl_Progress* progress) override;
    bool GetStereoChannel(int32_t& channel) const override {
        channel = m_hccdof.GetColorCoding().channel;
        return true;
    }
    // The size of one agrees with GetStereoChannel, which names the single channel taken from the
    // colour coding.
    void AdjustChannelDimension(CNDDimensionSingle& dimension) const override { dimension.SetSize(1); }

private:
    bool LoadTable();
    bool Colorize(const SProjectionPlaneSet& planes);

    // Held by reference, so the tool has to outlive the projector.
    CNDILToolCPHCCDOF& m_hccdof;
    std::unique_ptr<CNDMultiDimImage> m_intensity;
    std::unique_ptr<CNDMultiDimImage> m_height;
    std::unique_ptr<CAlgorithmHCCDOFLUTConvert> m_converter;
    // The converter points at this vector, so its address and size must stay put while a run is
    // going on.
    std::vector<std::array<uint8_t, 3>> m_table;
};

bool CHCCDOFProjector::LoadTable() {
    CNDLUTDescription lut = m_hccdof.GetColorCoding().lut;
    // The slices run the other way too: the first colour stays with the plane composited first.
    if (m_settings.GetDepthFactor() < 0.0)
        lut.SetName(lut.IsInverted() ? lut.GetName() : lut.GetName() + L",Inverted");
    CDBLookUpTables* database = CDBLookUpTables::GetInstance();
    // One entry per sample value, at most 65536 because ProcessImage turns away deeper sources
    // before it calls here.
    const int32_t entries = int32_t(MaxValueOfBits(uint32_t(m_sourceBits))) + 1;
    CNDLookUpTable* table = database ? database->AddLUTReference(lut, entries, false) : nullptr;
    if (!table)
        return false;
    m_table.assign(size_t(entries), {});
    // A table of another length, or one entry that cannot be read, makes the whole load fail
    // instead of leaving black gaps in the colours.
    bool complete = table->GetEntryCount() == uint32_t(entries);
    for (int32_t i = 0; i < entries && complete; ++i) {
        BYTE r = 0, g = 0, b = 0;
        complete = table->GetEntryRGB(uint32_t(i), r, g, b);
        // Stored as blue, green, red, since ConvertLine copies the bytes into the pixel in this
        // order.
        m_table[size_t(i)] = {b, g, r};
    }
    // The reference is handed back on success and on failure alike; the colours live on in
    // m_table.
    database->ReleaseLUTReference(table);
    return complete;
}

bool CHCCDOFProjector::ProcessImage(CIToolCtrl_Progress* progress) {
    // A table of 2^bits entries is kept only up to 16 bits.
    if (m_sourceBits > 16 || !m_target)
        return false;
    // This has to come before ReplaceTarget, because m_target is still the grey image whose
    // description the intensity image copies.
    m_intensity = CreateToolTargetImage(m_target->GetDescription(), m_sourceBits);
    std::unique_ptr<CNDMultiDimImage> colour = m_tool.CreateTargetImage(8, CNDILToolCP::kColourKind);
    if (!m_intensity || !colour || !LoadTable())
        return false;
    // The sample type chosen here has to follow the same 8-bit limit as the byte width in
    // Colorize.
    if (m_sourceBits <= 8)
        m_converter = std::make_unique<TCAlgorithmHCCDOFLUTConvert<uint8_t>>(uint32_t(m_sourceBits));
    else
        m_converter = std::make_unique<TCAlgorithmHCCDOFLUTConvert<uint16_t>>(uint32_t(m_sourceBits));
    m_converter->m_table = &m_table;
    // The grey target of the run takes the heights; the colour image goes to the target collection.
    m_height = ReplaceTarget(std::move(colour));
    // ConvertLine counts heights from the maximum of the sample depth and divides intensities by
    // it, so the base class gets its rescale flag cleared before it starts.
    m_rescaleToMaximum = false;
    // The result is kept rather than returned at once, so that the converter and both grey images
    // are released after a failed run too.
    const bool result = CParallelProjector::ProcessImage(progress);
    m_converter.reset();
    m_intensity.reset();
    m_height.reset();
    return result;
}

bool CHCCDOFProjector::ProjectPositions(SProjectionPlaneSet planes, int32_t frame,
                                        CIToolCtrl_Progress* progress) {
    // Intensity goes in before height, behind the colour output already in the list; ProjectView
    // and Colorize find them by these positions. The set was passed by value, so the caller's list
    // does not grow.
    planes.outputs.push_back({m_intensity.get(), 0, nullptr});
    planes.outputs.push_back({m_height.get(), 0, nullptr});
    return CParallelProjector::ProjectPositions(std::move(planes), frame, progress);
}

bool CHCCDOFProjector::ProjectView(bool leftEye, SProjectionPlaneSet planes, CIToolCtrl_Progress* progress) {
    // The two passes and Colorize index outputs 0 to 2, so a shorter list is refused before
    // anything is projected.
    if (planes.outputs.size() < 3)
        return false;
    Show(progress, L"Coloring");
    for (const int32_t method :
         {CNDILToolCPParallelProjection::kMaximum, CNDILToolCPParallelProjection::kTopography}) {
        // The base class reads the method from this member, so it must be set before each pass.
        m_method = method;
        SProjectionPlaneSet pass = planes;
        // Each pass sees a single output, the intensity image for the maximum and the height image
        // for the topography, so neither writes into the colour image.
        pass.outputs = {planes.outputs[method == CNDILToolCPParallelProjection::kMaximum ? 1 : 2]};
        // Two passes at 0.45 make 0.9 of the progress; the remainder is closed by Complete after
        // the colouring.
        if (!CParallelProjector::ProjectView(leftEye, pass, SubProgress(progress, 0.45)))
            return false;
    }
    const bool result = Colorize(planes);
    if (progress)
        progress->Complete();
    return result;
}

bool CHCCDOFProjector::Colorize(const SProjectionPlaneSet& planes) {
    const SProjectionPlane& colour = planes.outputs[0];
    const SProjectionPlane& intensity = planes.outputs[1];
    const SProjectionPlane& height = planes.outputs[2];
    if (!planes.HasData() || !m_converter)
        return false;
    // Each image is asked for its own strides, since colour and grey images need not be laid out
    // alike. The colour image's counts set the extent for all three.
    const SAxisRange x = AxisOf(colour.image, m_kinds[0]), y = AxisOf(colour.image, m_kinds[1]);
    const SAxisRange ix = AxisOf(intensity.image, m_kinds[0]), iy = AxisOf(intensity.image, m_kinds[1]);
    const SAxisRange hy = AxisOf(height.image, m_kinds[1]);
    m_converter->m_colourStride = x.stride;
    m_converter->m_intensityStride = ix.stride;
    m_converter->m_heightStride = AxisOf(height.image, m_kinds[0]).stride;
    const uint32_t bytes = m_sourceBits <= 8 ? 1 : 2;
    // An abort request ends the loop between rows and the method still answers true, with the
    // later rows left uncoloured.
    for (uint32_t row = 0; row < y.count && !m_tool.IsAbortRequested(); ++row)
        if (!m_converter->ConvertAt(intensity.Data() + uint64_t(row) * iy.stride * bytes,
                                    height.Data() + uint64_t(row) * hy.stride * bytes,
                                    colour.Data() + uint64_t(row) * y.stride * 3, 0, x.count))
            return false;
    return true;
}

// Hands a new tool to the caller, who takes over its ownership.
CObject* CreateHCCDOF() {
    return new TCParallelProjectionTool<CNDILToolCPHCCDOF, CHCCDOFProjector>;
}

// The size and the creator must name the same tool type; changing one means changing the other.
const CRuntimeClass kHCCDOFClass{
    CNDILToolCPHCCDOF::kClassName,
    int32_t(sizeof(TCParallelProjectionTool<CNDILToolCPHCCDOF, CHCCDOFProjector>)), kNoArchiveSchema,
    &CreateHCCDOF, nullptr};
// Defined after the class record it refers to, as objects within one source file are initialised
// in the order of their definition.
const CRuntimeClassRegistration kHCCDOFRegistration(kHCCDOFClass);

} // namespace
