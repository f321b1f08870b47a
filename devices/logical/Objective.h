#pragma once
// The logical device of one microscope objective: its optical data. The pinhole sizes its Airy disc
// from the magnification and the numerical aperture; the turret files its name and order number in
// instrument settings; the stand's lens database fills the rest; the UV lens wheel puts in the UV lens
// named here.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/StandMessages.h"

class CObjective : public CLogicalDevice {
    DECLARE_DYNAMIC(CObjective)
public:
    static constexpr LONG kStateBase = 6;

    double GetMagnification() const { return m_dMagnification; }
    void SetMagnification(double magnification) { m_dMagnification = magnification; }
    double GetNumericalAperture() const { return m_dNumericalAperture; }
    void SetNumericalAperture(double aperture) { m_dNumericalAperture = aperture; }
    LONG GetOrderNumber() const { return m_nOrderNumber; }
    void SetOrderNumber(LONG orderNumber) { m_nOrderNumber = orderNumber; }

    const CString& GetType() const { return m_type; }
    void SetType(const CString& type) { m_type = type; }
    const CString& GetImmersion() const { return m_immersion; }
    void SetImmersion(const CString& immersion) { m_immersion = immersion; }
    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& description) { m_description = description; }
    const CString& GetTechnique() const { return m_technique; }
    void SetTechnique(const CString& technique) { m_technique = technique; }
    const CString& GetPhaseRing() const { return m_phaseRing; }
    void SetPhaseRing(const CString& phaseRing) { m_phaseRing = phaseRing; }
    // The interference-contrast prism that the DIC turret must hold for this objective.
    const CString& GetICPrism() const { return m_icPrism; }
    void SetICPrism(const CString& prism) { m_icPrism = prism; }
    // The condenser prism that goes with it; "---" where the stand names none.
    const CString& GetCondenserPrism() const { return m_condenserPrism; }
    void SetCondenserPrism(const CString& prism) { m_condenserPrism = prism; }
    const CString& GetCoverGlass() const { return m_coverGlass; }
    void SetCoverGlass(const CString& coverGlass) { m_coverGlass = coverGlass; }
    // An objective for UV light; its UV lens names read empty otherwise.
    bool IsUV() const { return m_bUV; }
    void SetUV(bool uv) { m_bUV = uv; }
    // The UV lens for the older UV optics, the newer one, and the two stand lenses (the second for a
    // 405 nm line).
    CString GetUVLensOld() const { return UVText(m_uvLensOld); }
    CString GetUVLensNew() const { return UVText(m_uvLensNew); }
    CString GetUVLensStand() const { return UVText(m_uvLensStand); }
    CString GetUVLensStand405() const { return UVText(m_uvLensStand405); }
    // A text other than the empty one is kept only while the UV flag is set.
    void SetUVLensOld(const CString& lens) { StoreUVText(m_uvLensOld, lens); }
    void SetUVLensNew(const CString& lens) { StoreUVText(m_uvLensNew, lens); }
    void SetUVLensStand(const CString& lens) { StoreUVText(m_uvLensStand, lens); }
    void SetUVLensStand405(const CString& lens) { StoreUVText(m_uvLensStand405, lens); }
    // Whether the UV lens wheel chooses between the two stand lenses.
    bool UsesStandUVLens() const { return m_bStandUVLens; }
    void SetUseStandUVLens(bool use) { m_bStandUVLens = use; }

    double GetFocusDepth() const { return m_dFocusDepth; }
    void SetFocusDepth(double depth) { m_dFocusDepth = depth; }
    double GetFocusOffset() const { return m_dFocusOffset; }
    void SetFocusOffset(double offset) { m_dFocusOffset = offset; }
    double GetRelBrightness() const { return m_dRelBrightness; }
    void SetRelBrightness(double brightness) { m_dRelBrightness = brightness; }
    // In micrometres.
    double GetFreeWorkingDistance() const { return m_dFreeWorkingDistance; }
    void SetFreeWorkingDistance(double distance) { m_dFreeWorkingDistance = distance; }

    // In nanometres.
    double GetResolutionXY() const { return m_dResolutionXY; }
    double GetResolutionXZ() const { return m_dResolutionXZ; }
    // Both resolutions anew from the aperture and the immersion, for that wavelength in nanometres.
    void UpdateResolutions(LONG wavelength);
    // 0.4 wavelength / aperture; an aperture of 0 or less stands for the objective's own, and 0.0 when
    // that is not positive either.
    double GetLateralResolution(LONG wavelength, double aperture) const;
    // 0.45 wavelength / (n (1 - cos asin(NA / n))); 0.0 where the aperture exceeds the index. An index
    // below 1.0 stands for the immersion's.
    double GetAxialResolution(LONG wavelength, double refractiveIndex, double aperture) const;
    // The refractive index of the immersion medium.
    double GetRefractiveIndex(const CString& immersion, double aperture) const;

    // A placeholder stands for an objective known only to the stand's database: its display text is
    // built from its data, and settings also keep its own name.
    bool IsPlaceholder() const { return m_bPlaceholder; }
    void SetPlaceholder(bool placeholder) { m_bPlaceholder = placeholder; }
    // The name, or for a placeholder "type magnification x aperture immersion[ UV]".
    CString GetDisplayText() const;

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }

private:
    CString UVText(const CString& text) const { return m_bUV ? text : CString(); }
    void StoreUVText(CString& field, const CString& text) {
        if (m_bUV || text.IsEmpty())
            field = text;
    }

    double m_dMagnification = 0.0;
    double m_dNumericalAperture = 1.0;
    LONG m_nOrderNumber = 0;
    CString m_type = L"xxx";
    CString m_immersion;
    CString m_description;
    CString m_technique;
    CString m_phaseRing;
    CString m_icPrism;
    CString m_condenserPrism = L"---";
    CString m_coverGlass;
    bool m_bUV = false;
    CString m_uvLensOld;
    CString m_uvLensNew;
    CString m_uvLensStand;
    CString m_uvLensStand405;
    bool m_bStandUVLens = false;
    double m_dFocusDepth = 0.0;
    double m_dFocusOffset = 0.0;
    double m_dRelBrightness = 0.0;
    double m_dFreeWorkingDistance = 0.0;
    double m_dResolutionXY = 0.0;
    double m_dResolutionXZ = 0.0;
    bool m_bPlaceholder = false;
};
