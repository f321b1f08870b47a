#pragma once
// The progress display of image-tool runs: a label over the first 100 pixels and a bar of 0 to 100 over
// the rest, and the progress reference that drives one such control for a tool run.

#include "foundation/ToolCtrlProgress.h"
#include "platform/classlib/CString.h"

#include <QWidget>
#include <functional>

class CFontFactory;
class QLabel;
class QProgressBar;

class CProgressInfoCtrl : public QWidget {
public:
    static constexpr int kLabelWidth = 100;

    // The label takes the second Arial 12 of the fonts; without them the default font serves.
    explicit CProgressInfoCtrl(QWidget* parent = nullptr, CFontFactory* fonts = nullptr);

    // An equal text neither rewrites nor shows the label.
    void SetText(const CString& text);
    // The bar's position is the fraction times 100, truncated toward zero.
    void SetProgress(double fraction);

    QLabel* GetLabel() const { return m_label; }
    QProgressBar* GetBar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

class CImageToolProgressCrtlRef : public CIToolCtrl_ProgressCtrlRef {
public:
    // Not owned; an unbound reference ignores everything.
    void SetProgressCtrl(CProgressInfoCtrl* control) { m_control = control; }

    // Only a change of the whole percentage reaches the window.
    LONG SetFraction(double fraction) override;
    void SetText(const CString& text) override;

protected:
    // In use: the control shows with "Progress"; free: hidden with an empty label. Either way the next
    // report is drawn.
    void OnInUseChanged() override;

private:
    // At once on the control's thread; from a job on another thread, queued to the control's.
    void OnControl(const std::function<void(CProgressInfoCtrl&)>& change) const;

    CProgressInfoCtrl* m_control = nullptr;
    int m_lastPercent = -1;
};
