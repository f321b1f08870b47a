#pragma once
// Brightness and contrast: every channel of the source through its own brightness/contrast table, or
// one setting for all channels, with the tables drawn as curves and the adjusted image beside the
// source.

#include "Applications/framework/App_TransferFunctionViewer.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetools/App_Application_ImageTool_ChannelPointOperation.h"
#include "Applications/imagetools/ITChannelLists.h"

// An entry is a group of "Brightness", "Contrast" and "IsLinearModel"; the common values are the
// application's parameters of those names.
class CITBrightContValidator : public TCITChannelListValidator<CLSubject> {
public:
    struct SCommonIds {
        uint32_t brightness = 0;
        uint32_t contrast = 0;
        uint32_t linearModel = 0;
    };

    void Configure(const SIds& ids, const SCommonIds& common);

protected:
    CLSubject Prototype() const override;
    bool ReadCommon(const CLSubject& subject, CLSubject& entry) const override;
    bool WriteCommon(CLSubject& subject, const CLSubject& entry) const override;

private:
    SCommonIds m_common;
};

// One channel's brightness and contrast (stored -1 to 1, shown -100 to 100) and its model.
class CApp_FormView_ImageTool_BrightCont_Channel : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_BrightCont_Channel(CApp_HelpTipMap* helpTipMap);

    // Shows the container's entry of the key, enabled with the container's flag.
    void Connect(uint32_t key, uint32_t enabledId);
    uint32_t GetElementKey() const { return m_key; }
    void SetElementPosition(int position);
    int GetElementPosition() const { return m_position; }

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }

private:
    void ShowCaption();

    uint32_t m_key = 0;
    uint32_t m_enabledId;
    int m_position = -1;
};

// The brightness/contrast table of every channel as its curve.
class CApp_TransferFunctionViewer_BrightCont : public CApp_TransferFunctionViewer {
public:
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
};

class CApp_Application_ImageTool_BrightCont : public CApp_Application_ImageTool_ChannelPointOperation {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42012; }
    };

    explicit CApp_Application_ImageTool_BrightCont(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;

private:
    CITBrightContValidator m_toolValidator;
};
