#pragma once
// The preferences of the workspace: the Settings sheet with the start-up viewers, full-screen and Q-LUT
// choices, the current viewer template, the monitors, the scan options and the instrument-settings masks; and
// its smaller sibling, the options sheet. The workspace page writes the main frame's surface data at once;
// the scan-options and monitor pages hold the values their opener fills in and takes back.

#include "platform/DialogHook.h"
#include "platform/classlib/CString.h"
#include "proppages/PropSheetFrame.h"

#include <QWidget>

class CPropFilterSettings;
class CPropImageViewerTemplates;
class CSurfaceData;
class QComboBox;
class QLineEdit;

class CPropWorkspace : public QWidget {
public:
    static constexpr UINT kTemplateId = 375;
    static constexpr UINT kNoViewerId = 1051, kOpenViewersId = 1052, kViewerCountId = 1054,
                          kAlwaysOnTopId = 1215, kShowUnderflowId = 2425;
    static constexpr int kMaxViewers = 5;

    CPropWorkspace();
    ~CPropWorkspace() override;

    QComboBox* GetViewerCount() const { return m_count; }

private:
    void UpdateCountEnabling();
    // The start-up choice into the surface data.
    void Apply();

    QComboBox* m_count = nullptr;
};

class CPropZoom : public QWidget, public CSheetPage {
public:
    static constexpr UINT kTemplateId = 441;
    static constexpr UINT kCareAspectId = 1143, kAspectRatioId = 1144, kZoom0_7Id = 1145, kPanningId = 1146,
                          kStoreDirId = 1147, kUpdateRatioId = 1148, kFastExecutionId = 1149,
                          kStepSizeSamplingId = 1150, kChangeFormatId = 1151, kTimingErrorId = 2045,
                          kLineAverageContId = 2046, kAutoUVRotationId = 2131;

    struct SFields {
        uint32_t aspectRatio = 1;
        bool careAspect = false;
        bool zoom0_7 = false;
        bool timingError = false;
        bool lineAverageCont = false;
        int32_t panning = 1;
        int32_t updateRatio = 10;
        CString storeDir;
        bool fastExecution = false;
        float stepSizeSampling = 2.0F;
        bool changeFormat = false;
        bool autoUVRotation = false;
    };

    CPropZoom();

    // 0 becomes 1.
    void SetAspectRatio(uint32_t value);
    SFields& Fields() { return m_fields; }
    // The fields into the controls.
    void LoadData();
    // The controls into the fields; false, after the standard message, for the first value out of range.
    bool ReadData();
    bool OnKillActive() override { return ReadData(); }
    // The temporary directory's edit lost the focus.
    void OnStoreDirLeft();
    // An absolute, existing, writable folder whose name holds none of : * ? " < > |.
    static bool IsValidDirectory(const CString& path);

private:
    SFields m_fields;
};

class CPropDualMonitor : public QWidget {
public:
    static constexpr UINT kTemplateId = 380;
    static constexpr UINT kDialogsLeftId = 1040, kDialogsRightId = 1041, kViewerGroupId = 2103,
                          kViewersLeftId = 2075, kViewersRightId = 2076;

    CPropDualMonitor();

    // 32-bit command ids: dialogs 36190/36191, viewers 36215/36216.
    void SetDialogMonitor(LONG monitor);
    LONG GetDialogMonitor() const { return m_dialogMonitor; }
    void SetViewerMonitor(LONG monitor);
    LONG GetViewerMonitor() const { return m_viewerMonitor; }

private:
    void Check(UINT id);

    LONG m_dialogMonitor = CDualMonitorPositioning::kDialogsLeft;
    LONG m_viewerMonitor = CDualMonitorPositioning::kViewersNotChosen;
};

// Asked for by the id of the Settings command; its record is SSettingsRecord's.
class CPropSheetPreferences : public CPropSheetFrame {
public:
    CPropSheetPreferences(const QString& caption, QWidget* parent, int startPage, DesktopSize desktop = {});

    CPropWorkspace& GetWorkspacePage() { return *m_workspace; }
    CPropImageViewerTemplates& GetTemplatesPage() { return *m_templates; }
    CPropZoom& GetZoomPage() { return *m_zoom; }
    // Null on a desktop that is not double-width.
    CPropDualMonitor* GetDualMonitorPage() { return m_dualMonitor; }
    CPropFilterSettings& GetFilterPage() { return *m_filter; }

    // The opener's values into the pages.
    void ReadRecord(const platform::DialogRecord& record);
    // The pages' values for the opener.
    platform::DialogRecord WriteRecord() const;

protected:
    void OnSheetEnd(int result) override;

private:
    CPropWorkspace* m_workspace = nullptr;
    CPropImageViewerTemplates* m_templates = nullptr;
    CPropZoom* m_zoom = nullptr;
    CPropDualMonitor* m_dualMonitor = nullptr;
    CPropFilterSettings* m_filter = nullptr;
    // Hidden items by the record's ids, through which the values go back to the opener.
    std::vector<QLineEdit*> m_recordItems;
    LONG m_dialogMonitor = CDualMonitorPositioning::kDialogsLeft;
    LONG m_viewerMonitor = CDualMonitorPositioning::kViewersNotChosen;
};

// The workspace, viewer-template and monitor pages with a single "Close"; no command opens it.
class CPropSheetOptions : public CPropSheetFrame {
public:
    CPropSheetOptions(const QString& caption, QWidget* parent, int startPage, DesktopSize desktop = {});

    CPropWorkspace& GetWorkspacePage() { return *m_workspace; }
    CPropImageViewerTemplates& GetTemplatesPage() { return *m_templates; }
    CPropDualMonitor* GetDualMonitorPage() { return m_dualMonitor; }

private:
    CPropWorkspace* m_workspace = nullptr;
    CPropImageViewerTemplates* m_templates = nullptr;
    CPropDualMonitor* m_dualMonitor = nullptr;
};

// Makes the Settings sheet for the main frame's command.
void RegisterPreferencesSheet();
