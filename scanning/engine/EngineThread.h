#pragma once
// A named worker of the scan engine that runs one body for its life. The body's owner makes it end
// (clears its run flag and wakes it) before the thread object goes; the object then joins it, never
// terminates it.

#include "automation/core/Thread.h"

#include <functional>
#include <string>

class CEngineThread : public CThread {
public:
    CEngineThread(std::string name, std::function<void()> body)
        : CThread(false, std::move(name)), m_body(std::move(body)) {
        Start();
    }
    ~CEngineThread() override { StopAndWait(); }

protected:
    DWORD Run() override {
        m_body();
        return 0;
    }

private:
    std::function<void()> m_body;
};
