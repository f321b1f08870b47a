/*
 * Shows the HTML made from a report in a text browser and supplies the images that the HTML asks
 * for. A help request for an XML topic reaches the window through the handler, which creates it
 * when needed and has it transform and load the report. The report's folder is remembered on each
 * successful load, because image names are resolved against it and checked to lie in it.
 */
#include "automation/reports/App_ReportViewer.h"

#include "automation/reports/App_ReportDisplay.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <memory>

CApp_ReportViewer::CApp_ReportViewer(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setWindowTitle(QStringLiteral("Report"));
}

bool CApp_ReportViewer::ShowReport(const CString& xmlPath, CString& error) {
    CString html;
    if (!CApp_ReportDisplay::Transform(xmlPath, html, error))
        return false;
    // Set before the HTML, since loading that may already ask for images relative to this folder.
    m_folder = QFileInfo(QString::fromStdWString(xmlPath.GetString())).absoluteDir();
    setHtml(QString::fromStdWString(html.GetString()));
    return true;
}

QVariant CApp_ReportViewer::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource || !(name.scheme().isEmpty() || name.isLocalFile()))
        return {};
    const QString asked = name.isLocalFile() ? name.toLocalFile() : name.path();
    const QFileInfo file(m_folder, asked);
    // Only a file that really lies in the report's folder, whatever links or ".." steps the name takes.
    const QString real = file.canonicalFilePath();
    // With the folder /r/run, "a.jpg" is accepted, while "../b.jpg" resolves to the folder /r and
    // "sub/c.jpg" to /r/run/sub, so both are refused. A missing file has an empty canonical path.
    if (real.isEmpty() || QFileInfo(real).absolutePath() != m_folder.canonicalPath())
        return {};
    QImage image(real);
    if (image.isNull())
        return {};
    return image;
}

platform::HelpHandler CApp_ReportViewer::MakeHelpHandler(platform::HelpHandler next) {
    // The window belongs to Qt and goes when it is closed, so the handler may outlive the application.
    auto window = std::make_shared<QPointer<CApp_ReportViewer>>();
    // Copies of the handler share one window slot, and the QPointer in it turns null when the
    // window is deleted, so the next report gets a new window.
    return [window, next = std::move(next)](const platform::HelpRequest& request) {
        const bool isReport =
            request.kind == platform::HelpRequest::Kind::Topic &&
            QString::fromStdWString(request.topic).endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
        if (!isReport) {
            if (next)
                next(request);
            return;
        }
        if (!*window) {
            *window = new CApp_ReportViewer;
            (*window)->setAttribute(Qt::WA_DeleteOnClose);
            (*window)->resize(800, 900);
        }
        CString error;
        if (!(*window)->ShowReport(request.topic, error)) {
            platform::ShowMessageBox(error.GetString(), L"", MB_OK | MB_ICONEXCLAMATION);
            // A window already open keeps its earlier report; one just created stays hidden and
            // serves the next request.
            return;
        }
        (*window)->show();
        (*window)->raise();
    };
}
