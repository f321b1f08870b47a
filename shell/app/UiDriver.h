#pragma once
// Lets the test that started the program operate its windows as a person does: through one end of a
// socket pair the test hands down (nothing else can reach it), the GUI thread takes one command a line
// and answers one line. Mouse and key events go through the windows as the window system's would, so
// that modal windows, pop-ups and focus take them as they take a person's.
//
// A command is its name and its fields, separated by tabs, in UTF-8. A window is named by two fields,
// its class (a Qt class it inherits, empty for any) and a part of its title (empty for any); the active
// pop-up, the active modal window and the active window are preferred over the other visible ones. A
// widget inside it is named by one field: "#objectName", "@controlId", "Class", "Class:text" or ":text",
// where the text is what a person reads on it (without "&" marks and shortcuts); a menu entry, a tab or a
// visible item of a list or tree counts as a widget with its text. The control id names the fields of
// panels and dialogs that show no text of their own to tell them apart. Any of them may end in "[n]"
// for the n-th widget (or entry, or item) it matches, counted from 1, where several alike stand in a row.
//   wait <class> <title> <ms>          a visible window, once there: "ok <class>\t<title>"
//   gone <class> <title> <ms>          no such visible window any more
//   windows                            "ok" and each visible window's class, title and 1 or 0 (enabled)
//   active                             "ok" and the class and title of the window that holds the
//                                      activation, as the window system last gave it; "ok" alone for none
//   widgets <class> <title>            "ok" and each visible widget's class, object name and text
//   texts <class> <title>              "ok" and every text the window shows, an item or a tab apart
//   painted <class> <title>            "ok" and, of every text a widget painted itself (a chart's labels),
//                                      the text, then x, y, width and height in the window
//   close <class> <title>              the window's close button of its title bar: it is asked to close,
//                                      after the answer, and may refuse
//   click <class> <title> <widget> [left|right|double [<x> <y>]]   a click at the widget's centre, or
//                                      at the point given as fractions (0 to 1) of its width and height
//                                      (of the entry's or item's, for an entry or an item)
//   drag <class> <title> <widget> <x0> <y0> <x1> <y1> [<class> <title> <widget>]   the left button
//                                      pressed at the first point, the mouse moved with it to the second
//                                      and released there (fractions); the second point of the other
//                                      window's widget when one is named
//   hover <class> <title> <widget> [<x> <y>]   the mouse moved over the widget's centre, or over the
//                                      point (fractions), no button held
//   wheel <class> <title> <widget> <x> <y> <notches>   the mouse wheel turned over the point (fractions)
//                                      by whole notches, positive away from the person
//   menu <class> <title> <path>        the window's menu bar: its title, then each entry of "File/Save As..."
//   type <text>                        the text, key by key, into the focus of the active pop-up or window
//                                      (with no window active: the modal one, else the main window)
//   key <keys>...                      each key in the portable form: "Return", "Escape", "Ctrl+S", "Down"
//   text <class> <title> [<widget>]    "ok" and the text (a menu's or a list's: one field an entry)
//   enabled <class> <title> [<widget>] "ok 1" or "ok 0"
//   geometry <class> <title> <widget>  "ok" and the widget's (entry's, item's) x, y, width and height in
//                                      the window, then those of its part in sight: inside every widget
//                                      it lies in and on the screen (all 0 when none is)
//   cut <class> <title> [<widget>]     "ok" and one field for each text of the window (of the widget) that
//                                      a person cannot read whole: wider than its room, clipped by what
//                                      it lies in or covered (platform/texts/CutTexts.h)
//   front <class> <title> <widget>     "ok 1" when each document window the widget lies in is the one in
//                                      front of its document area, "ok 0" when one lies behind another
//   under <class> <title> <widget> [<x> <y>]   "ok" and the class, object name and text of the widget
//                                      that a click at the widget's centre (at the fractions) reaches:
//                                      another one where a window lies over it there; then the title of
//                                      the document window it lies in, empty outside any
//   checked <class> <title> <widget>   "ok 1" for a check box or toggle that is on, an owner-drawn button
//                                      shown down or latched, an item of a list or tree shown
//                                      selected, a menu entry ticked; "ok 0" when it is not; an error for
//                                      one that no click reaches
//   screenshot <class> <title> <path>  the window's picture, drawn afresh, saved as PNG to the absolute
//                                      path
//   seen <class> <title> <widget> <path>   the widget's part in sight as the screen shows it now, not
//                                      drawn afresh, saved as PNG to the absolute path
// A failure answers "error <why>". Input is answered once it was delivered or the program waits in a
// window it opened (a modal dialog, a pop-up menu), so that the next command reaches that window. Each
// command runs once the program has taken the window system's input sent before it (the display's
// pointer's click), so that it acts on what that input made.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CWindowSystemCatchUp;
class QSocketNotifier;
class QWidget;
class QTimer;

class CUiDriver : public QObject {
public:
    // Takes over the descriptor, a connected stream socket.
    explicit CUiDriver(int descriptor, QObject* parent = nullptr);
    ~CUiDriver() override;
    CUiDriver(const CUiDriver&) = delete;
    CUiDriver& operator=(const CUiDriver&) = delete;

    // The driver on the socket VARNOK_UI_DRIVER_FD names, or none when it is unset or no socket; the
    // variable is removed, so that the program's own children never see it.
    static CUiDriver* FromEnvironment(QObject* parent);

private:
    void ReadCommands();
    void RunCommands();
    void Run(const QStringList& fields);
    void Answer(const QString& line);
    // Runs the input and answers once it returns or the program waits for more input within it.
    void Deliver(const std::function<void()>& input);
    // As Deliver, into the window once it has the focus.
    void DeliverFocused(QWidget& window, const std::function<void()>& input);
    void SendHeldAnswer();
    // Checks now and then until the condition holds or the limit passed, then goes on with whether it
    // held; no other command runs meanwhile.
    void Poll(std::function<bool()> ready, int limitMs, std::function<void(bool)> then);
    void OpenMenu(QStringList path, const QString& windowClass, const QString& title, int depth);

    int m_descriptor;
    QSocketNotifier* m_reader;
    QTimer* m_poll;
    CWindowSystemCatchUp* m_catchUp;
    QByteArray m_input;
    bool m_waiting = false;
    // The program has taken the window system's input sent before the next command.
    bool m_caughtUp = false;
    std::optional<QString> m_heldAnswer;
};
