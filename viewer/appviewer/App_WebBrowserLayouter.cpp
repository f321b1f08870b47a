/*
 * Takes an address from a parameter, decides whether it names a file that may be shown, and puts
 * the page into a QTextBrowser that is a child of the host window. OnUpdate and Attach both end in
 * Navigate, which passes the address through AllowedFile and then loads the file, hands a report
 * to ShowReport, or clears the page. Links followed inside the browser go through the same check.
 * The browser exists only from Attach to Detach, so navigation, resizing and printing test the
 * pointer first.
 */
#include "viewer/appviewer/App_WebBrowserLayouter.h"

#include "automation/reports/App_ReportDisplay.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/dc/DC.h"
#include "platform/print/PrintTextDocument.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {

const CString kBlank = L"about:blank";

// Expects the file in canonical form, since lexically_relative compares names only and resolves no
// symbolic links. For the folder /data/Reports, /data/Reports/a/b.xml gives a/b.xml and passes,
// while /data/Reports2/b.xml gives ../Reports2/b.xml and fails; a plain prefix comparison of the
// strings would accept both.
bool IsBelow(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
    if (error || root.empty())
        return false;
    const auto relative = file.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

bool IsReport(const std::filesystem::path& file) {
    return QString::fromStdString(file.extension().string()).compare(".xml", Qt::CaseInsensitive) == 0;
}

} // namespace

CApp_WebBrowserLayouter::CApp_WebBrowserLayouter() = default;

CApp_WebBrowserLayouter::~CApp_WebBrowserLayouter() {
    // The host window, as parent, may have destroyed the browser already; the QPointer is then
    // null and the delete does nothing.
    delete m_browser.data();
}

void CApp_WebBrowserLayouter::SetParameterIds(uint32_t addressId, uint32_t boolId, uint32_t backId,
                                              uint32_t forwardId) {
    m_addressId = addressId;
    m_boolId = boolId;
    m_backId = backId;
    m_forwardId = forwardId;
    AddObservedID(addressId);
    for (uint32_t id : {boolId, backId, forwardId})
        if (id != 0)
            AddObservedID(id);
}

std::filesystem::path CApp_WebBrowserLayouter::AllowedFile(const CString& address) const {
    const QUrl url(QString::fromStdWString(address.GetString()));
    std::filesystem::path file;
    if (url.isLocalFile())
        file = url.toLocalFile().toStdString();
    else if (url.scheme().isEmpty() && !address.IsEmpty())
        file = address.ToUtf8();
    // Any scheme other than file, "about:blank" included, has left the path empty and ends here. A
    // relative path is refused too, as its meaning would depend on the current directory.
    if (file.empty() || !file.is_absolute())
        return {};
    std::error_code error;
    // Links and ".." parts are resolved before the folder test, so /data/Reports/../x.txt is
    // judged, and would be returned, as /data/x.txt.
    file = std::filesystem::weakly_canonical(file, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return {};
    std::vector<std::filesystem::path> folders{platform::ShareDir() / "Help",
                                               platform::DataDir() / "Reports"};
    folders.insert(folders.end(), m_folders.begin(), m_folders.end());
    for (const auto& folder : folders)
        if (IsBelow(file, folder))
            return file;
    return {};
}

void CApp_WebBrowserLayouter::Navigate() {
    if (!m_browser)
        return;
    const std::filesystem::path file = AllowedFile(m_address);
    if (!file.empty() && IsReport(file)) {
        ShowReport(file);
        return;
    }
    if (!file.empty()) {
        m_browser->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        return;
    }
    // "about:blank" also arrives here without a file but is a valid request, so it clears the page
    // without a log entry.
    if (m_address != kBlank)
        CLMessageManager::GetInstance()->AddGenericError(
            L"The browser shows only local report and help files; refused: " + m_address, __FILE__, __LINE__);
    m_browser->clear();
}

void CApp_WebBrowserLayouter::ShowReport(const std::filesystem::path& file) {
    CString html;
    CString error;
    if (!CApp_ReportDisplay::Transform(CString::FromUtf8(file.string()), html, error)) {
        CLMessageManager::GetInstance()->AddGenericError(L"The report cannot be shown: " + error, __FILE__,
                                                         __LINE__);
        m_browser->clear();
        return;
    }
    // The report's pictures lie beside it.
    m_browser->setSearchPaths({QString::fromStdString(file.parent_path().string())});
    m_browser->setHtml(QString::fromStdWString(html.GetString()));
}

void CApp_WebBrowserLayouter::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    // Attaching again replaces the earlier browser, and its signal connections end with it.
    delete m_browser.data();
    m_browser = new QTextBrowser(window);
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    m_browser->setGeometry(ToQRect(rect));
    m_browser->show();
    // A link leaving the allowed folders shows the blank page.
    QObject::connect(m_browser, &QTextBrowser::sourceChanged, m_browser, [this](const QUrl& url) {
        // The refused target goes into m_address so that Navigate logs it and clears the page.
        // Only the member changes; the address parameter keeps its value.
        if (!url.isEmpty() && AllowedFile(CString(url.toString().toStdWString())).empty()) {
            m_address = CString(url.toString().toStdWString());
            Navigate();
        }
    });
    QObject::connect(m_browser, &QTextBrowser::backwardAvailable, window,
                     [window](bool state) { window->OnCommandStateChange(kCommandBack, state); });
    QObject::connect(m_browser, &QTextBrowser::forwardAvailable, window,
                     [window](bool state) { window->OnCommandStateChange(kCommandForward, state); });
    // Shows the address that was read while there was no browser. The connections are already
    // made, so signals from this first page are not lost.
    Navigate();
}

void CApp_WebBrowserLayouter::Detach() {
    delete m_browser.data();
}

void CApp_WebBrowserLayouter::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    if (m_browser)
        m_browser->setGeometry(ToQRect(rect));
}

void CApp_WebBrowserLayouter::OnUpdate(const std::vector<uint32_t>&) {
    CLChangeManager* manager = GetChangeManager();
    CLSubject* subject = CLValidObject<0>::IsValid(manager) ? manager->GetSubject() : nullptr;
    if (!subject)
        return;
    subject->GetValue(m_addressId, m_address);
    if (m_boolId != 0)
        subject->GetValue(m_boolId, m_bool);
    if (m_browser) {
        // setSource does not read a file again when its URL is already the current source, so
        // without the reload a page rewritten under the same address would stay as it was.
        m_browser->reload();
        Navigate();
    }
}

void CApp_WebBrowserLayouter::GoBack() {
    if (m_browser)
        m_browser->backward();
}

void CApp_WebBrowserLayouter::GoForward() {
    if (m_browser)
        m_browser->forward();
}

void CApp_WebBrowserLayouter::Print() {
    if (m_browser)
        platform::PrintTextDocument(*m_browser->document(), L"Report");
}

void CApp_WebBrowserLayouter::SetPossible(uint32_t id, bool state) {
    CLChangeManager* manager = GetChangeManager();
    if (id == 0 || !CLValidObject<0>::IsValid(manager) || !manager->GetSubject())
        return;
    // Starting from the opposite value means that a read which fills in nothing still leads to the
    // write below. An equal stored value returns before full access is taken.
    bool current = !state;
    manager->GetSubject()->GetValue(id, current);
    if (current == state)
        return;
    CLSubjectFullAccess access = GetFullAccess();
    access->SetValue(id, state);
}

void CApp_WebBrowserLayouter::SetBackPossible(bool state) {
    SetPossible(m_backId, state);
}

void CApp_WebBrowserLayouter::SetForwardPossible(bool state) {
    SetPossible(m_forwardId, state);
}
