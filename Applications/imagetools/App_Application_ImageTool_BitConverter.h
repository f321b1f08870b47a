#pragma once
// The bit converter: converts the source image to 8, 12 or 16 bits per sample and shows the source's
// depth. It has no Preview and no automatic preview: Reset/Apply is its only command form.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"

class CApp_FormView_ImageTool_BitConverter : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_BitConverter(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    // Also shows the source's bits per sample.
    void UpdateControlStates() override;
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { OnRadioButton(id); }

private:
    uint32_t m_optionId;
    uint32_t m_resolutionId;
};

class CApp_Application_ImageTool_BitConverter : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42010; }
    };

    explicit CApp_Application_ImageTool_BitConverter(const SAppDescription& description);

protected:
    bool CreateApplicationForms() override;
    bool SetupToolParameters() override;

private:
    uint32_t m_resolutionId;
};
