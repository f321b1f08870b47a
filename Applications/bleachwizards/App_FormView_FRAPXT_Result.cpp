/*
 * Supplies what the FRAP base page asks for through its virtual hooks: the text for "?" and the
 * decimals of each value edit, where row 2 gets 3 instead of the base table's 2.
 */
#include "Applications/bleachwizards/App_FormView_FRAPXT_Result.h"

namespace {
// The row of the offset ("Pre") among the fit parameters.
constexpr size_t kOffsetRow = 2;
} // namespace

std::wstring CApp_FormView_FRAPXT_Result::LineScanFittingHelpText() {
    const std::wstring six = L"\t\t\t\t\t\t";
    return FittingEquationText(L"FRAP XT Curve Fitting:") + L"\r\n" + six + L"\r\n" +
           L"\tFor corrections use the Calculate-function available in the chart viewer." + six + L"\r\n" + six +
           L"\n(Curve fitting on calculated graphs not implemented.)";
}

int CApp_FormView_FRAPXT_Result::DecimalsOf(size_t row) const {
    return row == kOffsetRow ? 3 : CApp_FormView_FRAP_Result::DecimalsOf(row);
}
