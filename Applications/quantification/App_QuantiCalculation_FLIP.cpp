/*
 * Reduces the time profiles of one region and channel to rows of the value table. It accepts one
 * or two series and leaves the table untouched for other counts. The reads all come before the
 * first row is written, so a failed read adds no rows.
 */
#include "Applications/quantification/App_QuantiCalculation_FLIP.h"

#include "Applications/quantification/App_QuantiResults.h"

#include <fmt/format.h>

void CApp_QuantiCalculation_FLIP::EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos,
                                                      CNDMultiDimImage* /*joined*/, CLSubject& values,
                                                      uint32_t /*element*/, uint32_t /*channel*/) {
    if (infos.size() != 1 && infos.size() != 2)
        return;
    const CNDMultiDimImage* series = infos[0].profile;
    double first = 0.0, last = 0.0, mean = 0.0;
    bool ok = false;
    if (infos.size() == 1) {
        ok = GetMeanValue(series, 0, m_bleachFrames, mean);
        // The read stands before "&& ok" so that it runs even after a failed one.
        ok = GetMeanValue(series, 0, 1, first) && ok;
        ok = GetMeanValue(series, -1, 1, last) && ok;
    } else {
        ok = GetMeanValue(series, 0, -1, mean);
    }
    if (!ok)
        return;
    values.AddParamTyped<CString>(ResultSeparator(L" "), L" ");
    AddResultValue(values, L"First 1", PlainQuantity(first));
    AddResultValue(values, L"Last 1", PlainQuantity(last));
    // A loss of intensity is negative: 100 falling to 40 gives -60.
    AddResultValue(values, L"Delta 1", PlainQuantity(last - first));
    AddResultValue(values, L"Quantification ROI", PlainQuantity(mean));
}
