#pragma once
// The point-spread-function generator: a theoretical PSF for the optics of a confocal or 4Pi system
// (wavelengths, aperture, immersion index and the pinhole in the focus). "Suggest Parameter" fills them
// from the acquisition settings stored with the source image; where the pinhole in the focus cannot be
// worked out, the pinhole dialog calculates it from the physical pinhole, the objective's magnification
// and the beam expander.

#include "Applications/framework/App_Dialog.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"

class CNDMultiDimImage;

// Aperture, wavelengths, pinhole in the focus (shown in µm, kept in nm) and immersion index.
class CApp_FormView_ImageTool_PSF : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_PSF(CApp_HelpTipMap* helpTipMap);

    // "NA", "nRefractiveIndex", "LambdaExc", "LambdaDet", "Pinhole_Diameter", "Suggest" and the enabling
    // flag, in this order.
    void ObserveParameters(const std::vector<uint32_t>& ids);
    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_pinholeId;
    uint32_t m_suggestId;
};

// The pinhole in the focus: the physical pinhole over the beam expander and the objective's
// magnification. Its items carry the values in and out of the dialog hook.
class CApp_Dialog_Pinhole : public CApp_Dialog {
public:
    // The factor the dialog offers when the image stores none.
    static constexpr double kDefaultBeamExpander = 6.0;

    CApp_Dialog_Pinhole();

    void SetPinholeAiry(double airy);
    void UpdateControls() override;
    void UpdateControlStates() override;

    // The pinhole over the product of beam expander and magnification; 0 when the product is 0.
    static double PinholeInFocus(double pinhole, double beamExpander, double magnification);

private:
    CString m_airyText;
};

class CApp_Application_ImageTool_PSF : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42020; }
    };

    struct SIds {
        uint32_t source = 0;
        uint32_t aperture = 0;
        uint32_t refractiveIndex = 0;
        uint32_t excitation = 0;
        uint32_t detection = 0;
        uint32_t pinhole = 0;
        uint32_t psfType = 0;
        uint32_t suggest = 0;
    };

    // Suggests the parameters from the source's stored settings when "Suggest" is set, then clears it.
    class CValidator : public CLSubjectValidator {
    public:
        void Configure(const SIds& ids);

    protected:
        void Check() override;

    private:
        void Suggest(CLSubject& subject, const CNDMultiDimImage* image) const;

        SIds m_ids;
        bool m_configured = false;
    };

    explicit CApp_Application_ImageTool_PSF(const SAppDescription& description);
    ~CApp_Application_ImageTool_PSF() override;

    CApp_FormView_ImageTool_PSF* GetForm() const { return m_form; }

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;
    // The engine takes the source's description as it starts and then computes for many seconds.
    bool ComputesInBackground() const override { return true; }

private:
    SIds m_ids;
    CValidator m_toolValidator;
    CApp_FormView_ImageTool_PSF* m_form = nullptr;
};
