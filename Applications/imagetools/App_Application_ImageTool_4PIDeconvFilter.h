#pragma once
// The 4Pi side-lobe filter: removes the side lobes of a 4Pi point-spread function along z. For the first
// and the second order the operator gives the lobe's height relative to the main peak and its distance
// in z pixels; each distance shows also as a length at the source's z spacing. An image without a z
// spacing cannot be filtered.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"

// One side lobe: the ratio to the main peak in percent (stored as a negative fraction) and the distance.
class CApp_FormView_ImageTool_4PIDeconvFilter : public CApp_FormView_ImageTool {
public:
    CApp_FormView_ImageTool_4PIDeconvFilter(const CString& title, CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t factorId, uint32_t distanceId, uint32_t distanceFactorId,
                           uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    CString m_title;
};

// Writes the source's z spacing into "PixelFactor" and clears the enabling flag for an image without
// one. It never sets the flag: that stays the shared validator's (valid parameters, no run going on).
class CApp_Validator_IT_4PIDeconvFilter : public CLSubjectValidator {
public:
    void Configure(uint32_t descriptionId, uint32_t pixelFactorId, uint32_t enabledId);

protected:
    void Check() override;

private:
    uint32_t m_descriptionId = 0;
    uint32_t m_pixelFactorId = 0;
    uint32_t m_enabledId = 0;
};

class CApp_Application_ImageTool_4PIDeconvFilter : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42029; }
    };

    explicit CApp_Application_ImageTool_4PIDeconvFilter(const SAppDescription& description);
    ~CApp_Application_ImageTool_4PIDeconvFilter() override;

    // The first and the second order's forms; null before the window exists.
    CApp_FormView_ImageTool_4PIDeconvFilter* GetSideLobeForm(int order) const;

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;

private:
    CApp_Validator_IT_4PIDeconvFilter m_toolValidator;
    uint32_t m_descriptionId;
    uint32_t m_pixelFactorId;
    CApp_FormView_ImageTool_4PIDeconvFilter* m_forms[2] = {};
};
