#include "panels/scan/ChoiceCombo.h"

#include <QComboBox>
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <limits>

int RoundedSteps(LONG span, LONG divisor) {
    span = std::labs(span);
    return int(span / divisor + (span % divisor >= (divisor + 1) / 2 ? 1 : 0));
}

LONG ReadInteger(const QString& text) {
    // Saturated, so that a long number of digits cannot wrap into the range it exceeds.
    const long long value = std::wcstoll(text.toStdWString().c_str(), nullptr, 10);
    return LONG(
        std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

void SelectOrAppendCustom(QComboBox& combo, int standardCount, const QString& text) {
    int found = combo.findText(text, Qt::MatchFixedString);
    if (found < 0) {
        if (combo.count() > standardCount)
            combo.removeItem(combo.count() - 1);
        combo.addItem(text);
        found = combo.count() - 1;
    }
    combo.setCurrentIndex(found);
}
