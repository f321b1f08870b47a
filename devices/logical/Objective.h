#pragma once
// The logical device of one microscope objective: its optical data. The pinhole sizes its Airy disc
// from the magnification and the numerical aperture; the UV lens wheel puts in the UV lens named here.

#include "devices/framework/LogicalDevice.h"
#include "foundation/LSubscriptive.h"

// The objective in the working position changed; subscribers ask for the current objective.
class TM_HW_Objective : public CLSubscriptive {};

class CObjective : public CLogicalDevice {
    DECLARE_DYNAMIC(CObjective)
public:
    static constexpr LONG kStateBase = 6;

    double GetMagnification() const { return m_dMagnification; }
    void SetMagnification(double magnification) { m_dMagnification = magnification; }
    double GetNumericalAperture() const { return m_dNumericalAperture; }
    void SetNumericalAperture(double aperture) { m_dNumericalAperture = aperture; }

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
    bool m_bUV = false;
    CString m_uvLensOld;
    CString m_uvLensNew;
    CString m_uvLensStand;
    CString m_uvLensStand405;
    bool m_bStandUVLens = false;
};
