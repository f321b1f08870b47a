#pragma once
// Local threshold: every region of the source thresholded against the histogram of its neighbourhood,
// whose size in x, y and z the user sets. The chooser's thumbnail approximates the result with one
// threshold per channel, taken from the channel's whole histogram.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool_Threshold.h"

// The neighbourhood's size along x, y and z: whole numbers from 1 to 400.
class CApp_FormView_ImageTool_Local_Threshold : public CApp_FormView_ImageTool {
public:
    static constexpr double kLargestSize = 400;

    explicit CApp_FormView_ImageTool_Local_Threshold(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t xId, uint32_t yId, uint32_t zId, uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
};

// The thumbnail is the threshold tool's: every channel cut at its variance threshold.
class CPreviewImageCreating_Local_Threshold : public CPreviewImageCreating_Threshold {};

class CApp_Application_ImageTool_Local_Threshold : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        int GetOperationId() const override { return 42018; }
    };

    explicit CApp_Application_ImageTool_Local_Threshold(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;
};
