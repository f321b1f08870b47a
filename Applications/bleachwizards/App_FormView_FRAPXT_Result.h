#pragma once
// The FRAP-XT evaluation page: the FRAP result page with its own fitting help and the offset shown
// with three decimals.

#include "Applications/bleachwizards/App_FormView_FRAP_Result.h"

class CApp_FormView_FRAPXT_Result : public CApp_FormView_FRAP_Result {
public:
    using CApp_FormView_FRAP_Result::CApp_FormView_FRAP_Result;

    // The text "?" shows.
    static std::wstring LineScanFittingHelpText();

protected:
    std::wstring HelpText() const override { return LineScanFittingHelpText(); }
    int DecimalsOf(size_t row) const override;
};
