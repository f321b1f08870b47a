#pragma once
// The two large buttons of the multiphoton laser panel, both two-state stage buttons: the shutter,
// which opens only after a press of a second and closes on a click, and the laser's power switch,
// whose face carries a lamp that is yellow while the power is on.

#include "panels/core/StageButton.h"

#include <QTimer>

class CShutterButton : public CStageButton {
public:
    static constexpr UINT kHoldTimerId = 1001;
    static constexpr int kHoldMs = 1000;

    CShutterButton();

    // The hold timer's expiry: the press has been long enough to open.
    void OnTimer(UINT id);
    bool IsHeld() const { return m_bHeld; }
    bool IsHoldTimerRunning() const { return m_holdTimer.isActive(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bHeld = false;
    QTimer m_holdTimer;
};

class CLaserPowerButton : public CStageButton {
public:
    // The lamp of a face w x h: 0.2 w by 0.25 h, 0.1 h from the top and from the right edge.
    static RECT LampRect(int width, int height);

protected:
    void DrawPressed(QPainter& painter) override;
    void DrawNormal(QPainter& painter) override;

private:
    void DrawFace(QPainter& painter, bool on);
};
