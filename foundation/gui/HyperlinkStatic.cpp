/*
 * Makes a QLabel clickable by filtering its events, and opens addresses and files through a
 * replaceable opener. Create and SubclassDlgItem both end in Attach, which installs the filter and
 * styles the label. A left press then runs OnLeftButtonDown, which settles the target, and
 * Navigate, which opens it and recolours the link on success. The opener and the string lookup are
 * global hooks shared by the links and guarded by one mutex.
 */
#include "foundation/gui/HyperlinkStatic.h"

#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>
#include <exception>
#include <mutex>

namespace {

std::mutex g_hooksLock;
LinkOpener g_opener;
StringResourceLookup g_strings;

// After the swap the parameter holds the previous hook, which goes back to the caller.
template <class Hook> Hook Exchange(Hook& current, Hook next) {
    std::lock_guard lock(g_hooksLock);
    std::swap(current, next);
    return next;
}

// Hands out a copy so that the hook runs without the lock; a hook that installs another one would
// otherwise deadlock on the mutex.
template <class Hook> Hook Current(const Hook& current) {
    std::lock_guard lock(g_hooksLock);
    return current;
}

// The address to open, or an invalid one for anything but a web or mail address.
QUrl LinkAddress(const std::wstring& target) {
    QString text = QString::fromStdWString(target).trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    // Strict mode rejects malformed text that tolerant parsing would repair. Text without a scheme
    // can still parse as a relative URL, but it matches no scheme below and ends as the invalid
    // result.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    // A mailto address has no host; its recipient is in the path.
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url;
    return {};
}

Qt::Alignment AlignmentOfStyle(DWORD style) {
    switch (style & 0xFF) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignTop;
    case 2:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

} // namespace

// A null window or a widget of another class fails the cast and gives false.
bool IsTextStatic(const QWidget* window) {
    const auto* label = qobject_cast<const QLabel*>(window);
    return label && label->pixmap().isNull() && !label->movie();
}

bool OpenWithShell(const std::wstring& target) {
    if (target.empty())
        return false;
    const QUrl url = LinkAddress(target);
    if (!url.isValid())
        return false;
    const LinkOpener opener = Current(g_opener);
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

bool OpenDocumentWithShell(const std::wstring& path) {
    const QString file = QString::fromStdWString(path);
    // Folders are refused too, since isFile holds for files only.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // Built directly, because LinkAddress turns down the file scheme. A relative path is resolved
    // against the current directory.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    const LinkOpener opener = Current(g_opener);
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

LinkOpener SetLinkOpener(LinkOpener opener) {
    return Exchange(g_opener, std::move(opener));
}

StringResourceLookup CStaticLink::SetStringResourceLookup(StringResourceLookup lookup) {
    return Exchange(g_strings, std::move(lookup));
}

CStaticLink::CStaticLink(bool deleteOnDestroy) : m_deleteOnDestroy(deleteOnDestroy) {}

bool CStaticLink::Create(const std::wstring& text, DWORD style, const RECT& rect, QWidget* parent, UINT id,
                         const std::wstring& target) {
    // One link serves one label at a time. The guarded pointer clears itself when the label is
    // destroyed, after which the link can be attached again.
    if (!parent || m_label)
        return false;
    auto* label = new QLabel(QString::fromStdWString(text), parent);
    label->setGeometry(ToQRect(NormalizedRect(rect)));
    label->setAlignment(AlignmentOfStyle(style));
    SetDlgCtrlID(*label, id);
    label->show();
    return Attach(label, id, target);
}

bool CStaticLink::SubclassDlgItem(UINT id, QWidget* parent, const std::wstring& target) {
    if (!parent || m_label)
        return false;
    auto* label = qobject_cast<QLabel*>(GetDlgItem(*parent, id));
    return label && Attach(label, id, target);
}

bool CStaticLink::Attach(QLabel* label, UINT id, const std::wstring& target) {
    m_label = label;
    m_id = id;
    m_target = target;
    // As a child the link is deleted by its label, so a link with this flag has to be created with
    // new.
    if (m_deleteOnDestroy)
        setParent(label);
    label->installEventFilter(this);
    // A picture label gets no link font, and ApplyLook then leaves its font and palette alone and
    // sets just the cursor.
    if (IsTextStatic(label)) {
        QFont font = label->font();
        font.setUnderline(true);
        m_linkFont = font;
    }
    ApplyLook();
    return true;
}

void CStaticLink::ApplyLook() {
    QLabel* label = Label();
    if (!label)
        return;
    if (m_linkFont && IsTextStatic(label)) {
        label->setFont(*m_linkFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ToQColor(m_color));
        label->setPalette(palette);
        // The parent's background shows through.
        label->setAutoFillBackground(false);
    }
    if (m_cursor)
        label->setCursor(*m_cursor);
    label->update();
}

// May be called before there is a label: ApplyLook then does nothing, and Attach applies the kept
// cursor later.
QCursor CStaticLink::SetLinkCursor(const QCursor& cursor) {
    if (!m_cursor) {
        m_cursor = cursor;
        ApplyLook();
    }
    return *m_cursor;
}

bool CStaticLink::Navigate() {
    if (!OpenWithShell(m_target))
        return false;
    // Kept in the member, so later ApplyLook calls keep the visited look.
    m_color = kVisitedColor;
    ApplyLook();
    return true;
}

void CStaticLink::OnLeftButtonDown() {
    // The string resource comes before the label's own text. A text found here stays in m_target
    // even if opening it fails, so later clicks neither repeat the lookup nor notice a changed
    // label.
    if (m_target.empty()) {
        const StringResourceLookup strings = Current(g_strings);
        if (const std::optional<std::wstring> resource = strings ? strings(m_id) : std::nullopt;
            resource && !resource->empty())
            m_target = *resource;
        else if (const QLabel* label = Label())
            m_target = label->text().toStdWString();
    }
    if (!Navigate())
        platform::ShowMessageBox(L"Can't navigate the link !", L"", MB_OK);
}

bool CStaticLink::eventFilter(QObject* watched, QEvent* event) {
    // The type test has to precede the cast, as only mouse events may be read as QMouseEvent.
    if (watched != m_label || event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    // Nothing may leave through the event loop: a failing hook is a link that cannot be opened.
    try {
        OnLeftButtonDown();
    } catch (const std::exception&) {
        platform::ShowMessageBox(L"Can't navigate the link !", L"", MB_OK);
    }
    // Consumes the press, even after a failure, so the label does not handle it as well.
    return true;
}
