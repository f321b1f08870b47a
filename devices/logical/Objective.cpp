#include "devices/logical/Objective.h"

#include <array>
#include <cmath>
#include <utility>

IMPLEMENT_DYNAMIC(CObjective, CLogicalDevice)

namespace {

// The immersion names; the index of a name picks its refractive index.
constexpr std::array<const wchar_t*, 8> kImmersions = {L"DRY", L"CORR",  L"W CORR",   L"W",
                                                       L"IMM", L"COMBI", L"IMM/CORR", L"OIL"};
constexpr size_t kCombi = 5;

size_t ImmersionIndex(const CString& immersion) {
    for (size_t index = 0; index < kImmersions.size(); ++index)
        if (immersion.CompareNoCase(kImmersions[index]) == 0)
            return index;
    return 0;
}

// The stand's database writes its media into free text: the last medium named wins.
double StandMediumIndex(const CString& immersion) {
    constexpr std::pair<const wchar_t*, double> kMedia[] = {
        {L"WAT", 1.33}, {L"DRY", 1.0}, {L"OIL", 1.518}, {L"GLY", 1.45}, {L"IMM", 1.518}};
    double index = 0.0;
    for (const auto& [medium, refractiveIndex] : kMedia)
        if (immersion.Find(medium) >= 0)
            index = refractiveIndex;
    return index;
}

} // namespace

void CObjective::UpdateResolutions(LONG wavelength) {
    m_dResolutionXY = GetLateralResolution(wavelength, 0.0);
    m_dResolutionXZ = GetAxialResolution(wavelength, 0.0, 0.0);
}

double CObjective::GetLateralResolution(LONG wavelength, double aperture) const {
    if (aperture <= 0.0)
        aperture = m_dNumericalAperture;
    return aperture <= 0.0 ? 0.0 : 0.4 * wavelength / aperture;
}

double CObjective::GetAxialResolution(LONG wavelength, double refractiveIndex, double aperture) const {
    if (aperture <= 0.0)
        aperture = m_dNumericalAperture;
    if (refractiveIndex < 1.0)
        refractiveIndex = GetRefractiveIndex(m_immersion, aperture);
    if (aperture <= 0.0 || aperture / refractiveIndex > 1.0)
        return 0.0;
    return 0.45 * wavelength / (refractiveIndex * (1.0 - std::cos(std::asin(aperture / refractiveIndex))));
}

double CObjective::GetRefractiveIndex(const CString& immersion, double aperture) const {
    if (m_bPlaceholder)
        return StandMediumIndex(immersion);
    const size_t index = ImmersionIndex(immersion);
    if (index < 2)
        return 1.0;
    if (index < kCombi)
        return 1.33;
    if (index == kCombi && aperture != 0.0) {
        if (aperture < 1.0)
            return 1.0;
        if (aperture < 1.33)
            return 1.33;
    }
    return 1.518;
}

CString CObjective::GetDisplayText() const {
    if (!m_bPlaceholder)
        return GetName();
    CString text;
    text.Format(L"%s %5.1fx%4.2f %s %s", m_type.GetString(), m_dMagnification, m_dNumericalAperture,
                m_immersion.GetString(), m_bUV ? L" UV" : L"");
    return text;
}
