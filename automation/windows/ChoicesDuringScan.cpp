/*
 * Keeps one bit per choice. Note sets it only for a departure from the default during an active
 * scan and otherwise clears it; Take reads and clears it, so one choice holds off one reset.
 */
#include "automation/windows/ChoicesDuringScan.h"

#include "jobs/core/ScannerViewFace.h"

void CChoicesDuringScan::Note(EChoice choice, bool departsFromDefault) {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    if (departsFromDefault && scanner && scanner->IsScanActive())
        m_chosen |= choice;
    else
        m_chosen &= uint8_t(~choice);
}

bool CChoicesDuringScan::Take(EChoice choice) {
    const bool chosen = (m_chosen & choice) != 0;
    m_chosen &= uint8_t(~choice);
    return chosen;
}
