#pragma once
// The eight-way direction pane: a square face of 3 × 3 rounded zones, arrows to the sides and corners
// around a centre zone. Pressing a zone tells the parent its direction at once and every 200 ms while
// the button is held, following the mouse from zone to zone, so that the parent can move a stage or a
// view step by step.

#include "controls/Button.h"

#include <QTimer>
#include <array>
#include <memory>

class CLPaneCtrlDrawStrategy {
public:
    static constexpr int kZoneCount = 9;

    CLPaneCtrlDrawStrategy() = default;
    virtual ~CLPaneCtrlDrawStrategy() = default;

    // Lays the zones out over the rectangle: three rows of three, 2 pixels apart.
    void SetRect(const RECT& rect);
    // The zone with the bit (1, 2, 4 … 256).
    RECT ZoneRect(WORD bit) const;
    // The bit of the first zone holding the point; 0 for none.
    WORD HitTest(POINT point) const;
    void SetPressed(bool pressed) { m_pressed = pressed; }

    void SetZoneColor(COLORREF color) { m_zoneColor = color; }
    void SetHotZoneColor(COLORREF color) { m_hotZoneColor = color; }
    void SetExtraColor1(COLORREF color) { m_extraColor1 = color; }
    void SetPressedZoneColor(COLORREF color) { m_pressedZoneColor = color; }
    void SetExtraColor2(COLORREF color) { m_extraColor2 = color; }
    void SetBackColor(COLORREF color) { m_backColor = color; }

    // The pane into its buffer, then to the target in one block.
    void Draw(CDC& target, WORD activeZone, bool enabled);

private:
    void DrawZone(CDC& dc, int index, bool active, bool enabled);
    void DrawGlyph(CDC& dc, int index, COLORREF outline, COLORREF fill);

    bool m_pressed = false;
    RECT m_rect{0, 0, 0, 0};
    std::array<RECT, kZoneCount> m_zones{};
    COLORREF m_zoneColor = RGB(192, 192, 192);
    COLORREF m_hotZoneColor = RGB(211, 180, 180);
    COLORREF m_extraColor1 = 0;
    COLORREF m_pressedZoneColor = RGB(184, 131, 131);
    COLORREF m_extraColor2 = 0;
    COLORREF m_backColor = RGB(192, 192, 192);
    CDisplayBuffer m_buffer;
};

class CLPaneCtrl : public CLButton {
public:
    static constexpr UINT kRepeatTimerId = 4711;
    static constexpr int kRepeatIntervalMs = 200;
    static constexpr int32_t kSide = 98;

    CLPaneCtrl();
    ~CLPaneCtrl() override;

    // Creates the 98 × 98 pane at the point and lays its zones out; false when the window was not made.
    bool CreatePane(DWORD style, int32_t x, int32_t y, QWidget* parent, UINT id);

    void SetZoneColor(COLORREF color);
    void SetExtraColor1(COLORREF color);
    void SetExtraColor2(COLORREF color);
    void SetHotZoneColor(COLORREF color);
    void SetPressedZoneColor(COLORREF color);
    void SetBackColor(COLORREF color);

    // The direction bits of a zone (1 right, 2 left, 4 down, 8 up; 0 the centre); -1 for no zone.
    static int32_t DirectionCode(WORD zone);

    CLPaneCtrlDrawStrategy* PanePainter() const { return m_panePainter.get(); }
    WORD GetActiveZone() const { return m_activeZone; }
    bool IsPressed() const { return m_pressed; }
    bool IsRepeating() const { return m_repeat.isActive(); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SendDirection();
    void RepaintZone(WORD zone);
    void SetPressed(bool pressed);

    std::unique_ptr<CLPaneCtrlDrawStrategy> m_panePainter;
    bool m_pressed = false;
    WORD m_activeZone = 0;
    QTimer m_repeat;
};
