#pragma once
// Tells its owner once when another widget has taken the mouse from the grabbing widget: Qt sends the
// old grabber no event, so the watch looks at the next mouse event of the application.

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

class CGrabWatch : public QObject {
public:
    CGrabWatch(QWidget& grabber, std::function<void()> onLost);
    // Stops the watch at once, so that it never calls its owner again, and deletes it once the event it
    // may be filtering is through: the owner may stop it from its own callback.
    static void Stop(std::unique_ptr<CGrabWatch>& watch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_grabber;
    std::function<void()> m_onLost;
    bool m_fired = false;
};
