/*
 * Shows a tool run's progress as a label beside a bar, and lets the run report from another
 * thread. The reference turns each report into a closure and passes it through OnControl, which
 * alone decides whether it runs at once or is queued, so widgets are touched only on their own
 * thread.
 */
#include "workspace/core/ProgressInfoCtrl.h"

#include "Applications/core/FontFactory.h"

#include <QLabel>
#include <QProgressBar>
#include <QThread>

namespace {

int WholePercent(double fraction) {
    return int(fraction * 100);
}

} // namespace

CProgressInfoCtrl::CProgressInfoCtrl(QWidget* parent, CFontFactory* fonts)
    : QWidget(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)) {
    m_label->setObjectName(QStringLiteral("0"));
    if (fonts != nullptr && fonts->GetFontArial12Second()->HasHandle())
        m_label->setFont(fonts->GetFontArial12Second()->GetQFont());
    m_label->show();
    m_bar->setObjectName(QStringLiteral("1"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->show();
}

void CProgressInfoCtrl::SetText(const CString& text) {
    const QString shown = QString::fromStdWString(text.Str());
    if (m_label->text() == shown)
        return;
    m_label->setText(shown);
    m_label->show();
}

void CProgressInfoCtrl::SetProgress(double fraction) {
    // QProgressBar ignores values outside its range, so a fraction of 1.2, giving 120, leaves the
    // bar where it was.
    m_bar->setValue(WholePercent(fraction));
}

void CProgressInfoCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect client = rect();
    m_label->setGeometry(client.left(), client.top(), kLabelWidth, client.height());
    m_bar->setGeometry(kLabelWidth, client.top(), client.width() - kLabelWidth, client.height());
}

LONG CImageToolProgressCrtlRef::SetFraction(double fraction) {
    if (m_control == nullptr)
        return 1;
    const int percent = WholePercent(fraction);
    // Reports of 0.421 and then 0.428 both give 42, so the second posts nothing to the control's
    // event queue.
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        OnControl([fraction](CProgressInfoCtrl& control) {
            control.SetProgress(fraction);
            control.show();
        });
    }
    return 1;
}

void CImageToolProgressCrtlRef::SetText(const CString& text) {
    OnControl([text](CProgressInfoCtrl& control) { control.SetText(text); });
}

void CImageToolProgressCrtlRef::OnInUseChanged() {
    // The state is read here, on the caller's thread, so a queued change doesn't reach back into
    // this reference.
    OnControl([inUse = IsInUse()](CProgressInfoCtrl& control) {
        control.setVisible(inUse);
        control.SetText(inUse ? CString(L"Progress") : CString());
    });
    m_lastPercent = -1;
}

void CImageToolProgressCrtlRef::OnControl(const std::function<void(CProgressInfoCtrl&)>& change) const {
    if (m_control == nullptr)
        return;
    if (QThread::currentThread() == m_control->thread())
        change(*m_control);
    else
        QMetaObject::invokeMethod(
            m_control, [control = m_control, change] { change(*control); }, Qt::QueuedConnection);
}
