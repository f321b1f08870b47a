#include "numerics/DeConvolutionAlgo.h"

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

constexpr double kTiny = 1e-7;

Complex Read(const mycomplex& element) {
    return {double(element.re), double(element.im)};
}

void Store(mycomplex& element, const Complex& value) {
    element = {float(value.real()), float(value.imag())};
}

double SquaredMagnitude(const mycomplex& element) {
    return double(element.re) * element.re + double(element.im) * element.im;
}

} // namespace

void CDeConvolutionAlgoBase::FindMaximumMagnitude(const mycomplex* array) {
    double largest = 0.0;
    for (uint32_t i = 0; i < m_count; ++i)
        largest = std::fmax(largest, SquaredMagnitude(array[i]));
    m_maximumMagnitude = std::sqrt(largest);
}

void CDeConvolutionAlgoBase::ConvertToMagnitude(mycomplex* array) const {
    ForEachElement([&](uint32_t i) { array[i] = {float(std::sqrt(SquaredMagnitude(array[i]))), 0.0f}; });
}

std::unique_ptr<CDeConvolutionAlgoBase> CDeConvolutionAlgoBase::Create(int32_t method) {
    switch (method) {
    case 1:
        return std::make_unique<CDeConvolutionAlgoPseudoInverseFilter_Energy_Stabilised>();
    case 2:
        return std::make_unique<CDeConvolutionAlgoWiener_Filter>();
    case 3:
        return std::make_unique<CDeConvolutionAlgoPower_Spectrum_Equalisation>();
    case 4:
        return std::make_unique<CDeConvolutionAlgoGeometrical_Mean_Filter>();
    default:
        return std::make_unique<CDeConvolutionAlgoPseudoInverseFilter_Zero_Stabilised>();
    }
}

void CDeConvolutionAlgoPseudoInverseFilter_Zero_Stabilised::ApplyFilter(const mycomplex* g,
                                                                        const mycomplex* h, mycomplex* out) {
    FindMaximumMagnitude(h);
    const double threshold = std::pow(m_regularisation[0] * m_maximumMagnitude, 2);
    ForEachElement([&](uint32_t i) {
        const double gr = g[i].re, gi = g[i].im, hr = h[i].re, hi = h[i].im;
        const double power = hr * hr + hi * hi;
        // A not-a-number power takes the division.
        if (power < threshold)
            out[i] = {0.0f, 0.0f};
        else
            out[i] = {float((gr * hr + gi * hi) / power), float((hr * gi - hi * gr) / power)};
    });
}

void CDeConvolutionAlgoPseudoInverseFilter_Energy_Stabilised::ApplyFilter(const mycomplex* g,
                                                                          const mycomplex* h,
                                                                          mycomplex* out) {
    const double stabiliser = m_regularisation[0] + kTiny;
    ForEachElement([&](uint32_t i) {
        const double gr = g[i].re, gi = g[i].im, hr = h[i].re, hi = h[i].im;
        const double divisor = hr * hr + hi * hi + stabiliser;
        out[i] = {float((hr * gr + hi * gi) / divisor), float((hr * gi - hi * gr) / divisor)};
    });
}

void CDeConvolutionAlgoWiener_Filter::ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) {
    const double noise = m_regularisation[0];
    const double perElement = 1.0 / double(m_count);
    ForEachElement([&](uint32_t i) {
        const Complex G = Read(g[i]), H = Read(h[i]);
        const Complex power = (G * std::conj(G)) * perElement - noise;
        const Complex w = (std::conj(H) * power) / ((H * std::conj(H) * power + noise) + kTiny);
        Store(out[i], G * w);
    });
}

void CDeConvolutionAlgoPower_Spectrum_Equalisation::ApplyFilter(const mycomplex* g, const mycomplex* h,
                                                                mycomplex* out) {
    const double noise = m_regularisation[0];
    const double perElement = 1.0 / double(m_count);
    ForEachElement([&](uint32_t i) {
        const Complex G = Read(g[i]), H = Read(h[i]);
        const Complex power = (G * std::conj(G)) * perElement - noise;
        Store(out[i], G * std::sqrt(power / ((H * std::conj(H) * power + noise) + kTiny)));
    });
}

void CDeConvolutionAlgoGeometrical_Mean_Filter::ApplyFilter(const mycomplex* g, const mycomplex* h,
                                                            mycomplex* out) {
    FindMaximumMagnitude(h);
    const double noise = m_regularisation[0];
    const double alpha = m_regularisation[1];
    const double gamma = m_regularisation[2];
    const bool wiener = noise != 0.0 && gamma != 0.0;
    const double perElement = 1.0 / double(m_count);
    const auto orTiny = [](const Complex& value) { return value == Complex(0.0) ? Complex(kTiny) : value; };
    ForEachElement([&](uint32_t i) {
        const Complex G = Read(g[i]), H = Read(h[i]);
        const double power = std::abs(G) * std::abs(G) * perElement - noise;
        const Complex inverse = std::conj(H) / orTiny(H * std::conj(H));
        const Complex parametric = std::conj(H) * power / orTiny(H * std::conj(H) * power + noise * gamma);
        Complex result;
        if (alpha == 0.0 && wiener) {
            result = G * parametric;
        } else if (alpha > 0.0 && alpha < 1.0 && wiener) {
            const Complex ratio = inverse / orTiny(parametric);
            const double angle = std::arg(ratio);
            const Complex weight =
                std::pow(std::abs(ratio), alpha) * Complex(std::cos(alpha * angle), std::sin(alpha * angle));
            result = weight * parametric * G;
        } else {
            result = G * inverse;
        }
        Store(out[i], result);
    });
}
