/*
 * Passes z positions and marks to the scanner model and words the matching macro lines. Device
 * units drive the scanner, while the physical value appears in the macro text alone.
 */
#include "commands/cmd/ZSeriesCommands.h"

#include "commands/cmd/ModelAccess.h"
#include "jobs/ModelScanner.h"

using namespace command_models;

CCmdSetZPosition::CCmdSetZPosition(LONG position, double value) : m_nPosition(position), m_dValue(value) {
    m_sDescription.Format(L"CCmdSetZPosition:%i", position);
    // Six decimals are written: 1.5 gives "Scanner.Position = 1.500000".
    m_sMacro.Format(L"Scanner.Position = %f", value);
}

void CCmdSetZPosition::Execute(bool) {
    ScannerModel().SetPosition(m_nPosition, false);
}

CCmdSetMarkDev::CCmdSetMarkDev(bool end, LONG position, double value)
    : m_bEnd(end), m_nValue(position), m_dValue(value) {
    m_sDescription.Format(end ? L"CCmdSetEndDev:m_nValue->%i" : L"CCmdSetBeginDev:m_nValue->%i", position);
    m_sMacro.Format(end ? L"Scanner.EndPosition = %f" : L"Scanner.BeginPosition = %f", value);
}

void CCmdSetMarkDev::Execute(bool) {
    CModelScanner& scanner = ScannerModel();
    if (m_bEnd)
        scanner.SetEndMark(m_nValue);
    else
        scanner.SetBeginMark(m_nValue);
}

CCmdToggleMark::CCmdToggleMark(bool end) : m_bEnd(end) {
    m_sDescription = end ? L"CCmdSetEnd" : L"CCmdSetBegin";
}

void CCmdToggleMark::Execute(bool) {
    CModelScanner& scanner = ScannerModel();
    // Read before the toggle, which would turn the answer round. A set begin mark records
    // "Scanner.Begin = false".
    const bool set = m_bEnd ? scanner.IsEndSet() : scanner.IsBeginSet();
    // The line exists from the first Execute on; a clone starts without it.
    m_sMacro.Format(L"Scanner.%s = %s", m_bEnd ? L"End" : L"Begin", set ? L"false" : L"true");
    if (m_bEnd)
        scanner.ToggleEndMark();
    else
        scanner.ToggleBeginMark();
}
