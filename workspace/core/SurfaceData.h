#pragma once
// The user and workspace settings that travel with the saved workspace: the legend texts about the
// user, the template names, the start-up choices, the status-bar visibility, the help language, the
// monitor placement choices and a few display options.

#include "foundation/LSubscriptive.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>
#include <functional>

// The legend texts in the order legends and reports take them.
struct SUserData {
    CString institute;
    CString address1;
    CString address2;
    CString userName;
    std::array<CString, 4> comments;
};

// The user edited the legend texts: the legend's lines of them read them again.
class TM_UI_HWLEGINFOUpdate : public CLSubscriptive {};

class CSurfaceData {
public:
    // The application model's show-underflow setting; without it the block keeps the value itself.
    struct ShowUnderflowSetting {
        std::function<bool()> get;
        // Answers what the model answered.
        std::function<bool(bool)> set;
    };

    CSurfaceData();
    virtual ~CSurfaceData() = default;

    void SetShowUnderflowSetting(ShowUnderflowSetting setting) {
        m_showUnderflowSetting = std::move(setting);
    }

    int32_t GetOpenViewersAtStart() const { return m_openViewersAtStart; }
    void SetOpenViewersAtStart(int32_t value) { m_openViewersAtStart = value; }
    int32_t GetViewerCountAtStart() const { return m_viewerCountAtStart; }
    void SetViewerCountAtStart(int32_t value) { m_viewerCountAtStart = value; }
    // The chosen name (set, or loaded with a workspace) while a template file of it is in the program's
    // or the user's templates folder, an empty choice meaning none; otherwise the default that
    // SelectTemplateName picks.
    CString GetTemplateName();
    void SetTemplateName(const CString& name);
    // The "Lite Template" of the program's templates folder, else the last template file found there;
    // the chosen name is dropped.
    void SelectTemplateName();
    CString GetAddress1() const { return m_address1; }
    void SetAddress1(const CString& text) { m_address1 = text; }
    CString GetAddress2() const { return m_address2; }
    void SetAddress2(const CString& text) { m_address2 = text; }
    CString GetComment1() const { return m_comments[0]; }
    void SetComment1(const CString& text) { m_comments[0] = text; }
    CString GetComment2() const { return m_comments[1]; }
    void SetComment2(const CString& text) { m_comments[1] = text; }
    CString GetComment3() const { return m_comments[2]; }
    void SetComment3(const CString& text) { m_comments[2] = text; }
    CString GetComment4() const { return m_comments[3]; }
    void SetComment4(const CString& text) { m_comments[3] = text; }
    CString GetInstitute() const { return m_institute; }
    void SetInstitute(const CString& text) { m_institute = text; }
    CString GetUserName() const { return m_userName; }
    void SetUserName(const CString& text) { m_userName = text; }
    int32_t GetMonitorChoice() const { return m_monitorChoice; }
    void SetMonitorChoice(int32_t value) { m_monitorChoice = value; }
    CString GetStartupIPSName() const { return m_startupIPSName; }
    void SetStartupIPSName(const CString& name) { m_startupIPSName = name; }
    void SetPanelTemplateName(const CString& name) { m_panelTemplateName = name; }
    // The panel-box template file of the kept name, the program's folder first, then the user's;
    // empty when the name is empty or no file has it.
    CString GetPanelTemplatePath() const;
    int32_t GetFullScreenOnTop() const { return m_fullScreenOnTop; }
    void SetFullScreenOnTop(int32_t value) { m_fullScreenOnTop = value; }
    int32_t IsStatusBarVisible() const { return m_statusBarVisible; }
    void SetStatusBarVisible(int32_t value) { m_statusBarVisible = value; }
    int32_t IsPanelBoxBarVisible() const { return m_panelBoxBarVisible; }
    void SetPanelBoxBarVisible(int32_t value) { m_panelBoxBarVisible = value; }
    bool GetShowUnderflow();
    bool SetShowUnderflow(bool show);
    int32_t GetLanguage() const { return m_language; }
    void SetLanguage(int32_t code) { m_language = code; }
    int32_t GetMonitorLayout() const { return m_monitorLayout; }
    void SetMonitorLayout(int32_t value) { m_monitorLayout = value; }
    int32_t GetStageOption() const { return m_stageOption; }
    void SetStageOption(int32_t value) { m_stageOption = value; }
    // The two shutters of the specimen view (0 cleared, 1 checked); kept while the program runs, not saved.
    void GetShutterStates(LONG& shutter1, LONG& shutter2) const {
        shutter1 = m_shutterStates[0];
        shutter2 = m_shutterStates[1];
    }
    void SetShutterStates(LONG shutter1, LONG shutter2) { m_shutterStates = {shutter1, shutter2}; }

    void GetUserData(SUserData& record) const;
    // Tells the legend that the user's texts changed.
    static void PublishLegendInfoUpdate();

    // Writes version 10; reads versions 1 to 10 and throws CLErrorPtr (0x20005300) for any other.
    void Serialize(CArchive& archive);

private:
    CString FindPanelTemplateFile() const;
    void Store(CArchive& archive);
    void Load(CArchive& archive);

    ShowUnderflowSetting m_showUnderflowSetting;
    int32_t m_openViewersAtStart = 1;
    CString m_templateName;
    bool m_bTemplateNameChosen = false;
    int32_t m_viewerCountAtStart = 1;
    CString m_address1 = L"Address 1";
    CString m_address2 = L"Address 2";
    std::array<CString, 4> m_comments{L"Comment 1", L"Comment 2", L"Comment 3", L"Comment 4"};
    CString m_institute = L"Institute";
    CString m_userName = L"User Name";
    int32_t m_monitorChoice = 36190;
    // Kept in its place in the block; nothing reads it.
    int32_t m_reserved = -1;
    CString m_startupIPSName;
    CString m_panelTemplateName;
    int32_t m_fullScreenOnTop = 0;
    // Blocks before version 6 hold no visibility: the bars are then shown.
    int32_t m_statusBarVisible = 1;
    int32_t m_panelBoxBarVisible = 1;
    bool m_showUnderflow = true;
    int32_t m_language = 3;
    int32_t m_monitorLayout = 36215;
    int32_t m_stageOption = 0;
    std::array<LONG, 2> m_shutterStates{0, 0};
};
