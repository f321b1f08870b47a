#pragma once
// The help texts of the windows inside one application window or form: a caption and a text per
// registered window (or per tab of a tab bar), looked up for the window under the mouse cursor.
// The registered windows form a tree below the root window along their parent chains, so the
// innermost registered window under the cursor wins.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

struct SHelpRecord {
    CString m_caption;
    CString m_text;

    bool IsEmpty() const { return m_caption.IsEmpty() && m_text.IsEmpty(); }
    friend bool operator==(const SHelpRecord&, const SHelpRecord&) = default;
};

class QTabBar;

class CApp_HelpTipMap {
public:
    // Null: the map has no root window.
    void SetRootWindow(QWidget* window, const SHelpRecord& record);
    // False for an empty record and for a window outside the root window.
    bool AddWindow(QWidget* window, const SHelpRecord& record);
    // A record per tab, in the tabs' order: the tab under the cursor answers with its own, wherever the
    // bar has laid its tabs out by then; the bar beside its tabs with the first.
    bool AddTabBar(QTabBar* tabs, const std::vector<SHelpRecord>& tabRecords);
    // What keeps the registered window greyed: while it is, its record reads the reason after its name
    // in place of what it does. Empty for none. False for a window outside the root window.
    bool SetGreyedReason(QWidget* window, const CString& reason);
    // The window's node and everything below it.
    void RemoveWindow(QWidget* window);
    void PurgeDestroyedWindows();
    // The record of the innermost registered window under the cursor (empty for a window registered
    // only on the way to another), and whether that window is greyed; false when the cursor is not over
    // the visible root window.
    bool GetRecordAtCursor(SHelpRecord& record, bool* greyed = nullptr);

private:
    struct SNode {
        QPointer<QWidget> m_window;
        SHelpRecord m_record;
        std::vector<SHelpRecord> m_tabRecords;
        CString m_greyedReason;
        std::vector<std::unique_ptr<SNode>> m_children;
    };

    SNode* Register(QWidget* window);
    const SNode* HitTest(const SNode& node, const QPoint& screen, bool& sawDestroyed) const;
    static void Purge(SNode& node);

    SNode m_root;
    QPointer<QWidget> m_rootWindow;
};
