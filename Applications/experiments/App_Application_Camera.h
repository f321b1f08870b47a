#pragma once
// The camera application: the live picture of the stand's digital camera with its gamma, exposure
// time (or automatic exposure) and mirroring, the camera's own setup, and capture of the current
// picture into the active experiment as "Camera_nn".

#include "Applications/core/App_Application.h"
#include "Applications/experiments/App_FormStacker.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"

#include <memory>

class CApp_CameraCtrl;
class CApp_CameraPreview;
class CApp_FormView_ImageTool_DoButton;
class CApp_LiveCursor;

class CApp_Application_Camera : public CApp_ApplicationFrameWnd {
public:
    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    struct SParamIds {
        uint32_t tempImageDescription, tempProgress, previewDataStatus, channels, coorPosition, showTwoViews;
        uint32_t gamma, exposureTime, brightness, enable, autoBright, mirrorX, mirrorY;
        uint32_t enableStart, enableCapture, start, liveVideoActive, stop, capture, setupButton;
    };

    explicit CApp_Application_Camera(const SApplicationDescription& description);
    ~CApp_Application_Camera() override;

    void PublishStatus(CLSubject& target) override;
    void OnReset() override;
    void Destroy() override;

    const SParamIds& GetParamIdTable() const { return m_ids; }
    CApp_CameraCtrl* GetCameraCtrl() const { return m_control.get(); }
    CApp_FormView_ImageTool_DoButton* GetStartButton() const { return m_start; }
    CApp_FormView_ImageTool_DoButton* GetStopButton() const { return m_stop; }
    CApp_FormView_ImageTool_DoButton* GetSetupButton() const { return m_setup; }
    CApp_FormView_ImageTool_DoButton* GetCaptureButton() const { return m_capture; }
    bool IsSetupMode() const { return m_setupMode; }
    LONG GetTempImageHandle() const { return m_tempImageHandle; }
    CApp_CameraPreview* GetPreview() const { return m_preview.get(); }

    // Clones the temporary image into the active experiment (a new one when none is open) as
    // "Camera_nn"; false when there was nothing to capture or nowhere to put it. The experiment's and
    // the viewer's errors pass through.
    bool CaptureImage();

protected:
    bool OnApplicationHook() override;
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void OnOwnSubjectChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool SetUpApplication();
    void ToggleSetupMode();
    void SetSetupButtonState(bool enabled, const wchar_t* text);
    CApp_FormView_ImageTool_DoButton* AddButton(uint32_t commandId, uint32_t enableId,
                                                const wchar_t* textKey);
    template <class Form> void AddForm(Form* form);
    void LayoutPreview();
    bool ReadBool(uint32_t id) const;
    void Write(uint32_t id, bool value) { GetOwnSubject().SetValue(id, value); }
    void ShutDown();

    CApp_FormStacker m_stacker;
    SParamIds m_ids{};
    LONG m_tempImageHandle = 0;
    std::unique_ptr<CApp_CameraCtrl> m_control;
    std::unique_ptr<CApp_CameraPreview> m_preview;
    std::unique_ptr<CApp_LiveCursor> m_liveCursor;
    CApp_FormView_ImageTool_DoButton* m_start = nullptr;
    CApp_FormView_ImageTool_DoButton* m_stop = nullptr;
    CApp_FormView_ImageTool_DoButton* m_setup = nullptr;
    CApp_FormView_ImageTool_DoButton* m_capture = nullptr;
    bool m_setupMode = false;
    bool m_acting = false;
    bool m_shutDown = false;
    int32_t m_width = 0;
    UINT m_nextFormId = 2000;
};
