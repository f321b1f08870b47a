#pragma once
// The report page of a quantification: the report the application generated, shown in a browser of
// local pages, beside a tool panel whose buttons open the report in the desktop's browser, print it,
// save it under a new name and export the quantification's results as a text file, with back and
// forward buttons for the page.

#include "Applications/quantification/gui/App_QuantView.h"

#include <filesystem>

class CApp_WebBrowserLayouter;

class CApp_QuantView_Report : public CApp_QuantView {
public:
    CApp_QuantView_Report();
    ~CApp_QuantView_Report() override;

    // Connects the application's quantification description and report address always, its panel
    // state when it has one.
    void BindToApplication(const SApp_QuantParamIDs& applicationIds);

    CApp_QuantView* Clone() const override;
    // Remembers the writer whose report the file actions work on; it stays the caller's. Writes nothing.
    bool AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) override;

    // The folder the text export opens in for the experiment file: the folder of the experiment's own
    // folder when the file lies in a folder of its title, else the file's folder; the home folder for
    // no file.
    static std::filesystem::path ExportFolderFor(const std::filesystem::path& experimentFile);

    CApp_Report* GetReport() const { return m_report; }
    CApp_WebBrowserLayouter* GetBrowser() const { return m_browser; }
    CApp_ViewerWnd* GetBrowserWindow() const { return m_browserWindow; }
    uint32_t GetOpenId() const { return m_actions.open; }
    uint32_t GetPrintId() const { return m_actions.print; }
    uint32_t GetSaveId() const { return m_actions.save; }
    uint32_t GetExportId() const { return m_actions.exportText; }
    uint32_t GetBackId() const { return m_actions.back; }
    uint32_t GetForwardId() const { return m_actions.forward; }
    // Whether the browser can go back or forward, as it reports.
    uint32_t GetBackPossibleId() const { return m_actions.backPossible; }

protected:
    void CreateControls() override;
    void LayoutControls() override;
    void OnOwnSubjectChanged() override;

private:
    struct SActionIds {
        uint32_t open = 0;
        uint32_t print = 0;
        uint32_t save = 0;
        uint32_t exportText = 0;
        uint32_t back = 0;
        uint32_t forward = 0;
        uint32_t backPossible = 0;
        uint32_t forwardPossible = 0;
    };
    // Resets the bool parameter and answers whether it was set.
    bool TakeAction(uint32_t id);
    void OpenInDesktopBrowser();
    void SaveReportAs();
    void ExportAsText();

    SActionIds m_actions;
    SApp_QuantParamIDs m_applicationIds;          // the quantification and the report address only
    CApp_Report* m_report = nullptr;              // borrowed
    CApp_WebBrowserLayouter* m_browser = nullptr; // owned by the window
    CApp_ViewerWnd* m_browserWindow = nullptr;    // a child window
};
