/*
 * Two actions that store a target and a borrowed device pointer, and drive the device only at
 * execution. A clone copies the pointer, so it moves the same device as its original.
 */
#include "jobs/scancore/ISAMove.h"

#include "devices/logical/SpectrophotometerUnit.h"
#include "scanning/core/ZPositionerFace.h"

void CISAMovePos::SetMovePos(CZPositionerFace* positioner, LONG position) {
    m_positioner = positioner;
    m_position = position;
}

std::unique_ptr<CNDInterScanActionBase> CISAMovePos::Clone() const {
    return std::make_unique<CISAMovePos>(*this);
}

bool CISAMovePos::Execute(void* /*context*/) {
    if (m_positioner)
        m_positioner->MoveTo(m_position);
    return true;
}

void CISAMoveMirror::SetMoveMirror(CSpectrophotometerUnit* unit, double begin, double end) {
    m_unit = unit;
    m_begin = begin;
    m_end = end;
}

std::unique_ptr<CNDInterScanActionBase> CISAMoveMirror::Clone() const {
    return std::make_unique<CISAMoveMirror>(*this);
}

bool CISAMoveMirror::Execute(void* /*context*/) {
    // A missing unit still answers true, so the answer does not tell whether anything moved.
    if (m_unit)
        m_unit->SetRange(m_begin, m_end);
    return true;
}
