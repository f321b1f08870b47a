#pragma once
// Makes one click reach a button of a document window's title bar. The window learns which part of its
// title bar lies under the pointer from the pointer's moves, but not from the first move after a click on
// its title: a pointer taken from the title straight onto the window's X in one move finds the press taken
// by the title, and the click lost. The window is told the pointer's place once more just before each
// press, so that the press goes to the button under it.

#include <QObject>

class CSubWindowTitleButtons : public QObject {
public:
    CSubWindowTitleButtons();
    CSubWindowTitleButtons(const CSubWindowTitleButtons&) = delete;
    CSubWindowTitleButtons& operator=(const CSubWindowTitleButtons&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
