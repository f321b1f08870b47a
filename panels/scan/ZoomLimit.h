#pragma once
// What the scan speed in force does to the zoom: at fast speeds the scanner cannot swing as far, so the
// smallest zoom factor rises. The speed and zoom panels say so where the speed, not the scanner's
// range, sets the limit.

#include <QString>

class CModelScanner;

// "At 423 Hz the zoom is at least 4.00"; empty where the speed leaves the whole range.
QString ZoomLimitNote(const CModelScanner& scanner);
// The zoom factor in force, as the panels show it.
QString ZoomText(double factor);
