#pragma once
// Moves between the scans of a series: the z positioner to a section, a spectrophotometer unit to a
// band.

#include "imagemodel/NDInterScanActions.h"
#include "platform/wintypes.h"

class CSpectrophotometerUnit;
class CZPositionerFace;

class CISAMovePos : public CNDInterScanActionBase {
public:
    // The positioner stays the caller's.
    void SetMovePos(CZPositionerFace* positioner, LONG position);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Positioner errors pass on; without a positioner nothing moves.
    bool Execute(void* context) override;
    LONG GetPosition() const { return m_position; }

private:
    LONG m_position = -1;
    CZPositionerFace* m_positioner = nullptr;
};

class CISAMoveMirror : public CNDInterScanActionBase {
public:
    // Band in nm; the unit stays the hardware tree's.
    void SetMoveMirror(CSpectrophotometerUnit* unit, double begin, double end);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    bool Execute(void* context) override;
    CSpectrophotometerUnit* GetUnit() const { return m_unit; }
    double GetBegin() const { return m_begin; }
    double GetEnd() const { return m_end; }

private:
    CSpectrophotometerUnit* m_unit = nullptr;
    double m_begin = 0.0;
    double m_end = 0.0;
};
