#pragma once
// The bindings of one descriptor: the exchangers of its member variables in registration order, and the
// extra parameters its parameter managers bring. It builds the defaults of a parameter set and reads a
// set back into the variables.

#include "imagetools/framework/core/ValueExchanger.h"

#include <deque>
#include <memory>

class CImageToolParameterAnalyser {
public:
    CImageToolParameterAnalyser() : m_extraParams(true) {}
    virtual ~CImageToolParameterAnalyser() = default;
    CImageToolParameterAnalyser(const CImageToolParameterAnalyser&) = delete;
    CImageToolParameterAnalyser& operator=(const CImageToolParameterAnalyser&) = delete;

    // The parameter enters subjects in the order of registration.
    template <typename T> void AddParameter(const CString& name, const T& defaultValue, T* variable) {
        m_exchangers.push_back(std::make_unique<TCValueExchanger<T>>(name, defaultValue, variable));
    }
    // False at the first parameter whose name the extra parameters already have.
    bool AddExtraParams(const CLSubject& params);

    // Adds every exchanger's default, then the extra parameters, and locks the subject so that clearing
    // keeps its parameters; false when one of them could not be added.
    bool AddDefaults(CLSubject& subject) const;
    // Reads every variable, also after one failed, so that all take what the subject holds; false when
    // any failed.
    bool ReadValues(const CLSubject& subject) const;

private:
    std::deque<std::unique_ptr<CValueExchanger>> m_exchangers;
    CLSubject m_extraParams;
};
