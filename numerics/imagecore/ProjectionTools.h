#pragma once
// The projection tools as their callers set them up; the projection issue implements and registers
// them under these class names.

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

// What both volume projections share: the blocks of their parameters and the view they project in.
class CNDILToolCPVolumeProjection : public CNDILToolCP {
public:
    struct SBlock {
        bool rescaleToMaximum = false;
        int32_t threshold = 0;
        int32_t value = 2;
    };
    struct SSecondBlock {
        int32_t first = 0;
        double second = 6.0;
        int32_t third = 0;
    };
    struct SView {
        double translation = 0.0;
        double scale = 1.0;
        std::array<double, 3> rotation{};
    };
    SBlock m_block;
    SSecondBlock m_secondBlock;
    SView m_view;
};

// Projects a volume in any view direction.
class CNDILToolCPParallelProjection : public CNDILToolCPVolumeProjection {
public:
    static constexpr const char* kClassName = "CNDILToolCPParallelProjection";

    double m_transparencyFactor = 0.0;
    int32_t m_method = 0;
};

// The parallel projection with absorption and a light direction.
class CNDILToolCP_SFP_Projection : public CNDILToolCPVolumeProjection {
public:
    static constexpr const char* kClassName = "CNDILToolCP_SFP_Projection";

    // Absorption, absorption, second light angle, first light angle, 0, 0.
    std::array<double, 6> m_sfpBlock{};
};
