#pragma once
// The window that shows a report: the report's HTML in a text browser that runs no script, follows no
// link by itself and loads images only from the report's own folder. It sits behind the help hook.

#include "platform/UiHooks.h"
#include "platform/classlib/CString.h"

#include <QDir>
#include <QTextBrowser>

class CApp_ReportViewer : public QTextBrowser {
public:
    explicit CApp_ReportViewer(QWidget* parent = nullptr);

    // False with the reason when the report cannot be shown; what was shown before stays.
    bool ShowReport(const CString& xmlPath, CString& error);
    // The help handler of the shell: topics that name a report ("*.xml") are shown in one viewer
    // window, a failure told in a message box; every other request goes to the next handler.
    static platform::HelpHandler MakeHelpHandler(platform::HelpHandler next);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QDir m_folder;
};
