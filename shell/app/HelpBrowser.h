#pragma once
// The help window. A help file is a folder of local HTML pages: "toc.html" its contents, "index.html" its
// index, and "context.map" the page of each context id (one "id page" pair a line). The pages are shown
// in a text browser that runs no script and loads nothing but the folder's own files; the search field
// above them finds a text in the page shown.

#include "platform/UiHooks.h"

#include <QDir>
#include <QTextBrowser>
#include <QWidget>
#include <map>

class QLineEdit;

// Shows the pages of one help folder and refuses everything outside it.
class CHelpPageView : public QTextBrowser {
public:
    explicit CHelpPageView(QWidget* parent = nullptr);
    // False, with the page shown before kept, when the folder has no such page.
    bool ShowPage(const QDir& folder, const QString& page);

protected:
    // A link leads to another page of the folder, or nowhere.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // The file inside the folder that the link names; empty for anything else.
    QString LocalFile(const QUrl& name) const;

    QDir m_folder;
};

class CHelpBrowser : public QWidget {
public:
    static constexpr const char* kContentsPage = "toc.html";
    static constexpr const char* kIndexPage = "index.html";
    static constexpr const char* kContextMap = "context.map";

    CHelpBrowser();

    // Shows the help file's page for the command; false when the file or its page is missing.
    bool Show(const QString& file, platform::HelpRequest::Command command, DWORD contextId = 0);
    // Over the document area, at its right and below the main window's menu and tool bars, inside the
    // screen.
    void PlaceOverDocumentArea();
    CHelpPageView* GetPages() const { return m_pages; }
    QLineEdit* GetSearchField() const { return m_search; }

    // The help handler of the shell: help files and context ids open in one help window (a context
    // request without a file takes the user help of the current language); every other request goes to
    // the next handler.
    static platform::HelpHandler MakeHelpHandler(platform::HelpHandler next);

private:
    // The page of each context id of the folder's map.
    static std::map<DWORD, QString> ReadContextMap(const QDir& folder);

    CHelpPageView* m_pages = nullptr;
    QLineEdit* m_search = nullptr;
};
