#pragma once
// Gamma correction: every channel of the source with its own gamma, or one gamma for all channels,
// with the gamma curves drawn and the corrected image beside the source.

#include "Applications/framework/App_TransferFunctionViewer.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool_ChannelPointOperation.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "numerics/core/ScaleCurve.h"

// An entry is the channel's gamma; the common value is "Gamma".
class CITGammaValidator : public TCITChannelListValidator<double> {
public:
    void Configure(const SIds& ids, uint32_t gammaId);

protected:
    double Prototype() const override { return 1.0; }
    bool ReadCommon(const CLSubject& subject, double& gamma) const override;
    bool WriteCommon(CLSubject& subject, const double& gamma) const override;

private:
    uint32_t m_gammaId = 0;
};

// One channel's gamma, with a slider that covers 0.03 to 11.79 logarithmically.
class CApp_FormView_ImageTool_Gamma_Channel : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_Gamma_Channel(CApp_HelpTipMap* helpTipMap);

    // The slider's seven points: 10^x to two decimals for x from -1.5 in steps of 3/7.
    static CScaleCurve SliderCurve();

    // Mirrors the container's entry of the key, enabled with the container's flag.
    void Connect(uint32_t key, uint32_t enabledId);
    uint32_t GetElementKey() const { return m_key; }
    void SetElementPosition(int position);
    int GetElementPosition() const { return m_position; }

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }

private:
    void ShowCaption();

    uint32_t m_gammaId;
    uint32_t m_enabledId;
    uint32_t m_key = 0;
    int m_position = -1;
};

// The gamma table of every channel as its curve.
class CApp_TransferFunctionViewer_Gamma : public CApp_TransferFunctionViewer {
public:
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
};

class CApp_Application_ImageTool_GammaCorrection : public CApp_Application_ImageTool_ChannelPointOperation {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42001; }
    };

    explicit CApp_Application_ImageTool_GammaCorrection(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;

private:
    CITGammaValidator m_toolValidator;
};
