#pragma once
// Keeps a shown top-level window's place among the program's windows when Qt re-creates its native
// window, as it does when the first OpenGL pane goes into it: the new native window comes up over every
// other and without the keyboard. The program's other shown top-level windows are raised over it again,
// in the order they were first shown, and the widget that last held the keyboard focus gets it back.

#include <QObject>
#include <QPointer>
#include <QWidget>

class CTopLevelRestorer : public QObject {
public:
    // Watches the top-level window from now on; once per window, a second call does nothing.
    static void Watch(QWidget& topLevel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CTopLevelRestorer(QWidget& topLevel);
    void RestoreIfRecreated();
    void RaiseTheOtherWindows() const;

    QWidget& m_topLevel;
    WId m_nativeWindow;
    QPointer<QWidget> m_focus;
};
