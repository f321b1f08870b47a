#pragma once
// Small operations that stand in for the image tools in the tests: each registers the parameters its
// automation object expects (from the interface's property table, and the tool's structured
// parameters), finds its source images by name in the open experiments and copies the first one into
// the result. Every check and run is counted and the parameters of the last run kept.

#include "automation/imagetool/ImageToolInterfaces.h"
#include "imagetools/framework/core/ImageToolOperation.h"

#include <any>
#include <deque>
#include <vector>

namespace imagetool_testing {

struct SRunLog {
    int checks = 0;
    int runs = 0;
    // The parameters the last run saw.
    CLSubject lastRun{true};
    // A check passes without errors yet answers false.
    bool refuseSilently = false;
    // A run answers true without an image.
    bool runWithoutImage = false;
};

class CTestToolOperation : public CImageToolOperation {
public:
    CTestToolOperation(int32_t toolId, const CString& name, std::span<const SToolProperty> properties,
                       SRunLog& log);

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    // A variable of the value's type, kept for the life of the operation, bound to the parameter.
    template <typename T> void Register(const CString& name, const T& value) {
        AddParameter(name, value, &std::any_cast<T&>(m_variables.emplace_back(value)));
    }

    std::span<const SToolProperty> m_properties;
    SRunLog& m_log;
    // A deque, so that the bound variables stay where they are.
    std::deque<std::any> m_variables;
    CNDMultiDimImage* m_source = nullptr;
};

// Registers a test operation under the class name of every tool object (and of the threshold tool,
// which has no object), with the real tool ids; unregisters them again.
class CTestToolRegistration {
public:
    CTestToolRegistration();
    ~CTestToolRegistration();
    CTestToolRegistration(const CTestToolRegistration&) = delete;
    CTestToolRegistration& operator=(const CTestToolRegistration&) = delete;

    SRunLog& Log() { return m_log; }

private:
    SRunLog m_log;
    std::vector<CString> m_classNames;
};

} // namespace imagetool_testing
