#include "Applications/imagetool_forms/core/ImageToolBackgroundRun.h"

#include "platform/ThreadName.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>
#include <thread>

CImageToolBackgroundRun::CImageToolBackgroundRun(QWidget* cancelButton) : m_cancelButton(cancelButton) {
    if (m_cancelButton)
        m_cancelButton->installEventFilter(this);
}

CImageToolBackgroundRun::~CImageToolBackgroundRun() {
    if (m_cancelButton)
        m_cancelButton->removeEventFilter(this);
}

bool CImageToolBackgroundRun::Run(const std::function<bool()>& job) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    bool answer = false;
    std::thread worker([&] {
        platform::SetThreadName("ImageToolRun");
        answer = job();
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    while (!done) {
        loop.exec();
        // A loop that ended before the job did was ended from outside, as the program's end ends every
        // loop: the run is cancelled and awaited, so that nothing it uses goes before it.
        if (!done) {
            m_cancelled = true;
            break;
        }
    }
    worker.join();
    return answer;
}

bool CImageToolBackgroundRun::eventFilter(QObject* receiver, QEvent* event) {
    if (receiver == m_cancelButton.data() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_cancelled = true;
    return false;
}
