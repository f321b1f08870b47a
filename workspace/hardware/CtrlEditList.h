#pragma once
// A report list in which one cell at a time is edited in place by an editor laid over the cell: Enter
// starts and ends an edit, Escape drops it, leaving the editor ends it, and a click in column 1 starts
// one. Subclasses make the editor and take its value; a value they refuse keeps the editor open.

#include "platform/wintypes.h"
#include "workspace/hardware/ListStyles.h"

#include <QPointer>
#include <QRect>
#include <QTableWidget>

class CCtrlEditList : public QTableWidget {
public:
    explicit CCtrlEditList(QWidget* parent = nullptr);
    ~CCtrlEditList() override;

    virtual void Refresh(bool erase);

    void BeginEdit(int item, int subItem);
    // Takes the editor's value; a refused value selects the row again and gives the editor the focus
    // back. While any list ends an edit, no list ends another.
    void EndEdit();
    void CancelEdit();
    // Without an editor, edits column 1 of the first selected row; with one, ends the edit.
    void ToggleEdit();

    int GetColumnCount() const { return columnCount(); }
    // The cell in item-area co-ordinates; the horizontal scroll position is not taken into account.
    QRect GetSubItemRect(int item, int subItem) const;
    // The row of the visible rows under the point, or -1; flags LVHT_ONITEM and the column when hit.
    int HitTestSubItem(QPoint point, UINT& flags, int& subItem) const;
    // Selects and focuses the row whose column 1 the point hits.
    bool SelectOnHit(QPoint point);
    // Selects and focuses the row.
    void SelectRow(int row);

    QWidget* GetEditor() const { return m_editor; }
    int GetEditItem() const { return m_editItem; }
    int GetEditSubItem() const { return m_editSubItem; }

    // Handles the editor's Enter and Escape and the loss of its focus.
    void OnEditorKey(int key);
    void OnEditorFocusLost();

protected:
    // Makes the editor (SetEditor); the base makes none and answers true.
    virtual bool StartEdit(int item, int subItem);
    // Takes the editor's value; the base answers true.
    virtual bool CommitEdit(int item, int subItem);

    void SetEditor(QWidget* editor) { m_editor = editor; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void AfterClick(QPoint point);

    QPointer<QWidget> m_editor;
    int m_editItem = -1;
    int m_editSubItem = -1;
};
