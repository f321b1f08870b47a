/*
 * Stores a parameter block, swapping the two thresholds when they arrive reversed: 200 and 50 are
 * kept as 50 and 200.
 */
#include "imagetools/processing/core/NDILToolCPSeededRegionGrowing.h"

#include <utility>

void CNDILToolCPSeededRegionGrowing::SetParameters(const SParameters& parameters) {
    m_parameters = parameters;
    if (m_parameters.lowerThreshold > m_parameters.upperThreshold)
        std::swap(m_parameters.lowerThreshold, m_parameters.upperThreshold);
}

bool CNDILToolCPSeededRegionGrowing::Run(int32_t) {
    return false;
}
