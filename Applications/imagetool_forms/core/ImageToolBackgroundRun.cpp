#include "Applications/imagetool_forms/core/ImageToolBackgroundRun.h"

#include "foundation/LErrorPtr.h"
#include "platform/ThreadName.h"
#include "store/base/VeskException.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>
#include <exception>
#include <thread>

namespace {

constexpr const wchar_t* kUnknownFailure = L"The run ended with an unknown error.";

} // namespace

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
    m_failure.Empty();
    std::thread worker([&] {
        platform::SetThreadName("ImageToolRun");
        // Left on the worker, what the job throws would end the program.
        try {
            answer = job();
        } catch (const CLErrorPtr& error) {
            m_failure = error.GetMessage() ? error->GetText() : CString(kUnknownFailure);
        } catch (const KetraVessamo::CVeskException& error) {
            m_failure = CString(error.GetDescription().ToWide().c_str());
        } catch (const std::exception& error) {
            m_failure = CString(error.what());
        } catch (...) {
            m_failure = kUnknownFailure;
        }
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
