/*
 * Wraps the imaging tools so that each yields one small preview image. GetPreviewImage drives
 * every preview tool here: it checks the number of inputs, calls the virtual CreatePreviewImages
 * for a collection of results, and detaches the first image for the caller. The implementations
 * configure a tool, run it into a new target collection and take that collection over. Inputs are
 * borrowed, and the optional context is passed on to the tools that are run. The free projection
 * also uses the overlay's static method to colour its rendering.
 */
#include "imagetools/processing/PreviewTools.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/NDILToolCPSeparation.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "numerics/imagecore/HCCDOFProjectionTool.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <algorithm>
#include <atomic>

namespace {

// The preview tools' runs make a new target collection.
constexpr int32_t kNewTarget = 2;

// The cast leaves two owners of one object, so the first gives it up when the cast succeeds. When
// the object is of another type the cast gives null, and the first owner destroys it on return.
template <class Tool> std::unique_ptr<Tool> CreateByName(const char* className) {
    std::unique_ptr<CNDILToolCP> made = CNDILToolCP::Create(className);
    std::unique_ptr<Tool> tool(dynamic_cast<Tool*>(made.get()));
    if (tool)
        made.release();
    return tool;
}

CNDMultiDimImage* FirstImageOf(const CNDAImage* collection) {
    // The cast away from const is needed to call AsImageCollection; the collection is only read
    // here.
    CNDImageCollection* images =
        collection ? const_cast<CNDAImage*>(collection)->AsImageCollection() : nullptr;
    CNDAImage* first = images && images->GetCount() > 0 ? images->GetAt(0) : nullptr;
    return first ? first->AsMultiDimImage() : nullptr;
}

} // namespace

CNDILPreviewTool::~CNDILPreviewTool() {
    // The inputs belong to the callers, so they are detached before the collection itself is
    // destroyed.
    m_inputs.RemoveAll();
}

void CNDILPreviewTool::AddImage(CNDAImage* image) {
    // An invalid image is passed over silently; it shows up later as too few inputs in
    // GetPreviewImage.
    if (CLValidObject<0>::IsValidChecked(image))
        m_inputs.Add(image);
}

CNDMultiDimImage* CNDILPreviewTool::FirstInput() const {
    CNDAImage* first = m_inputs.GetCount() > 0 ? m_inputs.GetAt(0) : nullptr;
    CNDMultiDimImage* image = first ? first->AsMultiDimImage() : nullptr;
    return CImageAnalyser(image).IsImageValid() ? image : nullptr;
}

std::unique_ptr<CNDMultiDimImage> CNDILPreviewTool::GetPreviewImage() {
    if (m_inputs.GetCount() < m_minimumInputs)
        return nullptr;
    const OwnedImage result = CreatePreviewImages();
    CNDImageCollection* images = result ? result->AsImageCollection() : nullptr;
    if (!images || images->GetCount() == 0 || !images->GetAt(0) || !images->GetAt(0)->AsMultiDimImage())
        return nullptr;
    // The first image is detached so that it outlives the collection; any others are destroyed
    // with the result on return.
    std::unique_ptr<CNDMultiDimImage> first(images->GetAt(0)->AsMultiDimImage());
    images->RemoveAt(0);
    return first;
}

// Adds one entry per readable dimension, from the highest index down to 0. Channels are chosen by
// flags, other dimensions by first position, last position and step, all counted from 1.
void CNDILPreviewTool_Seperation::BuildSelection(const CNDMultiDimImage& image,
                                                 CITDimensionList& selection) const {
    const CImageAnalyser analyser(&image);
    for (int32_t index = analyser.GetDimensionCount() - 1; index >= 0; --index) {
        uint32_t kind = 0;
        std::pair<uint32_t, uint32_t> range;
        if (!analyser.GetDimensionDOF(index, kind) || !analyser.GetDimensionRangeAt(index, range))
            continue;
        const int32_t n = int32_t(range.second);
        if (kind == NDKind::Channel) {
            CImageToolChannelSelection channels;
            // A channel number beyond the image falls back to the first: 5 of 3 channels selects
            // channel 1. A number below 1 selects all of them.
            if (m_channel >= 1)
                channels.SetChannelFlag(m_channel > n ? 1 : m_channel, true);
            else
                for (int32_t c = 1; c <= n; ++c)
                    channels.SetChannelFlag(c, true);
            selection.Add(channels);
            continue;
        }
        const auto record = std::find_if(m_records.begin(), m_records.end(),
                                         [kind](const auto& entry) { return entry.first == kind; });
        // A dimension without a record gets 0 and is cut down to its middle position below, which
        // is how axes nobody asked for, such as further non-spatial ones, shrink to one sample.
        const int32_t m = record == m_records.end() ? 0 : record->second;
        int32_t first = 1, last = n, step = 1;
        if (m < 2) {
            // The middle position, rounded down: 7 positions give 4, and 8 also give 4. The lower
            // bound of 1 covers an empty range.
            first = last = std::max(1, int32_t((n + 1) * 0.5));
        } else if (m_centred) {
            // A window of m positions around the middle: n = 512 and m = 90 give 212 to 301. When
            // the dimension is shorter than the window the bounds cut it to the whole range, as n
            // = 5 and m = 8 give -1 to 6 and so 1 to 5.
            first = std::max(1, n / 2 - m / 2 + 1);
            last = std::min(n, n / 2 - m / 2 + m);
        } else {
            // The integer quotient makes m a wanted count and not a limit: n = 512 and m = 90 give
            // step 5 and 103 positions, and n = 179 gives step 1 and all 179. Fewer positions than
            // m would give 0, hence the lower bound.
            step = std::max(1, n / m);
        }
        CImageToolDimensionSelection positions;
        positions.SetSelection(GetDOFCodeText(kind), first, last, step);
        selection.Add(positions);
    }
}

OwnedImage CNDILPreviewTool_Seperation::CreatePreviewImages() {
    const CNDMultiDimImage* image = FirstInput();
    if (!image)
        return nullptr;
    // The tool gets this list by pointer, so it has to live until the run is over.
    CITDimensionList selection;
    BuildSelection(*image, selection);
    CNDILToolCPSeparation separation;
    separation.SetPreviewContext(m_context);
    separation.SetSource(&m_inputs);
    separation.SetSelection(&selection);
    separation.SetDescriptionCopyFlags(0);
    if (!separation.Run(kNewTarget))
        return nullptr;
    return separation.TakeTarget();
}

OwnedImage CNDILPreviewTool_OrthoProjection::CreatePreviewImages() {
    EITCOMDegreeOfFreedom axis{};
    auto projection = CreateByName<CNDILToolCPOrthoProjection>(CNDILToolCPOrthoProjection::kClassName);
    // The axis is held as a dimension kind, while the tool wants its own direction code; a kind
    // without such a code gives no preview.
    if (!projection || !FirstInput() || !ConvertToCOMDegreeOfFreedom(m_axis, axis))
        return nullptr;
    const std::atomic<uint32_t> neverAborted{0};
    projection->SetAbortHandler(&neverAborted);
    projection->SetPreviewContext(m_context);
    projection->SetSource(&m_inputs);
    projection->m_method = m_method;
    projection->SetProjectionThreshold(5);
    projection->SetInvertDirection(false);
    projection->SetReScaleToMaximum(true);
    projection->SetProjectionDirection(int32_t(axis));
    if (!projection->Run(kNewTarget))
        return nullptr;
    return projection->TakeTarget();
}

void CNDILPreviewTool_FreeProjection::ResetParameters() {
    m_mode = 0;
    m_colour = true;
    m_threshold = SThreshold{};
    m_projection.method = 0;
    m_projection.transparentFactor = 0.1;
    m_rotation = SRotation{};
    m_stereo = SStereo{};
    m_lighting = SLighting{};
}

// Renders one view of a volume with the renderer the mode selects. The result is the renderer's
// own target collection, or in one case a colour overlay made from it.
OwnedImage CNDILPreviewTool_FreeProjection::CreatePreviewImages() {
    const CNDMultiDimImage* image = FirstInput();
    std::array<uint32_t, 3> axes{};
    if (!image || !CImageAnalyser(image).GetSpatialDOFOrder(axes, 3))
        return nullptr;
    // Every mode other than 1 and 2 takes the parallel projection. The three classes are handled
    // through that one as their common base, so the settings below apply to each.
    const char* className = m_mode == 1   ? CNDILToolCP_SFP_Projection::kClassName
                            : m_mode == 2 ? CNDILToolCPHCCDOF::kClassName
                                          : CNDILToolCPParallelProjection::kClassName;
    const std::unique_ptr<CNDILToolCPParallelProjection> projection =
        CreateByName<CNDILToolCPParallelProjection>(className);
    if (!projection)
        return nullptr;
    const std::atomic<uint32_t> neverAborted{0};
    projection->SetAbortHandler(&neverAborted);
    projection->SetPreviewContext(m_context);
    projection->SetSource(&m_inputs);
    projection->SetOutputOptions({m_threshold.rescaleToMaximum, m_threshold.threshold, m_threshold.constant});
    // The evaluation is set for mode 0 alone; the other renderers keep what they were created
    // with.
    if (m_mode == 0)
        projection->SetEvaluation({m_projection.method, m_projection.transparentFactor});
    // Without its lighting the simulated light leaves every voxel unlit: a flat square.
    if (auto* sfp = dynamic_cast<CNDILToolCP_SFP_Projection*>(projection.get()))
        sfp->SetSFPParameters({m_lighting.lightFactor, m_lighting.radiationFactor, m_lighting.xRotation,
                               m_lighting.yRotation, m_lighting.filterBeforeRendering,
                               m_lighting.backgroundDiffuseLight});
    // A preview shows the one view the rotation gives, never the animation's frames.
    CNDILToolCPParallelProjection::SViewSettings view;
    view.zRotation = m_rotation.z;
    view.yRotation = m_rotation.y;
    view.xRotation = m_rotation.x;
    view.depthFactor = m_rotation.depthFactor;
    projection->SetProjectionSettings(view);
    projection->SetStereoSettings({m_stereo.stereo, m_stereo.eyeAngle, m_stereo.channel});
    if (!projection->Run(kNewTarget))
        return nullptr;
    OwnedImage target = projection->TakeTarget();
    // Points into the target collection, so the target must be kept until the overlay has been
    // made from it.
    const CNDMultiDimImage* rendered = FirstImageOf(target.get());
    // The colour overlay is made for mode 1 alone, with colour on and stereo off; otherwise the
    // rendering is returned as it came from the tool.
    if (m_mode != 1 || !m_colour || m_stereo.stereo || !rendered || GetImageChannelCount(rendered) < 1)
        return target;
    OwnedImage overlay = CNDILPreviewTool_Overlay::OverlayChannels(*rendered, m_context);
    // A failed overlay is no failure of the preview: the uncoloured rendering is returned in its
    // place.
    if (!overlay)
        return target;
    // The rendering is no longer needed once the overlay exists, so its images go to the context
    // for reuse. The collection cannot be null here, since rendered was found in it.
    if (m_context)
        m_context->AddImages(*target->AsImageCollection());
    return overlay;
}

OwnedImage CNDILPreviewTool_Overlay::CreatePreviewImages() {
    const CNDMultiDimImage* image = FirstInput();
    return image ? OverlayChannels(*image, m_context) : nullptr;
}

// Splits the image into one plane per channel and overlays the planes in their channels' colours.
// An image without a channel dimension or without two spatial axes gives null.
OwnedImage CNDILPreviewTool_Overlay::OverlayChannels(const CNDMultiDimImage& image,
                                                     CPreviewContext* context) {
    const CImageAnalyser analyser(&image);
    std::pair<uint32_t, uint32_t> channels;
    std::array<uint32_t, 3> axes{};
    if (!analyser.GetDimensionRange(NDKind::Channel, channels) || !analyser.GetSpatialDOFOrder(axes, 2))
        return nullptr;
    const std::unique_ptr<CNDImageCollection> tables = analyser.CreateChannelLUTImages();
    if (!tables)
        return nullptr;
    // Releases the channel tables on every return path. Declared after the collection, it runs
    // before that is destroyed; declared before the planes and the overlay tool, it runs after
    // both are gone, so the tool's bare pointer to the tables stays valid for its whole life.
    struct SRelease {
        CNDImageCollection& tables;
        ~SRelease() { CImageAnalyser::ReleaseChannelLUTImages(tables); }
    } release{*tables};

    // One view per channel; destroying the views leaves the image's samples alone.
    const OwnedImage planes(new CNDImageCollection);
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    for (uint32_t c = 0; c < channels.second; ++c) {
        // The offset is in bytes while the channel step is in samples: with 16-bit samples and a
        // step of 1, the third channel starts at byte 4.
        std::unique_ptr<CNDMultiDimImage> plane =
            analyser.CreateSpatialSubImage(int32_t(c * channels.first) * bytes, axes, 2);
        if (!plane)
            return nullptr;
        // The collection takes the plane over and keeps it until this method returns, past the
        // overlay's run. Planes are added in channel order, the order in which the tables were
        // made.
        planes->AsImageCollection()->Add(plane.release());
    }
    auto overlay = CreateByName<CNDILToolCPOverlay>(CNDILToolCPOverlay::kClassName);
    if (!overlay)
        return nullptr;
    overlay->SetPreviewContext(context);
    overlay->SetSource(planes->AsImageCollection());
    overlay->m_bitsPerComponent = 8;
    overlay->m_keepTargetLUT = false;
    overlay->m_useSourceLUT = true;
    overlay->m_channelColours = tables.get();
    // The parameters are checked after all of them are set, and the run is skipped when they do
    // not fit.
    if (!overlay->CheckParameters() || !overlay->Run(kNewTarget))
        return nullptr;
    return overlay->TakeTarget();
}
