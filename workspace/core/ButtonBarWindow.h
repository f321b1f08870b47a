#pragma once
// The window of one button bar: a borderless child that paints the bar's face, its edge and its gripper
// through the draw strategy of its orientation, reports a press on the gripper so that the bar can be
// dragged elsewhere, and, while the workspace is customised, marks where a dragged button would land.
// The button windows of the bar live inside it.

#include "platform/dc/DC.h"
#include "platform/wintypes.h"
#include "workspace/core/ButtonBarStrategy.h"

#include "foundation/gui/DisplayBuffer.h"

#include <QWidget>
#include <memory>

class CButtonBar;

// What the buttons and grippers of the bars ask of the window that hosts them.
class CButtonBarEvents {
public:
    virtual ~CButtonBarEvents() = default;
    virtual void OnButtonPressed(UINT id) = 0;
    // A press in a bar's gripper, at a point in screen coordinates: the main frame's message 0x464.
    virtual void OnGripperPressed(int barId, POINT screen) = 0;
};

class CButtonBarDrawStrategy {
public:
    explicit CButtonBarDrawStrategy(CButtonBar& bar) : m_bar(bar) {}
    CButtonBarDrawStrategy(const CButtonBarDrawStrategy&) = delete;
    CButtonBarDrawStrategy& operator=(const CButtonBarDrawStrategy&) = delete;
    virtual ~CButtonBarDrawStrategy() = default;

    virtual void Draw(CDC& dc) = 0;

    // The bar's rectangle in its own client coordinates; the gripper follows from it.
    void SetRect(const RECT& rect, int orientation);
    RECT GetGripperRect() const { return m_gripper; }
    void SetGripperShown(bool shown) { m_bGripperShown = shown; }
    bool IsGripperShown() const { return m_bGripperShown; }
    void SelectPen(CDC& dc, int style, COLORREF color);
    void RestorePen(CDC& dc);

protected:
    // The face and the white and grey edges of the bar.
    void DrawFace(CDC& dc, const RECT& fill, bool edges);
    void DrawGripperBar(CDC& dc, const RECT& rect);
    RECT GetBarRect() const { return m_rect; }

private:
    CButtonBar& m_bar;
    LogPen m_previousPen;
    bool m_bPenSelected = false;
    RECT m_rect{0, 0, 0, 0};
    RECT m_gripper{0, 0, 0, 0};
    bool m_bGripperShown = false;
};

class CButtonBarX : public CButtonBarDrawStrategy {
public:
    using CButtonBarDrawStrategy::CButtonBarDrawStrategy;
    void Draw(CDC& dc) override;
};

class CButtonBarY : public CButtonBarDrawStrategy {
public:
    using CButtonBarDrawStrategy::CButtonBarDrawStrategy;
    void Draw(CDC& dc) override;
};

class CButtonBar : public QWidget {
public:
    static constexpr int kHorizontal = 1, kVertical = 2;
    // The workspace's drag-over feedback (WM_USER + 102): wParam the drag code, lParam the screen point.
    static constexpr UINT kDragOverMessage = 0x466;
    // The drag code of a large button; every other code counts as small.
    static constexpr WPARAM kLargeDrag = 36193;
    static constexpr UINT kNotifyActivateViewer = 128;
    static constexpr UINT kNotifyRefreshDescriptors = 1088;

    CButtonBar();
    ~CButtonBar() override;

    // The window at the rectangle of the parent; a docked bar shows its gripper.
    bool Create(DWORD style, bool docked, int orientation, const RECT& rect, QWidget* parent, int id,
                CButtonBarEvents* events);
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    int GetOrientation() const { return m_orientation; }
    void SetEditMode(bool on) { m_bEditMode = on; }
    bool IsEditMode() const { return m_bEditMode; }
    void SetMarkerShown(bool shown) { m_bMarkerShown = shown; }
    bool IsMarkerShown() const { return m_bMarkerShown; }
    RECT GetMarkerRect() const { return m_marker; }
    // The descriptor's fields, not owned; null for an empty bar.
    void SetFields(const FieldList* fields) { m_fields = fields; }
    void UpdateDrawRect();
    CButtonBarDrawStrategy* GetDrawStrategy() const { return m_draw.get(); }
    // Where the marker of a button of the drag code goes for the client point; empty for none.
    RECT MarkerRectAt(POINT client, WPARAM dragCode) const;
    // Inflated along the bar, as every marker is repainted.
    RECT MarkerArea(const RECT& marker) const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LRESULT OnDragOver(WPARAM dragCode, LPARAM point);
    void OnNotify(const NMHDR& header, WPARAM wParam, LPARAM lParam);
    void DrawMarker(CDC& dc) const;

    int m_id = 0;
    bool m_bEditMode = false;
    int m_orientation = kHorizontal;
    bool m_bMarkerShown = false;
    RECT m_marker{0, 0, 0, 0};
    RECT m_previousMarker{0, 0, 0, 0};
    const FieldList* m_fields = nullptr;
    std::unique_ptr<CButtonBarDrawStrategy> m_draw;
    CDisplayBuffer m_buffer;
    CButtonBarEvents* m_events = nullptr;
};
