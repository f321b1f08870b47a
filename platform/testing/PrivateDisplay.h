#pragma once
// A display server of the test's own (Xvfb on a free display, drawing OpenGL with the software
// renderer), and what a window manager does to a program's windows for a person (the close request of
// its close button, the new place of a maximise or of a drag by the title bar), for tests that operate the
// program as a desktop user does.

#include <array>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::testing {

class PrivateDisplay {
public:
    // Starts the server with a screen of the size ("<width>x<height>x<depth>"); Name() is empty when it
    // cannot run here, and Problem() says why.
    explicit PrivateDisplay(std::string screen = "1280x1024x24");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":<number>", or empty.
    const std::string& Name() const { return m_name; }
    const std::string& Problem() const { return m_problem; }
    // Ends the server, as when the display goes away under the program.
    void Stop();
    // Asks every window whose title holds the text to close as a window manager's close button does: a
    // shown top-level window that takes the request (WM_DELETE_WINDOW). Waits up to the limit for one,
    // since the server may carry out the requests that make a program's window after another client's;
    // the number asked, each delivered when this returns.
    int CloseWindowsTitled(const std::string& text,
                           std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Lays every such window over the whole screen as a window manager's maximise does; waits and counts
    // as the close request does.
    int MaximizeWindowsTitled(const std::string& text,
                              std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Puts every such window's top-left corner at the point of the screen as a window manager does when
    // a person drags its title bar there; waits and counts as the close request does.
    int MoveWindowsTitled(const std::string& text, int x, int y,
                          std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Gives every such window the place and size, as a person's drag of its edges does (the whole screen
    // for a width or height of 0); waits and counts as the close request does.
    int PlaceWindowsTitled(const std::string& text, int x, int y, int width, int height,
                           std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

    // Where the shown top-level window whose title holds the text lies on the screen: x, y, width and
    // height; empty when no such window is shown.
    std::vector<int> PlaceOfWindowTitled(const std::string& text) const;
    // The title of the shown top-level window a person sees at the point of the screen: the highest in
    // the stacking order of those that cover it. Empty where none covers it.
    std::string TitleOfWindowAt(int x, int y) const;

    // Moves the display's pointer to the point of the screen and clicks its left button there, as a
    // person's hand does: the server delivers the press and the release to the window under the pointer,
    // which a program takes as real input (a press activates its window). More clicks than one come as a
    // double or triple click. False when the server refused.
    bool ClickAt(int x, int y, int clicks = 1) const;
    // Moves the display's pointer to the point and presses its left button there, leaving it held, as a
    // person's hand that stays down while the program goes on; LetGoAt lets it go. False when the server
    // refused.
    bool HoldDownAt(int x, int y) const;
    bool LetGoAt(int x, int y) const;
    // Presses the pointer's left button at the first point, moves it held through the others in turn and
    // lets it go at the last, the pause between each step and the next, as a person's hand drags: the
    // program takes each step on its own and runs between them. False when the server refused.
    bool DragAlong(const std::vector<std::array<int, 2>>& points, std::chrono::milliseconds pause) const;

    // The title of the top-level window that holds the keyboard focus; empty when none holds it.
    std::string FocusedWindowTitle() const;
    // Presses the keys ("ctrl+b", as xdotool names them) on the display's keyboard, as a person types:
    // they go to the window holding the focus, or nowhere. False when they could not be pressed.
    bool PressKeys(const std::string& keys) const;

private:
    void Start();
    // Moves every such window to the place's corner, and gives it the place's size where sized.
    int ConfigureWindowsTitled(const std::string& text, std::array<int, 4> place, bool sized,
                               std::chrono::milliseconds limit) const;

    std::string m_screen;
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_problem;
};

} // namespace platform::testing
