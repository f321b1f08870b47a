#pragma once
// Only one program with a user interface runs at a time: a later start hands its file name to the
// running instance through named events and the shared name memory, and ends. The tester makes the
// test at start-up; its listener answers the tests of later starts for as long as this program runs.

#include "automation/core/Thread.h"
#include "platform/ipc/NamedEvent.h"
#include "shell/app/ImageNameMemory.h"

#include <functional>
#include <memory>
#include <mutex>

// Answers later starts: copies the name they wrote, signals its found event and tells the program.
class CReceiveNewImageThread : public CThread {
public:
    CReceiveNewImageThread(platform::NamedEvent& search, platform::NamedEvent& found,
                           CImageNameMemory& memory, std::function<void()> onHandOver);
    // Interrupts the wait and joins the body.
    ~CReceiveNewImageThread() override;

    // The name of the last hand-over, copied before the later start was answered.
    CString GetHandedOverName() const;

protected:
    DWORD Run() override;

private:
    void Answer();

    platform::NamedEvent& m_search;
    platform::NamedEvent& m_found;
    CImageNameMemory& m_memory;
    std::function<void()> m_onHandOver;
    platform::WaitInterrupter m_stop;
    mutable std::mutex m_nameLock;
    CString m_name;
};

class CTestSecondProcess {
public:
    // Makes or opens the three events; onHandOver runs on the listener's thread for every hand-over
    // (the program posts its window command from there).
    CTestSecondProcess(bool withUserInterface, std::function<void()> onHandOver = {});
    virtual ~CTestSecondProcess();
    CTestSecondProcess(const CTestSecondProcess&) = delete;
    CTestSecondProcess& operator=(const CTestSecondProcess&) = delete;

    // True when a running instance took the request (this start must end).
    bool IsOtherInstanceRunning(const CString& fileName);
    // Makes and starts the listener once; later calls do nothing.
    void StartReceiver();
    // The name of the last hand-over; empty without one.
    CString GetImageName() const;

private:
    CImageNameMemory m_memory;
    std::function<void()> m_onHandOver;
    std::unique_ptr<CReceiveNewImageThread> m_receiver;
    std::unique_ptr<platform::NamedEvent> m_search;
    std::unique_ptr<platform::NamedEvent> m_foundWithUi;
    std::unique_ptr<platform::NamedEvent> m_foundWithoutUi;
    const bool m_withUserInterface;
};
