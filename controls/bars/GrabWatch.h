#pragma once
// Tells its owner once when another widget has taken the mouse from the grabbing widget: Qt sends the
// old grabber no event, so the watch looks at the next mouse event of the application.

#include <QObject>
#include <QWidget>
#include <functional>

class CGrabWatch : public QObject {
public:
    CGrabWatch(QWidget& grabber, std::function<void()> onLost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_grabber;
    std::function<void()> m_onLost;
    bool m_fired = false;
};
