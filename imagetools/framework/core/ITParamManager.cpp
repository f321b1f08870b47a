/*
 * Carries values from a parent's subject through the connector into the own subject, and from
 * there into the bound variables; InitParameters and then ConnectToParent must come before
 * Synchronize.
 */
#include "imagetools/framework/core/ITParamManager.h"

#include "foundation/LSubjectConnector.h"

CITParamManager::CITParamManager() : m_subject(true) {}

CITParamManager::~CITParamManager() = default;

void CITParamManager::InitParameters() {
    // Registration comes first, because the defaults are taken from what it put into m_analyser.
    RegisterParameters();
    m_subject = CreateDefaultSubject();
}

CLSubject CITParamManager::CreateDefaultSubject() const {
    CLSubject subject(true);
    m_analyser.AddDefaults(subject);
    return subject;
}

bool CITParamManager::ConnectToParent(CLSubject& parent) {
    m_connector = std::make_unique<CLSubjectConnector>(&parent, &m_subject);
    return m_connector->ConnectByName();
}

bool CITParamManager::Synchronize() {
    if (!m_connector)
        return false;
    const bool taken = m_connector->Synchronize(true);
    // ReadValues stands before the && so that the variables are refreshed even when the connector
    // reports a failure.
    return m_analyser.ReadValues(m_subject) && taken;
}
