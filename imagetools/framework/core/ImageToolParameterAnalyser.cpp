/*
 * Fills a parameter set from the registered exchangers and the extra parameters, and reads one
 * back through the same exchangers.
 */
#include "imagetools/framework/core/ImageToolParameterAnalyser.h"

#include <vector>

bool CImageToolParameterAnalyser::AddExtraParams(const CLSubject& params) {
    std::vector<uint32_t> newIds;
    return m_extraParams.AddAllParams(params, newIds);
}

bool CImageToolParameterAnalyser::AddDefaults(CLSubject& subject) const {
    bool added = true;
    // The call stands before the flag, so the remaining defaults are still added after one has
    // failed.
    for (const auto& exchanger : m_exchangers)
        added = exchanger->AddDefault(subject) && added;
    std::vector<uint32_t> newIds;
    added = subject.AddAllParams(m_extraParams, newIds) && added;
    subject.SetLocked(true);
    return added;
}

bool CImageToolParameterAnalyser::ReadValues(const CLSubject& subject) const {
    bool read = true;
    for (const auto& exchanger : m_exchangers)
        read = exchanger->ReadValue(subject) && read;
    return read;
}
