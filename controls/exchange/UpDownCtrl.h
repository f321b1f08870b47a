#pragma once
// The up-down control of the dialogs: two small arrows that tell the window a step as UDN_DELTAPOS with
// its delta and then end the scroll (SB_THUMBPOSITION, SB_ENDSCROLL), as the common up-down control
// does. As in that control's default range, which runs from 100 down to 0, the up arrow counts -1.

#include <QWidget>

class QToolButton;

class CLUpDownCtrl : public QWidget {
public:
    explicit CLUpDownCtrl(QWidget* parent);

    // What a click on the arrow does.
    void Step(bool up);

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
