#pragma once
// The pop-up list that a button or panel opens beside itself to pick one entry: rows 30 pixels high
// with a coloured band on the left, the row under the mouse highlighted, a check mark at the current
// selection. The opener learns the outcome from a posted WM_NOTIFY: the chosen entry's id, or the close
// code when the list was dismissed; it destroys the list then. The LUT chooser is the same list with a
// stretched preview of each table under the entry's name.

#include "Applications/core/MenuCtrlColors.h"
#include "controls/YellowHelp.h"
#include "foundation/gui/DisplayBuffer.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class CGrabWatch;
class CLMenuCtrlProp {
public:
    virtual ~CLMenuCtrlProp() = default;

    std::wstring text{};
    const QImage* bitmap = nullptr; // the caller's
    UINT id = 0;
    UINT value = 0;
};

class CLMenueControl : public QWidget {
public:
    static constexpr int32_t kItemHeight = 30;
    static constexpr int32_t kListWidth = 130;

    CLMenueControl();
    ~CLMenueControl() override;

    void AddItem(const std::wstring& text, UINT id);
    // False when no entry has the id.
    bool SetItemValue(UINT id, UINT value);
    // 0 when no entry has the id.
    UINT GetItemValue(UINT id) const;
    // Empty when no entry has the id.
    std::wstring GetItemText(UINT id) const;
    void SetCurSel(int32_t index) { m_curSel = index; }
    int32_t GetCurSel() const { return m_curSel; }
    void SetNotifyCode(UINT code) { m_closeCode = code; }
    // Keeps the active window active while the list is open.
    void SetRestoreActiveWindow(bool restore) { m_restoreActive = restore; }
    void SetColors(const CLMenuCtrlColors& colors);
    const CLMenuCtrlColors& GetColors() const { return *m_colors; }

    // Opens the list beside the anchor (screen coordinates); false, opening nothing, without entries.
    virtual bool OpenPopup(QWidget* owner, const RECT& anchor, UINT popupId);
    // Closes the list and discards its entries.
    void DestroyWindow();

    static LogFont ListFont();
    size_t GetItemCount() const { return m_items.size(); }

protected:
    void AddEntry(std::unique_ptr<CLMenuCtrlProp> entry) { m_items.push_back(std::move(entry)); }
    // The list's rectangle; with the LUT chooser's rules it also stays inside the desktop vertically.
    RECT Placement(const RECT& anchor, int32_t width, bool keepInsideVertically) const;
    // What the LUT chooser adds to a row, and how it writes the row's text.
    virtual void DrawRowPicture(CDC&, const CLMenuCtrlProp&, const RECT&) {}
    virtual void DrawRowText(CDC& dc, const CLMenuCtrlProp& entry, const RECT& box, bool hot);
    virtual void OnCaptureLost();
    // Paints the whole list into the context.
    void PaintList(CDC& dc);
    void PostNotification(UINT code);
    bool OpenAt(QWidget* owner, const RECT& anchor, UINT popupId, bool keepInsideVertically);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const CLMenuCtrlProp* FindItem(UINT id) const;
    int32_t RowAt(const QPoint& point) const;
    int32_t PressRowAt(const QPoint& point) const;
    void RepaintRow(int32_t row);
    void ReleaseCapture();
    // Another widget took the mouse.
    void OnCaptureTaken();
    void StopGrabWatch();
    int32_t WidestText() const;

    int32_t m_hot = -1;
    int32_t m_curSel = -1;
    UINT m_popupId = 0;
    QPointer<QWidget> m_owner;
    int32_t m_pressed = -1;
    UINT m_closeCode = 0;
    bool m_restoreActive = false;
    std::unique_ptr<CLMenuCtrlColors> m_colors;
    std::vector<std::unique_ptr<CLMenuCtrlProp>> m_items;
    std::vector<RECT> m_rows;
    bool m_open = false;
    std::unique_ptr<CGrabWatch> m_grabWatch; // while the list holds the mouse
    CDeactivationWatch m_deactivation{[this] {
        if (m_open)
            PostNotification(m_closeCode);
    }};
};

class CLLutMenuCtrl : public CLMenueControl {
public:
    using CLMenueControl::AddItem;
    // The bitmap stays the caller's.
    void AddItem(const QImage* bitmap, const std::wstring& text, UINT id);
    bool OpenPopup(QWidget* owner, const RECT& anchor, UINT popupId) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void DrawRowPicture(CDC& dc, const CLMenuCtrlProp& entry, const RECT& row) override;
    void DrawRowText(CDC& dc, const CLMenuCtrlProp& entry, const RECT& box, bool hot) override;
    // The chooser posts one notification per release and ignores a lost capture.
    void OnCaptureLost() override {}
};

// The one off-screen buffer of every LUT list.
CDisplayBuffer& SharedLutMenuBuffer();
