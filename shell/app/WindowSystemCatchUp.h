#pragma once
// Lets the program go on once it has taken the window system's input that reached the window system
// before now: a click of the display's pointer, say, whose release the program has not read yet. On a
// platform without a window system of its own (offscreen) there is none to wait for.

#include <QObject>
#include <functional>
#include <memory>

class QWindow;
struct xcb_connection_t;

class CWindowSystemCatchUp : public QObject {
public:
    explicit CWindowSystemCatchUp(QObject* parent = nullptr);
    ~CWindowSystemCatchUp() override;

    // Runs the function from the event loop once the program has taken that input, the loop of a modal
    // window or of a run that takes input meanwhile included. One at a time.
    void Await(std::function<void()> then);
    bool Pending() const { return static_cast<bool>(m_then); }

private:
    void CaughtUp();

    xcb_connection_t* m_connection = nullptr;
    std::unique_ptr<QWindow> m_echo;
    std::function<void()> m_then;
};
