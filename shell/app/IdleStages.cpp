/*
 * Runs one idle stage a pass and contains its errors, so that the main loop goes on.
 */
#include "shell/app/IdleStages.h"

#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"

bool RunGuarded(const std::function<void()>& work, const char* file, int line) {
    try {
        work();
        return true;
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
    } catch (...) {
        ShowUnspecificError(file, line);
    }
    return false;
}

bool CIdleStages::RunPass() {
    // Counted before the work, so a failed or unset stage is not repeated until a message resets
    // the counter.
    const int stage = m_counter++;
    if (stage == 0 && m_stages.flushLogs)
        RunGuarded(m_stages.flushLogs, __FILE__, __LINE__);
    else if (stage == 1 && m_stages.runCommandQueue)
        RunGuarded(m_stages.runCommandQueue, __FILE__, __LINE__);
    return m_counter < 2;
}
