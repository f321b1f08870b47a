#pragma once
// The deconvolution tool as its callers set it up: the source collection holds an image and then its
// point-spread function. The numerics library's tool derives from this face and is made under its
// class name.

#include "imagetools/framework/core/NDILToolCP.h"

#include <array>
#include <cstdint>

// The record the image-tool operation hands over, in its order and widths.
struct SDeConvolutionParameters {
    bool useX = true;
    bool useY = true;
    bool useZ = true;
    int32_t method = 0;
    std::array<double, 3> regularisation{0.01, 0.1, 0.1};
    int32_t further1 = 0;
    int32_t further2 = 0;
};

class CNDILToolCPDeConvolutionBase : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPDeConvolution";

    virtual void SetParameters(const SDeConvolutionParameters& parameters) { m_parameters = parameters; }
    const SDeConvolutionParameters& GetParameters() const { return m_parameters; }

protected:
    SDeConvolutionParameters m_parameters;
};
