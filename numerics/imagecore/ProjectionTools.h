#pragma once
// The projection tools as their callers set them up; the projection issue implements and registers
// them under these class names.

#include "imagetools/framework/core/NDILToolCP.h"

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
