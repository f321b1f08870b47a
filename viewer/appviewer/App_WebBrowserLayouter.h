#pragma once
// A layouter that fills its rectangle with a browser of local pages: the address held in a parameter
// is shown when it is "about:blank" or a file below the program's help or report folders (or a folder
// its owner allows); any other
// address shows "about:blank" and is logged. A report (an XML file) is shown as the HTML its style
// sheet makes of it. No scripts and no network.

#include "viewer/appviewer/App_ViewerLayouter.h"

#include <QPointer>
#include <QTextBrowser>

#include <filesystem>
#include <vector>

class CApp_WebBrowserLayouter : public CApp_ViewerLayouter {
public:
    // The browser's command-state changes as the host window reports them.
    static constexpr int32_t kCommandForward = 1;
    static constexpr int32_t kCommandBack = 2;
    static constexpr int kBrowserControlId = 1;

    CApp_WebBrowserLayouter();
    ~CApp_WebBrowserLayouter() override;

    // The bool, back and forward ids only unless 0.
    void SetParameterIds(uint32_t addressId, uint32_t boolId, uint32_t backId, uint32_t forwardId);

    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void SetRect(const RECT& rect) override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    void GoBack();
    void GoForward();
    // The page shown, on the printer the print dialog gives, one sheet after another.
    void Print();
    void SetBackPossible(bool state);
    void SetForwardPossible(bool state);

    const CString& GetAddress() const { return m_address; }
    QTextBrowser* GetBrowser() const { return m_browser; }
    // Files below the folder may be shown too: the folder where the browser's owner writes its reports.
    void AllowFolder(const std::filesystem::path& folder) { m_folders.push_back(folder); }
    // The file the address names when it may be shown; empty for "about:blank" and for any other.
    std::filesystem::path AllowedFile(const CString& address) const;

private:
    void Navigate();
    void ShowReport(const std::filesystem::path& file);
    void SetPossible(uint32_t id, bool state);

    // A child of the host window, which may take it down first.
    QPointer<QTextBrowser> m_browser;
    uint32_t m_addressId = 0;
    uint32_t m_boolId = 0;
    uint32_t m_backId = 0;
    uint32_t m_forwardId = 0;
    CString m_address = L"about:blank";
    bool m_bool = true;
    // Beside the program's help and report folders.
    std::vector<std::filesystem::path> m_folders;
};
