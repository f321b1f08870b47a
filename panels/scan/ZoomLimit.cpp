/*
 * Formats a zoom factor with two decimals and reuses that text in a note naming the scan speed and
 * the smallest factor it leaves.
 */
#include "panels/scan/ZoomLimit.h"

#include "jobs/ModelScanner.h"
#include "platform/texts/UnbrokenText.h"

QString ZoomText(double factor) {
    return QString::number(factor, 'f', 2);
}

QString ZoomLimitNote(const CModelScanner& scanner) {
    // Device values are swing amplitudes: the largest one gives the smallest factor.
    const LONG largestAtSpeed = scanner.GetMaxZoom();
    // A limit of zero or less yields an empty note, as does one equal to GetZoomMin.
    if (largestAtSpeed <= 0 || largestAtSpeed >= scanner.GetZoomMin())
        return {};
    return QStringLiteral("At %1 the zoom is at least %2")
        .arg(platform::KeptOnOneLine(
            QStringLiteral("%1 %2")
                .arg(scanner.GetScanSpeed())
                .arg(QString::fromStdWString(scanner.GetScanSpeedUnit().GetString()))))
        .arg(ZoomText(scanner.GetZoomValue(largestAtSpeed)));
}
