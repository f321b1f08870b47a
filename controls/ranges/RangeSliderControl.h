#pragma once
// A scale with a selected window on it: a bar between two handles, a step arrow at each end and a
// paging area between each arrow and its handle. Dragging a handle moves one end of the window,
// dragging the bar the whole window; the arrows and paging areas step it while held. Every change is
// told to the owner with WM_NOTIFY; the owner reads the values during the notification.

#include "controls/ranges/SliderDrawStrategy.h"
#include "foundation/gui/WindowMessage.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class CLRangeControl : public QWidget {
public:
    // Notification codes: a drag in progress, and a step or the end of a press.
    static constexpr UINT kCodeDragging = 1081;
    static constexpr UINT kCodeChanged = 1080;
    static constexpr UINT kRepeatTimerId = 1;

    // What a press acts on; also the hit-test codes.
    enum Mode : int32_t {
        ModeNone = 0,
        ModeBar = 1,
        ModeLowerHandle = 2,
        ModeUpperHandle = 3,
        ModeLineUp = 4,
        ModeLineDown = 5,
        ModePageUp = 6,
        ModePageDown = 7
    };

    CLRangeControl();
    ~CLRangeControl() override;

    // Makes the control as the parent's child at the rectangle.
    void Create(QWidget* parent, const RECT& rect, UINT id);
    // Makes the control over the parent's placeholder child; nothing without the placeholder.
    void CreateOnDlgItem(QWidget* parent, UINT placeholderId, UINT id);
    // Takes the place of the parent's child with the id; false without one.
    bool SubclassOnDlgItem(QWidget* parent, UINT id);

    // The setters keep the window inside the scale and do not repaint (UpdateControl asks for one).
    bool SetMinimum(double value);
    bool SetMaximum(double value);
    bool SetLower(double value);
    bool SetUpper(double value);
    bool SetSmallStep(double value);
    bool SetLargeStep(double value);
    void SetArrowSize(double size);
    void SetRepeatPeriod(int32_t milliseconds) { m_repeatPeriod = milliseconds; }
    // A disabled control ignores the mouse and shows the arrow cursor.
    void EnableControl(bool enabled) { m_enabled = enabled ? 1 : 0; }

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetLower() const { return m_lower; }
    double GetUpper() const { return m_upper; }
    double GetSpan() const { return m_maximum - m_minimum; }
    double GetWidth() const { return m_upper - m_lower; }
    int32_t GetMode() const { return m_mode; }
    UINT GetControlId() const { return m_id; }
    bool IsRepeating() const { return m_timerId != 0; }
    CLSliderDrawStrategy* Painter() const { return m_painter.get(); }

    virtual void PageUp();
    virtual void PageDown();
    virtual void LineUp();
    virtual void LineDown();
    // A vertical painter for a control taller than wide, else a horizontal one.
    virtual void CreateDrawStrategy();
    virtual void UpdateControl();

    // Keeps lower ≤ upper inside [minimum, maximum] with the window's width, unless it is wider.
    void Normalise();

protected:
    // For a control with a painter of its own.
    void SetPainter(std::unique_ptr<CLSliderDrawStrategy> painter);

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MakeWindow(QWidget* parent, const QRect& geometry, UINT id);
    int32_t HitTest(POINT point) const;
    void OnButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnButtonUp(POINT point);
    void OnTimer(UINT id);
    void Apply(POINT point);
    void EndPress(POINT point);
    bool InModeArea(POINT point) const;
    void StartRepeat();
    void StopRepeat();
    void Notify(UINT code);
    RECT ClientRect() const { return RECT{0, 0, width(), height()}; }

    QWidget* m_ownerWindow = nullptr;
    int32_t m_repeatPeriod = 30;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_lower = 40.0;
    double m_upper = 60.0;
    double m_smallStep = 1.0;
    double m_largeStep = 10.0;
    int32_t m_enabled = 1;
    UINT m_id = 0;
    bool m_smallUpPressed = false;
    bool m_smallDownPressed = false;
    bool m_largeDownPressed = false;
    bool m_largeUpPressed = false;
    int32_t m_mode = ModeNone;
    POINT m_repeatPoint{0, 0};
    POINT m_anchor{0, 0};
    UINT m_timerId = 0;
    QTimer m_timer;
    std::unique_ptr<CLSliderDrawStrategy> m_painter;
};
