#pragma once
// The staged idle work of the main loop: after every burst of messages the first idle pass writes the
// pending messages of every list to its log and trims oversized logs, the second runs the command queue.
// An error of a stage is logged and shown, and the loop goes on.

#include <functional>

class CIdleStages {
public:
    struct Stages {
        std::function<void()> flushLogs;
        std::function<void()> runCommandQueue;
    };
    explicit CIdleStages(Stages stages) : m_stages(std::move(stages)) {}

    // A message arrived (input or posted): the stages start again at 0.
    void OnMessage() { m_counter = 0; }
    // Runs the stage of this pass; false when the idle work of this period is done.
    bool RunPass();
    int GetCounter() const { return m_counter; }

private:
    Stages m_stages;
    int m_counter = 0;
};

// Runs work; a CLErrorPtr is shown, anything else logged as E_UNSPECIFIC and shown. False after an error.
bool RunGuarded(const std::function<void()>& work, const char* file, int line);
