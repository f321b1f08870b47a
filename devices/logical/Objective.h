#pragma once
// The logical device of one microscope objective: its optical data, the name formed from them, the
// immersion medium's refractive index, the resolutions, the magnification class and colour ring, and
// its record in the hardware-tree file. The turret holds one per occupied position; the stand drivers
// fill them from the stand's objective database; the UV lens wheel puts in the UV lens named here.

#include "automation/core/ObjectiveInterface.h"
#include "devices/framework/LogicalDevice.h"
#include "foundation/LSubscriptive.h"

// The objective in the working position changed; subscribers ask for the current objective.
class TM_HW_Objective : public CLSubscriptive {};

class CObjective : public CLogicalDeviceDispatch<CLogicalDevice, IObjective> {
    DECLARE_SERIAL(CObjective)
public:
    static constexpr LONG kStateBase = 6;
    // The wavelength in nm the objective's own resolutions are computed for.
    static constexpr LONG kResolutionWavelength = 488;

    // The setters of the values the name is made of rebuild it.
    const CString& GetType() const { return m_type; }
    void SetType(const CString& type);
    double GetMagnification() const { return m_dMagnification; }
    void SetMagnification(double magnification);
    double GetNumericalAperture() const { return m_dNumericalAperture; }
    void SetNumericalAperture(double aperture);
    double GetFreeWorkingDistance() const { return m_dFreeWorkingDistance; }
    void SetFreeWorkingDistance(double distance);
    const CString& GetImmersion() const { return m_immersion; }
    void SetImmersion(const CString& immersion);
    LONG GetOrderNumber() const { return m_nOrderNumber; }
    void SetOrderNumber(LONG number);
    bool IsUV() const { return m_bUV; }
    void SetUV(bool uv);
    COLORREF GetColorRef() const { return m_colorRef; }
    void SetColorRef(COLORREF color);
    const CString& GetCoverGlass() const { return m_coverGlass; }
    void SetCoverGlass(const CString& coverGlass);
    const CString& GetTechnique() const { return m_technique; }
    void SetTechnique(const CString& technique);

    double GetCoverGlassThickness() const { return m_dCoverGlassThickness; }
    void SetCoverGlassThickness(double thickness) { m_dCoverGlassThickness = thickness; }
    double GetResolutionXY() const { return m_dResolutionXY; }
    void SetResolutionXY(double resolution) { m_dResolutionXY = resolution; }
    double GetResolutionXZ() const { return m_dResolutionXZ; }
    void SetResolutionXZ(double resolution) { m_dResolutionXZ = resolution; }
    LONG GetMagnificationClass() const { return m_nMagnificationClass; }
    bool HasImmersion() const { return m_bImmersionPresent; }
    double GetFocusDepth() const { return m_dFocusDepth; }
    void SetFocusDepth(double depth) { m_dFocusDepth = depth; }
    double GetFocusOffset() const { return m_dFocusOffset; }
    void SetFocusOffset(double offset) { m_dFocusOffset = offset; }
    double GetRelBrightness() const { return m_dRelBrightness; }
    void SetRelBrightness(double brightness) { m_dRelBrightness = brightness; }
    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& description) { m_description = description; }
    const CString& GetPhaseRing() const { return m_phaseRing; }
    void SetPhaseRing(const CString& phaseRing) { m_phaseRing = phaseRing; }
    const CString& GetICPrism() const { return m_icPrism; }
    void SetICPrism(const CString& prism) { m_icPrism = prism; }
    const CString& GetCondenserPrism() const { return m_condenserPrism; }
    void SetCondenserPrism(const CString& prism) { m_condenserPrism = prism; }
    LONG GetDataLevel() const { return m_nDataLevel; }
    void SetDataLevel(LONG level) { m_nDataLevel = level; }
    const CString& GetEmptyPositionText() const { return m_emptyText; }

    // The stand drivers' part: the data came from the stand's objective database under that name.
    bool IsStandData() const { return m_bStandData; }
    void SetStandData(bool standData) { m_bStandData = standData; }
    const CString& GetStandName() const { return m_standName; }
    void SetStandName(const CString& name) { m_standName = name; }

    static const wchar_t* GetFreeWorkingDistanceUnit() { return L"\u00B5m"; }
    static const wchar_t* GetCoverGlassUnit() { return L"mm"; }
    static const wchar_t* GetResolutionUnit() { return L"nm"; }

    // The UV lens texts answer empty unless the objective is a UV objective; without UV only an empty
    // text is stored (clearing), a lens name is dropped.
    CString GetUVLensOld() const { return WhileUV(m_uvLensOld); }
    void SetUVLensOld(const CString& lens) { StoreWhileUV(m_uvLensOld, lens); }
    CString GetUVLensNew() const { return WhileUV(m_uvLensNew); }
    void SetUVLensNew(const CString& lens) { StoreWhileUV(m_uvLensNew, lens); }
    CString GetUVLensStand() const { return WhileUV(m_uvLensStand); }
    void SetUVLensStand(const CString& lens) { StoreWhileUV(m_uvLensStand, lens); }
    CString GetUVLensStand405() const { return WhileUV(m_uvLensStand405); }
    void SetUVLensStand405(const CString& lens) { StoreWhileUV(m_uvLensStand405, lens); }
    // The stand database's correction lenses of a UV objective are its two stand lenses.
    void SetCorrectionLensFirst(const CString& lens) { SetUVLensStand(lens); }
    void SetCorrectionLensSecond(const CString& lens) { SetUVLensStand405(lens); }
    // Whether the UV lens wheel chooses between the two stand lenses.
    bool UsesStandUVLens() const { return m_bStandUVLens; }
    void SetUseStandUVLens(bool use) { m_bStandUVLens = use; }

    // The turret's position text.
    CString GetDisplayText() const;
    // What the operator reads on the objective, "<type> <magnification>x <aperture> <immersion>", without
    // decimals the values do not need: "63x 1.4", "2.5x 0.07". A stand's objective is named after its
    // slot, so its name cannot serve.
    CString GetTitle() const;
    // Whether the other objective (the one to change to) uses the same immersion, compared trimmed and
    // without case; when not, the message names both, an empty immersion as "air". True without one.
    bool CheckImmersion(const CObjective* other, CString& message) const;
    double GetRefractiveIndex(const CString& immersion, double aperture) const;
    // An aperture of 0 or less stands for the objective's own; a refractive index below 1 for that of
    // its immersion. 0 where the optics does not allow a result.
    double GetLateralResolution(LONG wavelength, double aperture) const;
    double GetAxialResolution(LONG wavelength, double refractiveIndex, double aperture) const;
    void UpdateMagnificationClass();
    static COLORREF ColorFromMagnification(double magnification);
    void UpdateColor();
    // After a stand driver filled the fields: an "Empty" position is cleared, any other gets its derived
    // values; the name follows.
    void FinishStandData();

    // Rebuilds the name from the data, or takes the stand's name.
    void OnLinkChanged() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    // Writes version 12; reads 0 to 12 with the migrations of the older forms.
    void Serialize(CArchive& archive) override;

    // IObjective.
    HRESULT get_Type(BSTR* value) override;
    HRESULT put_Type(BSTR value) override;
    HRESULT get_Magnification(double* value) override;
    HRESULT put_Magnification(double value) override;
    HRESULT get_NumericalAperture(double* value) override;
    HRESULT put_NumericalAperture(double value) override;
    HRESULT get_FreeWorkingDistance(double* value) override;
    HRESULT put_FreeWorkingDistance(double value) override;
    HRESULT get_FreeWorkingDistance_Unit(BSTR* value) override;
    HRESULT get_Immersion(BSTR* value) override;
    HRESULT put_Immersion(BSTR value) override;
    HRESULT get_OrderNumber(LONG* value) override;
    HRESULT put_OrderNumber(LONG value) override;
    HRESULT get_UV(LONG* value) override;
    HRESULT put_UV(LONG value) override;
    HRESULT get_UV_Choices(VARIANT* value) override;
    HRESULT get_ColorRef(LONG* value) override;
    HRESULT put_ColorRef(LONG value) override;
    HRESULT get_CoverGlass(BSTR* value) override;
    HRESULT put_CoverGlass(BSTR value) override;
    HRESULT get_Technique(BSTR* value) override;
    HRESULT put_Technique(BSTR value) override;
    HRESULT get_ResolutionXY(double* value) override;
    HRESULT put_ResolutionXY(double value) override;
    HRESULT get_ResolutionXY_Unit(BSTR* value) override;
    HRESULT get_ResolutionXZ(double* value) override;
    HRESULT put_ResolutionXZ(double value) override;
    HRESULT get_ResolutionXZ_Unit(BSTR* value) override;
    HRESULT get_UVLensOld(BSTR* value) override;
    HRESULT put_UVLensOld(BSTR value) override;
    HRESULT get_UVLensOld_Choices(VARIANT* value) override;
    HRESULT get_UVLensNew(BSTR* value) override;
    HRESULT put_UVLensNew(BSTR value) override;
    HRESULT get_UVLensNew_Choices(VARIANT* value) override;
    HRESULT get_RelBrightness(double* value) override;
    HRESULT put_RelBrightness(double value) override;
    HRESULT get_FocusDepth(double* value) override;
    HRESULT put_FocusDepth(double value) override;
    HRESULT get_FocusOffset(double* value) override;
    HRESULT put_FocusOffset(double value) override;
    HRESULT get_PhaseRing(BSTR* value) override;
    HRESULT put_PhaseRing(BSTR value) override;
    HRESULT get_ICPrism(BSTR* value) override;
    HRESULT put_ICPrism(BSTR value) override;
    HRESULT get_Description(BSTR* value) override;
    HRESULT put_Description(BSTR value) override;

private:
    CString WhileUV(const CString& text) const { return m_bUV ? text : CString(); }
    void StoreWhileUV(CString& field, const CString& text) const {
        if (m_bUV || text.IsEmpty())
            field = text;
    }
    void LoadVersion(CArchive& archive, DWORD version);
    void CompleteAfterLoad(DWORD version);
    void MigrateOrderNumber();
    // The lenses of the tree: every filter whose name holds "Lens".
    HRESULT AnswerLensChoices(VARIANT* choices) const;
    template <class T, class Setter> HRESULT Put(Setter&& setter, T value);
    template <class T> void StoreRenaming(T& field, const T& value);

    CString m_type = L"xxx";
    double m_dMagnification = 0.0;
    double m_dNumericalAperture = 1.0;
    double m_dFreeWorkingDistance = 0.0;
    CString m_immersion;
    LONG m_nOrderNumber = 0;
    bool m_bUV = false;
    COLORREF m_colorRef = 0;
    double m_dCoverGlassThickness = 0.0;
    CString m_coverGlass;
    CString m_technique;
    double m_dResolutionXY = 0.0;
    double m_dResolutionXZ = 0.0;
    LONG m_nMagnificationClass = 0;
    CString m_uvLensOld;
    CString m_uvLensNew;
    bool m_bImmersionPresent = false;
    CString m_uvLensStand;
    CString m_uvLensStand405;
    bool m_bStandUVLens = false;
    bool m_bStandData = false;
    CString m_standName;
    double m_dFocusDepth = 0.0;
    double m_dFocusOffset = 0.0;
    double m_dRelBrightness = 0.0;
    CString m_description;
    CString m_phaseRing;
    CString m_icPrism;
    CString m_condenserPrism;
    CString m_emptyText = L"---";
    LONG m_nDataLevel = 0;
};
