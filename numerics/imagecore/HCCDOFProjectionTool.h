#pragma once
// The colour-coded extended-depth-of-field projection as its callers set it up: a parallel projection
// whose depth is coloured through a LUT. The numerics library implements and registers it under this
// class name.

#include "imagemodel/NDLUTDescription.h"
#include "numerics/imagecore/ProjectionTools.h"

class CNDILToolCPHCCDOF : public CNDILToolCPVolumeProjection {
public:
    static constexpr const char* kClassName = "CNDILToolCPHCCDOF";

    void SetLUTDescription(const CNDLUTDescription& lut) { m_lut = lut; }
    const CNDLUTDescription& GetLUTDescription() const { return m_lut; }

protected:
    CNDLUTDescription m_lut;
};
