#pragma once
// The colour-coded extended-depth-of-field projection as its callers set it up: the brightest sample
// of every ray, coloured by its depth through a LUT. The numerics library implements and registers it
// under this class name.

#include "imagemodel/NDLUTDescription.h"
#include "numerics/imagecore/ProjectionTools.h"

class CNDILToolCPHCCDOF : public CNDILToolCPParallelProjection {
public:
    static constexpr const char* kClassName = "CNDILToolCPHCCDOF";
    // The predefined LUT "P.Color 4".
    static constexpr int32_t kDefaultLUT = 13;

    struct SColorCoding {
        CNDLUTDescription lut;
        // The one source channel projected.
        int32_t channel = 0;
    };

    CNDILToolCPHCCDOF() { m_coding.lut = CNDLUTDescription::FromID(kDefaultLUT); }

    void SetColorCoding(const SColorCoding& coding) { m_coding = coding; }
    const SColorCoding& GetColorCoding() const { return m_coding; }

protected:
    SColorCoding m_coding;
};
