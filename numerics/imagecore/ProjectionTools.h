#pragma once
// The projection tools as their callers set them up; the projection issue implements and registers
// them under these class names.

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <array>

// The orthogonal projections' settings. The tools are made by class name (the numerics library
// registers the implementation), so their callers link nothing but this header.
class CNDILToolCPOrthoProjectionBase : public CNDILToolCP {
public:
    void SetInvertDirection(bool invert) { m_invertDirection = invert; }
    void SetReScaleToMaximum(bool rescale) { m_reScaleToMaximum = rescale; }
    // On the 12-bit scale for 8- and 32-bit samples, as the value for 16-bit ones.
    void SetProjectionThreshold(int32_t threshold) { m_threshold = threshold; }
    // The automation degree-of-freedom code (1 x, 2 y, 3 z, 4 t ...) of the collapsed axis.
    void SetProjectionDirection(int32_t code) { m_projectionDirection = code; }

    bool GetInvertDirection() const { return m_invertDirection; }
    bool GetReScaleToMaximum() const { return m_reScaleToMaximum; }
    int32_t GetProjectionThreshold() const { return m_threshold; }
    int32_t GetProjectionDirection() const { return m_projectionDirection; }

    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }

protected:
    bool m_invertDirection = false;
    bool m_reScaleToMaximum = false;
    int32_t m_threshold = 0;
    int32_t m_projectionDirection = 0;
};

// Collapses each source image along one axis by maximum, average or transparent projection.
class CNDILToolCPOrthoProjection : public CNDILToolCPOrthoProjectionBase {
public:
    static constexpr const char* kClassName = "CNDILToolCPOrthoProjection";
    static constexpr int32_t kMaximum = 0;
    static constexpr int32_t kAverage = 1;
    static constexpr int32_t kTransparent = 2;

    CNDILToolCPOrthoProjection() { m_threshold = 30; }

    int32_t m_method = kMaximum;
    double m_transparencyFactor = 0.1;
};

// The free-angle (shear-warp) projection: the records its callers copy in whole, the view they turn
// the volume to, and how the samples along a ray combine.
class CNDILToolCPParallelProjection : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPParallelProjection";
    // Methods of SetEvaluation.
    static constexpr int32_t kMaximum = 0;
    static constexpr int32_t kAverage = 1;
    static constexpr int32_t kTransparent = 2;
    static constexpr int32_t kIllumination = 3;
    static constexpr int32_t kObservation = 4;
    static constexpr int32_t kTopography = 5;
    // Output size modes: the source's x and y counts, the box of the turned volume over every frame,
    // a square box that does not change while the view turns.
    static constexpr int32_t kSourceSize = 0;
    static constexpr int32_t kViewSize = 1;
    static constexpr int32_t kSquareSize = 2;

    struct SOutputOptions {
        bool rescaleToMaximum = false;
        // On the 12-bit scale for 8-bit samples, as the sample value for wider ones.
        int32_t threshold = 0;
        int32_t sizeMode = kSourceSize;
    };
    struct SEvaluation {
        int32_t method = kMaximum;
        double transparentFactor = 0.0;
    };
    // Angles in degrees; a negative depth factor mirrors the volume in depth.
    struct SViewSettings {
        double zRotation = 0.0;
        double yRotation = 0.0;
        double xRotation = 0.0;
        double animationTilt = 0.0;
        double depthFactor = 1.0;
        double startAngle = 0.0;
        double endAngle = 0.0;
        bool animationOn = false;
        int32_t frameCount = 0;
    };
    struct SStereoSettings {
        bool stereoOn = false;
        double eyeAngle = 6.0;
        // The source channel a stereo pair is made of.
        int32_t channel = 0;
    };
    // The lighting of the shaded projection; factors and background light in 0 ... 1, angles in degrees.
    struct SShading {
        double lightFactor = 0.0;
        double radiationFactor = 0.0;
        double xLightRotation = 0.0;
        double yLightRotation = 0.0;
        bool filterBeforeRendering = false;
        double backgroundLight = 0.0;
    };

    void SetOutputOptions(const SOutputOptions& options) { m_output = options; }
    void SetEvaluation(const SEvaluation& evaluation) { m_evaluation = evaluation; }
    void SetProjectionSettings(const SViewSettings& view) { m_view = view; }
    void SetStereoSettings(const SStereoSettings& stereo) { m_stereo = stereo; }
    const SOutputOptions& GetOutputOptions() const { return m_output; }
    const SEvaluation& GetEvaluation() const { return m_evaluation; }
    const SViewSettings& GetProjectionSettings() const { return m_view; }
    const SStereoSettings& GetStereoSettings() const { return m_stereo; }
    const SShading& GetShading() const { return m_shading; }

    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }

protected:
    SOutputOptions m_output;
    SEvaluation m_evaluation;
    SViewSettings m_view;
    SStereoSettings m_stereo;
    SShading m_shading;
};

// The parallel projection lit from a second direction, with the shadow the volume casts.
class CNDILToolCP_SFP_Projection : public CNDILToolCPParallelProjection {
public:
    static constexpr const char* kClassName = "CNDILToolCP_SFP_Projection";

    void SetSFPParameters(const SShading& shading) { m_shading = shading; }
    // The shadow images of the run, one per target image, in source order; null when none was made.
    OwnedImage TakeShadowImages() { return std::move(m_shadowImages); }
    CNDImageCollection* GetShadowImages() const {
        return m_shadowImages ? m_shadowImages->AsImageCollection() : nullptr;
    }
    void AddShadowImage(std::unique_ptr<CNDMultiDimImage> shadow) {
        if (!m_shadowImages)
            m_shadowImages.reset(new CNDImageCollection);
        m_shadowImages->AsImageCollection()->Add(shadow.release());
    }

private:
    OwnedImage m_shadowImages;
};
