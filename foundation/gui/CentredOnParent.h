#pragma once
// Dialogs centred on the window they were opened over. Qt's own placement allows for a window frame that
// a display without a window manager never draws, and a dialog with no parent it centres on the screen.

#include <QShowEvent>
#include <QWidget>

// Centres the dialog on its parent's window, moved wholly onto that window's screen where it would reach
// past it; a dialog without a parent stays where it is.
void CentreOnParentWindow(QWidget& dialog);

// A dialog that centres itself on its parent's window when it is shown, once it has taken its size.
template <class Dialog> class CCentredOnParent : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override {
        Dialog::showEvent(event);
        CentreOnParentWindow(*this);
    }
};
