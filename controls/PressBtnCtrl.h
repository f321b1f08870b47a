#pragma once
// A small owner-drawn button that repeats a command while it is held: one WM_COMMAND per repeat
// interval to its parent and one more at the release. It shows a rounded, bevelled face with an arrow
// or a bitmap of the program's own.

#include "foundation/gui/DisplayBuffer.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

// The program's bitmap with the resource id, shipped or drawn; null when there is none.
QImage LoadBitmapResource(WORD id);

class CPressBtnCtrl : public QWidget {
public:
    static constexpr int32_t kModeUp = 32001;
    static constexpr int32_t kModeDown = 32002;
    static constexpr int32_t kModeLeft = 32003;
    static constexpr int32_t kModeRight = 32004;
    static constexpr int32_t kModeBitmap = 32005;
    static constexpr int32_t kStateHeld = 32201;
    static constexpr int32_t kStateReleased = 32202;
    static constexpr UINT kRepeatTimerId = 1;
    static constexpr WORD kCommandCode = 32301;

    CPressBtnCtrl();

    // Creates the button in the rectangle as a child of the parent; false without a parent.
    bool Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent, UINT id,
                int32_t mode, WORD upBitmapId, WORD downBitmapId);
    bool Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent, UINT id,
                int32_t mode);

    void SetColors(COLORREF face, COLORREF pressedFace);
    void SetRepeatInterval(UINT milliseconds) { m_repeatInterval = milliseconds; }
    // Sends the parent WM_COMMAND with the id and the code.
    void NotifyParent(WORD code);

    int32_t GetState() const { return m_state; }
    bool IsRepeating() const { return m_repeat.isActive(); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawFace(CDC& dc, const RECT& client);
    void DrawArrow(CDC& dc, const RECT& client);
    void DrawBitmap(CDC& dc, const RECT& client);

    int32_t m_mode = kModeUp;
    int32_t m_state = kStateReleased;
    UINT m_repeatInterval = 50;
    COLORREF m_faceColor;
    COLORREF m_pressedFaceColor;
    WORD m_upBitmapId = 0;
    WORD m_downBitmapId = 0;
    UINT m_id = 0;
    QTimer m_repeat;
    CDisplayBuffer m_buffer;
};
