#pragma once
// Commands for the tests of the command layer: each counts how many of its kind live and remembers
// what ran, so that tests see every release under the sanitizers.

#include "commands/core/Command.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace commands_testing {

struct CommandLog {
    static int& Alive() {
        static int alive = 0;
        return alive;
    }
    static std::vector<std::wstring>& Ran() {
        static std::vector<std::wstring> ran;
        return ran;
    }
};

enum class Failure { None, Error, Foreign };

// Runs by writing its name to the log; can fail with an error of the program or a foreign exception,
// in Execute or in CanExecute.
class TestCommand : public CCommand {
public:
    explicit TestCommand(std::wstring name, Failure failure = Failure::None, std::wstring macro = L"",
                         bool failInCanExecute = false)
        : m_name(std::move(name)), m_failure(failure), m_failInCanExecute(failInCanExecute) {
        ++CommandLog::Alive();
        m_sDescription = L"CCmdTest" + CString(m_name);
        m_sMacro = CString(macro);
    }
    ~TestCommand() override { --CommandLog::Alive(); }

    CCommand* Clone() override {
        return new TestCommand(m_name, m_failure, m_sMacro.Str(), m_failInCanExecute);
    }
    bool CanExecute(const NMHDR*) override {
        if (m_failInCanExecute)
            Fail();
        return true;
    }
    bool IsChecked(const NMHDR*) override { return m_name == L"checked"; }
    void Execute(bool) override {
        if (!m_failInCanExecute)
            Fail();
        CommandLog::Ran().push_back(m_name);
        if (m_then) {
            m_then();
        }
    }
    void Then(std::function<void()> then) { m_then = std::move(then); }
    void SetDescription(const CString& description) { m_sDescription = description; }

private:
    void Fail() const {
        if (m_failure == Failure::Error)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"test failure", L"Test", 1));
        if (m_failure == Failure::Foreign)
            throw std::runtime_error("foreign");
    }

    std::wstring m_name;
    Failure m_failure;
    bool m_failInCanExecute;
    std::function<void()> m_then;
};

} // namespace commands_testing
