#pragma once
// Wavelet denoising: the image transformed with a wavelet basis, its coefficients thresholded hard or
// soft against a relative threshold and transformed back. The tree leaf fixes the basis, or offers it
// for choice, and suggests the threshold; the user sets the thresholding method and the threshold.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/NDILToolCPWavelet_Denoising.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <optional>

// A leaf's ready-made settings.
struct SWaveletDenoisingSetup {
    EITWaveletDenoisingFilterTyp basis = eITHaar;
    // 0 hard, 1 soft.
    int32_t option = CNDILToolCPWavelet_Denoising::kSmooth;
    double threshold = 20.0;
    // The basis offered for choice in a combo box.
    bool basisChoice = false;

    bool operator==(const SWaveletDenoisingSetup&) const = default;
};

// The thresholding method (radio buttons) and the relative threshold (edit, spin control and slider,
// 0 to 1000 with two decimals), enabled with "IsEnabled".
class CApp_FormView_ImageTool_Wavelet_Denoising : public CApp_FormView_ImageTool {
public:
    static constexpr double kLargestThreshold = 1000;

    explicit CApp_FormView_ImageTool_Wavelet_Denoising(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t optionId, uint32_t thresholdId, uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool, int32_t, CLExchangeDialogCtrl*) override { GetOwnChangeManager().Update(); }
};

// The chooser's thumbnail: the leaf's denoising of the reduced copy, its channels overlaid.
class CPreviewImageCreating_Wavelet_Denoising : public CPreviewImageCreating {
public:
    explicit CPreviewImageCreating_Wavelet_Denoising(const SWaveletDenoisingSetup& setup)
        : CPreviewImageCreating(nullptr), m_setup(setup) {}
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override;
    // The tool's settings: planes of the first two spatial axes with the leaf's basis and threshold.
    CNDILToolCPWavelet_Denoising::SParameters ToolParameters() const;

private:
    SWaveletDenoisingSetup m_setup;
};

class CApp_Application_ImageTool_Wavelet_Denoising : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(const SWaveletDenoisingSetup& setup, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_setup(setup) {}
        // The leaf's settings, all soft: "__FilterWaveletTool" Haar with the basis for choice, "__Haar",
        // "__Daubechies" (Daubechies10) and "__Pseudocoiflet" (Pseudocoiflet4_4) at 20.0, their numbered
        // leaves 1 to 10 at 0.1, 0.5, 1, 5, 10, 20, 30, 40, 50 and 60; none for another id.
        static std::optional<SWaveletDenoisingSetup> SetupOf(const CString& treeId);

        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        int GetOperationId() const override { return 42021; }
        const SWaveletDenoisingSetup& GetSetup() const { return m_setup; }

    private:
        SWaveletDenoisingSetup m_setup;
    };

    explicit CApp_Application_ImageTool_Wavelet_Denoising(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    // The leaf's basis, method and threshold only: a global reset keeps the automatic preview's switch.
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;
    void OnOwnSubjectChanged() override;

private:
    // The combo box edits a whole number, "Basis" holds the enumeration: whichever of the two changed
    // takes the other along.
    void KeepBasisChoice();

    SWaveletDenoisingSetup m_setup;
    uint32_t m_basisId = 0;
    uint32_t m_basisChoiceId = 0;
    int32_t m_lastBasis = -1;
};
