#pragma once
// Keeps one chart axis's limits and unit factor consistent while the operator edits them in the
// scaling dialog: a minimum above the maximum puts both back to the last consistent pair, a picked unit
// sets the factor 10^(−3·index), and any change of the dialog's subject raises "SetZoomScaling".

#include "foundation/LSubjectValidator.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <optional>

class CApp_SpectrumGen_MinMax_Validator : public CLSubjectValidator {
public:
    static constexpr int kUnitCount = 5;

    void SetUnitText(const CString& text) { m_unitText = text; }
    const CString& GetUnitText() const { return m_unitText; }

    // The unit index of a factor: a power of 10^-3 per step, 0 for a factor of 1 or more or of 0 or
    // less, at most the last unit.
    static int UnitIndexOfFactor(double factor);
    static double FactorOfUnitIndex(int index);

protected:
    void Check() override;

private:
    double m_acceptedMaximum = 0;
    double m_acceptedMinimum = 0;
    CString m_unitText;
    int m_lastUnitIndex = -1;
    // The subject's counter at the last validation; taken at the first one.
    std::optional<uint32_t> m_lastChangeCount;
};
