#pragma once
// The demonstration of the application building blocks: camera sliders, a number with its slider,
// check box and validator, a grid table whose cells follow the number, and the camera's picture.

#include "Applications/core/App_Application.h"
#include "Applications/experiments/App_FormStacker.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "foundation/LObserver.h"
#include "foundation/LSubjectValidator.h"

#include <memory>

class CApp_BaseTable;
class CApp_CameraControl;
class CApp_CameraPreview;

// Keeps "TheValue" between 0 and "TheMaxValue".
class CApp_Validator_Demo : public CLSubjectValidator {
public:
    void SetIds(uint32_t valueId, uint32_t maxValueId, uint32_t enableId, uint32_t tableId);
    void Check() override;

private:
    uint32_t m_valueId = 0;
    uint32_t m_maxValueId = 0;
    uint32_t m_enableId = 0;
    uint32_t m_tableId = 0;
};

// Builds the demonstration table into the table parameter and keeps its six value cells showing the
// int value parameter.
class CApp_TableGenerator : public CLObserver {
public:
    void SetIds(uint32_t tableId, uint32_t valueId);
    void Generate();
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

private:
    CString ValueText() const;

    uint32_t m_tableId = 0;
    uint32_t m_valueId = 0;
};

class CApp_Application_Demo : public CApp_ApplicationFrameWnd {
public:
    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    struct SParamIds {
        uint32_t value, maxValue, enable, tempImageDescription, tempProgress, previewDataStatus, channels,
            coorPosition, showTwoViews, gamma, exposureTime, brightness, tableData;
    };

    explicit CApp_Application_Demo(const SApplicationDescription& description);
    ~CApp_Application_Demo() override;

    void PublishStatus(CLSubject& target) override;
    void OnReset() override;
    void Destroy() override;

    const SParamIds& GetParamIdTable() const { return m_ids; }
    CApp_BaseTable* GetTable() const { return m_table.get(); }
    CApp_CameraControl* GetCameraControl() const { return m_camera.get(); }

protected:
    bool OnApplicationHook() override;
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <class Form> void AddForm(Form* form, const RECT& rect);
    void AddCameraSlider(uint32_t id, double shownMin, double shownMax, double paramMin, double paramMax,
                         const wchar_t* helpKey, const wchar_t* unit, int decimals, bool logarithmic);
    void ShutDown();

    CApp_FormStacker m_stacker;
    SParamIds m_ids{};
    LONG m_tempImageHandle = 0;
    CApp_Validator_Demo m_validator;
    std::unique_ptr<CApp_CameraControl> m_camera;
    std::unique_ptr<CApp_BaseTable> m_table;
    std::unique_ptr<CApp_TableGenerator> m_generator;
    std::unique_ptr<CApp_CameraPreview> m_preview;
    int32_t m_width = 0;
    bool m_shutDown = false;
    UINT m_nextFormId = 2000;
};
