/*
 * Answers help requests with one window that shows the pages of a local folder. The handler picks
 * the folder, makes the window when there is none and calls Show, which turns the command or
 * context id into a page name. The page view then resolves that name, and later each link and
 * resource, through LocalFile against its current folder. That folder must therefore be set before
 * a page is.
 */
#include "shell/app/HelpBrowser.h"

#include "automation/core/AppEnvironment.h"
#include "foundation/gui/DocumentArea.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

CHelpPageView::CHelpPageView(QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(false);
}

QString CHelpPageView::LocalFile(const QUrl& name) const {
    if (!name.isRelative() && !name.isLocalFile())
        return {};
    // A relative name starts at the folder; a file URL keeps its own path and must still pass the
    // test below.
    const QString path = name.isLocalFile() ? name.toLocalFile() : m_folder.filePath(name.path());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // cleanPath has resolved any ".." by now, so "../a.html" ends up outside. The closing slash
    // keeps a neighbour out: "/help2/a.html" starts with "/help" but not with "/help/".
    const QString folder = QDir::cleanPath(m_folder.absolutePath()) + QLatin1Char('/');
    return file.startsWith(folder) && QFileInfo(file).isFile() ? file : QString();
}

bool CHelpPageView::ShowPage(const QDir& folder, const QString& page) {
    // LocalFile tests against m_folder, so the new folder goes in first. It is put back on
    // failure, or the links of the page still shown would resolve in the wrong folder.
    const QDir previous = m_folder;
    m_folder = folder;
    const QString file = LocalFile(QUrl(page));
    if (file.isEmpty()) {
        m_folder = previous;
        return false;
    }
    setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
    return true;
}

void CHelpPageView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // Relative links count from the page shown: "b.html" in "sub/a.html" means "sub/b.html", where
    // LocalFile alone would look in the folder's top.
    const QString file = LocalFile(name.isRelative() ? source().resolved(name) : name);
    if (!file.isEmpty())
        QTextBrowser::doSetSource(QUrl::fromLocalFile(file), type);
}

QVariant CHelpPageView::loadResource(int type, const QUrl& name) {
    const QString file = LocalFile(name);
    if (file.isEmpty())
        return {};
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(file));
}

CHelpBrowser::CHelpBrowser() {
    setWindowTitle(QStringLiteral("Quorvel Help"));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_pages = new CHelpPageView(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_pages);
    // The find starts at the text cursor and selects its hit, so each further Return goes on to
    // the next one.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // From the top again when the text is not found further down.
        if (!m_pages->find(m_search->text())) {
            m_pages->moveCursor(QTextCursor::Start);
            m_pages->find(m_search->text());
        }
    });
    // Escape closes the help as it closes a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(700, 800);
}

void CHelpBrowser::PlaceOverDocumentArea() {
    const QRect area = DocumentAreaOnScreen();
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    const QRect room = screen != nullptr ? screen->availableGeometry() : area;
    // QRect's bottom is inclusive, hence the + 1: a screen down to 1079 and an area from 100 leave
    // 1079 - 100 + 1 = 980 rows, so a height of 800 stays.
    QRect place(QPoint(0, 0), size().boundedTo(QSize(room.width(), room.bottom() - area.top() + 1)));
    place.moveTopRight(QPoint(area.right(), area.top()));
    // The max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow. In the vertical case, a screen of 0 to 599 and an area top of -20 allow a height of
    // 620, and 599 + 1 - 620 is -20, below 0.
    place.moveLeft(
        std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
    place.moveTop(
        std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
    setGeometry(place);
}

std::map<DWORD, QString> CHelpBrowser::ReadContextMap(const QDir& folder) {
    std::map<DWORD, QString> pages;
    QFile file(folder.filePath(QString::fromLatin1(kContextMap)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return pages;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        // "120 scan.html" maps 120 to its page. A line without exactly two parts, or whose id is
        // no decimal number, is skipped; for a repeated id the last line counts.
        const QStringList parts = lines.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool number = false;
        const DWORD id = parts.size() == 2 ? parts[0].toUInt(&number) : 0;
        if (number)
            pages[id] = parts[1];
    }
    return pages;
}

bool CHelpBrowser::Show(const QString& file, platform::HelpRequest::Command command, DWORD contextId) {
    using Command = platform::HelpRequest::Command;
    const QDir folder(file);
    // Commands other than Index start from the contents page, so an unknown context id or a
    // missing map still shows something.
    QString page = QString::fromLatin1(command == Command::Index ? kIndexPage : kContentsPage);
    if (command == Command::Context) {
        const std::map<DWORD, QString> pages = ReadContextMap(folder);
        if (const auto found = pages.find(contextId); found != pages.end())
            page = found->second;
    }
    if (!m_pages->ShowPage(folder, page))
        return false;
    if (command == Command::Search)
        m_search->setFocus();
    return true;
}

platform::HelpHandler CHelpBrowser::MakeHelpHandler(platform::HelpHandler next) {
    // The window belongs to Qt and goes when it is closed, so the handler may outlive the application.
    auto window = std::make_shared<QPointer<CHelpBrowser>>();
    // Copies of the handler share this one pointer and so one window; it turns null when the
    // window is deleted, and the next request makes a new one.
    return [window, next = std::move(next)](const platform::HelpRequest& request) {
        using Kind = platform::HelpRequest::Kind;
        if (request.kind != Kind::File && request.kind != Kind::Context) {
            if (next)
                next(request);
            return;
        }
        QString file = QString::fromStdWString(request.file);
        if (file.isEmpty()) {
            const CAppEnvironment& environment = CAppEnvironment::GetInstance();
            file = QString::fromStdWString(
                (environment.GetUserHelpPath() + environment.GetUserHelpFileName()).GetString());
        }
        // Placed only when made: a window the person has moved stays there for later requests. If
        // Show then fails, the new window stays hidden and is used next time.
        if (!*window) {
            *window = new CHelpBrowser;
            (*window)->setAttribute(Qt::WA_DeleteOnClose);
            // An open help window must not keep the program running once its main window is closed.
            (*window)->setAttribute(Qt::WA_QuitOnClose, false);
            (*window)->PlaceOverDocumentArea();
        }
        const auto command =
            request.kind == Kind::Context ? platform::HelpRequest::Command::Context : request.command;
        // A missing help file opens nothing.
        if (!(*window)->Show(file, command, request.contextId))
            return;
        (*window)->show();
        (*window)->raise();
    };
}
