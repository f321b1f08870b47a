#pragma once
// The preview tools: each turns the images handed to it into one preview image by one processing tool
// (a reduced copy, a projection along an axis, a 3-D rendering or the colour overlay of the channels),
// letting that tool reuse the images of the preview context's pool. Tools made by class name that are
// not registered give no preview.

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/OwnedImage.h"
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

class CNDMultiDimImage;
class CPreviewContext;

class CNDILPreviewTool {
public:
    CNDILPreviewTool() = default;
    CNDILPreviewTool(const CNDILPreviewTool&) = delete;
    CNDILPreviewTool& operator=(const CNDILPreviewTool&) = delete;
    // Leaves the input images alone.
    virtual ~CNDILPreviewTool();

    // Null for none: the tools then make new images.
    void SetPreviewContext(CPreviewContext* context) { m_context = context; }
    // Only a valid image is added; the caller keeps it alive through the preview.
    void AddImage(CNDAImage* image);
    void ClearImages() { m_inputs.RemoveAll(); }

    // The first image of the tool's result, owned by the caller; null with fewer inputs than needed or
    // without a result. The result's other images are destroyed.
    std::unique_ptr<CNDMultiDimImage> GetPreviewImage();
    // A new collection of preview images owned by the caller, or null.
    virtual OwnedImage CreatePreviewImages() = 0;

protected:
    CNDMultiDimImage* FirstInput() const;

    int32_t m_minimumInputs = 1;
    CPreviewContext* m_context = nullptr;
    CNDImageCollection m_inputs;
};

// A reduced copy of the first input: along each dimension with a wanted count m of 2 or more, m
// positions spread over it (or, centred, m positions around its middle); any other dimension at its
// middle; the channels all or one.
class CNDILPreviewTool_Seperation : public CNDILPreviewTool {
public:
    // The wanted count of positions along a degree of freedom.
    void AddRecord(uint32_t kind, int32_t count) { m_records.emplace_back(kind, count); }
    void ClearRecords() { m_records.clear(); }
    // 0 for all channels; above the channel count, the first.
    void SetChannel(int32_t channel) { m_channel = channel; }
    void SetCentred(bool centred) { m_centred = centred; }

    // The selection of the image's elements, dimensions from the last to the first; positions from 1.
    void BuildSelection(const CNDMultiDimImage& image, CITDimensionList& selection) const;
    OwnedImage CreatePreviewImages() override;

private:
    std::deque<std::pair<uint32_t, int32_t>> m_records;
    int32_t m_channel = 0;
    bool m_centred = false;
};

// The orthogonal projection of the first input along one axis, rescaled to the maximum.
class CNDILPreviewTool_OrthoProjection : public CNDILPreviewTool {
public:
    void SetProjectionMethod(int32_t method) { m_method = method; }
    // The image model's degree of freedom projected along.
    void SetProjectionAxis(uint32_t kind) { m_axis = kind; }
    OwnedImage CreatePreviewImages() override;

private:
    int32_t m_method = 0;
    uint32_t m_axis = 0;
};

// A 3-D rendering of the first input (which needs three spatial axes): parallel projection (mode 0),
// SFP projection (1) or colour-coded depth (2).
class CNDILPreviewTool_FreeProjection : public CNDILPreviewTool {
public:
    struct SThreshold {
        bool rescaleToMaximum = true;
        int32_t threshold = 60;
        int32_t constant = 1;
    };
    struct SProjection {
        int32_t method = 0;
        double transparentFactor = 0.1;
    };
    struct SRotation {
        double z = 0.0, y = 0.0, x = 0.0;
        double zAnimationAngle = 0.0;
        double depthFactor = 1.0;
        double startAngle = 0.0, endAngle = 360.0;
        bool animation = false;
        int32_t animationSteps = 10;
    };
    struct SStereo {
        bool stereo = false;
        double eyeAngle = 7.0;
        int32_t channel = 0;
    };
    struct SLighting {
        double lightFactor = 0.9, radiationFactor = 0.9;
        double xRotation = 35.0, yRotation = 0.0;
        bool filterBeforeRendering = false;
        double backgroundDiffuseLight = 0.15;
    };

    CNDILPreviewTool_FreeProjection() { ResetParameters(); }
    void SetMode(int32_t mode) { m_mode = mode; }
    void SetLightingParameters(const SLighting& lighting, bool colour) {
        m_lighting = lighting;
        m_colour = colour;
    }
    void SetThresholdParameters(const SThreshold& threshold) { m_threshold = threshold; }
    void SetProjectionParameters(const SProjection& projection) { m_projection = projection; }
    void SetRotationParameters(const SRotation& rotation) { m_rotation = rotation; }
    void SetStereoParameters(const SStereo& stereo) { m_stereo = stereo; }
    // Mode 0, colour on, and the blocks' defaults.
    void ResetParameters();

    int32_t GetMode() const { return m_mode; }
    bool GetColour() const { return m_colour; }
    const SThreshold& GetThresholdParameters() const { return m_threshold; }
    const SProjection& GetProjectionParameters() const { return m_projection; }
    const SRotation& GetRotationParameters() const { return m_rotation; }
    const SStereo& GetStereoParameters() const { return m_stereo; }
    const SLighting& GetLightingParameters() const { return m_lighting; }

    OwnedImage CreatePreviewImages() override;

private:
    int32_t m_mode = 0;
    bool m_colour = true;
    SThreshold m_threshold;
    SProjection m_projection;
    SRotation m_rotation;
    SStereo m_stereo;
    SLighting m_lighting;
};

// The channels of the first input (which needs a channel dimension and two spatial axes) overlaid in
// the colours of their tables, 8 bits per component.
class CNDILPreviewTool_Overlay : public CNDILPreviewTool {
public:
    OwnedImage CreatePreviewImages() override;
    // The overlay of the image's channels, its replaced images handed to the context; null on failure.
    static OwnedImage OverlayChannels(const CNDMultiDimImage& image, CPreviewContext* context);
};
