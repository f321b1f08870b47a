#pragma once
// The topography and leveling tools as their callers set them up; the processing-tools issue
// implements and registers them under these class names.

#include "imagetools/framework/core/NDILToolCP.h"

#include "platform/wintypes.h"

#include <vector>

// The height map of a stack.
class CNDILToolCPTopo : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPTopo";

    int32_t m_method = 0;
    int32_t m_threshold = 0;
    bool m_invertHeight = false;
    uint8_t m_fourthByte = 0;
};

// Levels a height map, fitted in the reference regions (none: the whole map).
class CNDILToolCPAmplitudeFitting : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPAmplitudeFitting";

    int32_t m_first = 0;
    int32_t m_second = 10;
    double m_third = 0.0;
    std::vector<std::vector<POINT>> m_referenceROIs;
};
