#pragma once
// A parameter group that a tool form and its descriptor share: its own subject, bound to member
// variables of the derived manager, is connected by name to the descriptor's parameter set, so that a
// value set in the set reaches the manager's variables before each check.

#include "imagetools/framework/core/ImageToolParameterAnalyser.h"

#include <memory>

class CLSubjectConnector;

class CITParamManager {
public:
    virtual ~CITParamManager();
    CITParamManager(const CITParamManager&) = delete;
    CITParamManager& operator=(const CITParamManager&) = delete;

    // A new subject holding the manager's parameters with their defaults.
    CLSubject CreateDefaultSubject() const;
    // Connects every own parameter to the parent's parameter of the same name; whether all were. The
    // parent must outlive the manager or a later connection.
    bool ConnectToParent(CLSubject& parent);
    // Takes the parent's changed values into the own subject, then into the bound variables; false
    // when unconnected or when a value could not be taken over.
    bool Synchronize();

    const CLSubject& GetSubject() const { return m_subject; }

protected:
    CITParamManager();
    // The last step of a derived manager's constructor: registers its parameters and fills the own
    // subject with their defaults.
    void InitParameters();
    virtual bool RegisterParameters() = 0;
    template <typename T> void AddParameter(const CString& name, const T& defaultValue, T* variable) {
        m_analyser.AddParameter(name, defaultValue, variable);
    }

private:
    CLSubject m_subject;
    CImageToolParameterAnalyser m_analyser;
    std::unique_ptr<CLSubjectConnector> m_connector;
};
