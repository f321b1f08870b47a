#pragma once
// While the customisation sheet is open beside the main window, the main window and the windows it
// owns take no input but what rearranges the bars: the press that picks up an element of a bar and the
// drag that follows, which holds the mouse. Menus, keys, shortcuts and other clicks go nowhere; the
// sheet and the dialogs it opens take all input as usual.

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

class CCustomizeInputGuard : public QObject {
public:
    // Whether a left press at the screen point picks up an element of a bar.
    using PickTest = std::function<bool(QPoint global)>;

    CCustomizeInputGuard(QWidget& mainWindow, PickTest picksElement);
    ~CCustomizeInputGuard() override;
    CCustomizeInputGuard(const CCustomizeInputGuard&) = delete;
    CCustomizeInputGuard& operator=(const CCustomizeInputGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The object is the main window, lies in it or in a window it owns.
    bool IsInMainWindows(const QObject* object) const;
    bool LetsThrough(const QEvent& event) const;

    QWidget& m_mainWindow;
    PickTest m_picksElement;
};
