#pragma once
// The projection tools as their callers set them up; the projection issue implements and registers
// them under these class names.

#include "imagetools/framework/core/NDILToolCP.h"

#include <array>

// Projects a stack along one axis.
class CNDILToolCPOrthoProjection : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPOrthoProjection";

    double m_transparencyFactor = 0.0;
    int32_t m_threshold = 0;
    int32_t m_method = 0;
    bool m_rescaleToMaximum = false;
    // The degree-of-freedom code of the axis; 0 for none.
    uint32_t m_axis = 0;
    uint8_t m_otherOption = 0;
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
