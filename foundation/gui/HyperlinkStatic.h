#pragma once
// Turns a text label of a dialog into a hyperlink: underlined, in the link colour, with the link cursor,
// opening its target when clicked and taking the visited colour once opened. Only web and mail
// addresses are opened, never programs or files.

#include "platform/wintypes.h"

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class QUrl;

// The text of the string resource with the id; none when there is no such string.
using StringResourceLookup = std::function<std::optional<std::wstring>(UINT id)>;
// Opens a checked address in the user's browser or mail program; false when that failed.
using LinkOpener = std::function<bool(const QUrl& url)>;

// A label that shows text (not a picture).
bool IsTextStatic(const QWidget* window);
// Opens an http, https or mailto address ("www." standing for "http://www."); false for an empty text,
// any other kind of target, or when it could not be opened.
bool OpenWithShell(const std::wstring& target);
// Opens an existing local file with the desktop's program for its kind, through the same opener as a
// file address; false for a file that does not exist or could not be opened.
bool OpenDocumentWithShell(const std::wstring& path);
// Installs the opener of OpenWithShell and returns the previous one; an empty opener restores the
// default, the desktop's handler of the address.
LinkOpener SetLinkOpener(LinkOpener opener);

class CStaticLink : public QObject {
public:
    static constexpr COLORREF kUnvisitedColor = 0xFF0000; // blue
    static constexpr COLORREF kVisitedColor = 0x800080;   // purple

    // With the flag the link is deleted together with its label; otherwise its creator owns it.
    explicit CStaticLink(bool deleteOnDestroy = false);

    // Makes a label of the parent at the rectangle, aligned left, centred or right by the style's low
    // 8 bits (0, 1, 2), registered under the id, and turns it into this link.
    bool Create(const std::wstring& text, DWORD style, const RECT& rect, QWidget* parent, UINT id,
                const std::wstring& target = {});
    // Turns the parent's label registered under the id into this link; false when there is none.
    bool SubclassDlgItem(UINT id, QWidget* parent, const std::wstring& target = {});

    // Keeps the first cursor it is given and returns the kept one.
    QCursor SetLinkCursor(const QCursor& cursor);
    // Opens the target; on success the link takes the visited colour.
    bool Navigate();

    // Where the target of a link without one comes from first: the string resource of its id.
    static StringResourceLookup SetStringResourceLookup(StringResourceLookup lookup);

    QLabel* Label() const { return qobject_cast<QLabel*>(m_label.data()); }
    const std::wstring& GetTarget() const { return m_target; }
    COLORREF GetColor() const { return m_color; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Attach(QLabel* label, UINT id, const std::wstring& target);
    void ApplyLook();
    void OnLeftButtonDown();

    std::wstring m_target;
    COLORREF m_color = kUnvisitedColor;
    std::optional<QFont> m_linkFont;
    bool m_deleteOnDestroy;
    std::optional<QCursor> m_cursor;
    // A widget pointer: the label may be half destroyed when its last events arrive.
    QPointer<QWidget> m_label;
    UINT m_id = 0;
};
