/*
 * Lets a starting program ask whether another one runs and hand it a file name. The asker writes
 * the name to shared memory, sets the search event and waits for either found event. A listener
 * thread in the running program wakes, copies the name, sets its found event and calls the
 * hand-over callback. Without an answer the asker starts such a listener itself.
 */
#include "shell/app/TestSecondProcess.h"

#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"
#include "platform/ipc/NamedMutex.h"

namespace {

constexpr const wchar_t* kTestMutex = L"__QUORVEL_START_TEST_MUTEX__";
constexpr const wchar_t* kReceiverMutex = L"__QUORVEL_RECEIVER_MUTEX__";
constexpr const wchar_t* kSearchEvent = L"__QUORVEL_SEARCH_PROCESS__";
constexpr const wchar_t* kFoundWithUiEvent = L"__QUORVEL_PROCESS_FOUND_WITH_UI_";
constexpr const wchar_t* kFoundWithoutUiEvent = L"__QUORVEL_PROCESS_FOUND_WITHOUT_UI__";
// Longer than the listener's two bounded waits together, 100 ms each, so that a delayed listener
// can still answer in time.
constexpr DWORD kAnswerWaitMs = 500;
constexpr DWORD kReceiverWaitMs = 100;

} // namespace

CReceiveNewImageThread::CReceiveNewImageThread(platform::NamedEvent& search, platform::NamedEvent& found,
                                               CImageNameMemory& memory, std::function<void()> onHandOver)
    : CThread(false, "ReceiveNewImage"), m_search(search), m_found(found), m_memory(memory),
      m_onHandOver(std::move(onHandOver)) {}

// Interrupts first, as Run waits without a limit, and joins here, while the members Run uses still
// exist.
CReceiveNewImageThread::~CReceiveNewImageThread() {
    m_stop.Interrupt();
    StopAndWait();
}

CString CReceiveNewImageThread::GetHandedOverName() const {
    std::lock_guard lock(m_nameLock);
    return m_name;
}

DWORD CReceiveNewImageThread::Run() {
    while (platform::WaitForNamedEvent(m_search, INFINITE, &m_stop) == WAIT_OBJECT_0) {
        platform::NamedMutex receiver(kReceiverMutex);
        if (!receiver.IsValid())
            continue;
        const bool owned = platform::IsOwned(receiver.Wait(kReceiverWaitMs));
        Answer();
        if (owned)
            receiver.Release();
    }
    return 0;
}

void CReceiveNewImageThread::Answer() {
    // Checks the search again, as the asker may have given up and reset it while the receiver
    // mutex was awaited.
    if (platform::WaitForNamedEvent(m_search, kReceiverWaitMs, &m_stop) != WAIT_OBJECT_0)
        return;
    m_search.Reset();
    // Copied while the later start still holds the test mutex: a third start cannot replace it yet.
    CString name;
    if (!m_memory.Open() || !m_memory.Read(name))
        name.Empty();
    {
        std::lock_guard lock(m_nameLock);
        m_name = name;
    }
    m_found.Set();
    if (m_onHandOver)
        m_onHandOver();
}

CTestSecondProcess::CTestSecondProcess(bool withUserInterface, std::function<void()> onHandOver)
    : m_onHandOver(std::move(onHandOver)), m_search(platform::NamedEvent::CreateOrOpen(kSearchEvent, true)),
      m_foundWithUi(platform::NamedEvent::CreateOrOpen(kFoundWithUiEvent, false)),
      m_foundWithoutUi(platform::NamedEvent::CreateOrOpen(kFoundWithoutUiEvent, true)),
      m_withUserInterface(withUserInterface) {}

CTestSecondProcess::~CTestSecondProcess() {
    // The listener must end before the events it refers to: declared after m_receiver, they would
    // otherwise be destroyed first.
    m_receiver.reset();
}

bool CTestSecondProcess::IsOtherInstanceRunning(const CString& fileName) {
    platform::NamedMutex test(kTestMutex);
    if (!test.IsValid() || !m_search || !m_foundWithUi || !m_foundWithoutUi)
        return false;
    platform::NamedMutexLock lock(test);
    if (!m_memory.Open() || !m_memory.Write(fileName))
        CLMessageManager::GetInstance()
            ->AddWarning(E_GENERALMESSAGE, __FILE__, __LINE__)
            ->AddParam(L"The file name could not be handed over to the running program");
    // Clears answers left from an earlier search before asking. The name is already written by
    // now, since the listener may read it as soon as the search is set.
    m_foundWithUi->Reset();
    m_foundWithoutUi->Reset();
    m_search->Set();
    platform::NamedEvent* const found[] = {m_foundWithUi.get(), m_foundWithoutUi.get()};
    const DWORD answer = platform::WaitForNamedEvents(found, kAnswerWaitMs);
    m_search->Reset();
    if (answer == WAIT_OBJECT_0)
        return true;
    if (answer == WAIT_OBJECT_0 + 1) {
        platform::ShowMessageBox(
            L"Can't start Quorvel.\nPlease close the other Quorvel process or reebot the computer!",
            platform::ApplicationName(), MB_ICONEXCLAMATION);
        return true;
    }
    // Still under the test mutex, so that the next start to get it finds the listener started. The
    // search is already reset, so the listener does not take this program's own request for a
    // later start's.
    StartReceiver();
    return false;
}

void CTestSecondProcess::StartReceiver() {
    if (m_receiver || !m_search || !m_foundWithUi || !m_foundWithoutUi)
        return;
    m_receiver = std::make_unique<CReceiveNewImageThread>(
        *m_search, m_withUserInterface ? *m_foundWithUi : *m_foundWithoutUi, m_memory, m_onHandOver);
    m_receiver->Start();
}

CString CTestSecondProcess::GetImageName() const {
    return m_receiver ? m_receiver->GetHandedOverName() : CString();
}
