#pragma once
// One laser line of an AOTF in the laser-control view: a vertical trackbar for the line's intensity
// (its top the maximum), the intensity in percent above it and the line's wavelength below it. It holds
// no value of its own: what it shows is always read back from the AOTF model.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QPointer>

class CModelAotf;
class CScrollSlider;
class QLabel;

class CAOTFSlider {
public:
    CAOTFSlider(int id, int line) : m_id(id), m_line(line) {}
    // Its windows go with it.
    virtual ~CAOTFSlider();
    CAOTFSlider(const CAOTFSlider&) = delete;
    CAOTFSlider& operator=(const CAOTFSlider&) = delete;

    // The trackbar position of a device value, and back: the top is the maximum.
    static int PositionOf(const CModelAotf& model, LONG value);
    static LONG ValueAt(const CModelAotf& model, int position);
    // "%.0f" of the percent value followed by "%".
    static CString PercentText(CModelAotf& model, LONG value);
    // Where a page up or down from the value goes: to the next multiple of ten of the percent its text
    // shows, within the line's range, so that paging gives round percents whatever the device's steps.
    static LONG PagedValue(CModelAotf& model, LONG value, bool up);

    // The value's percent text above the trackbar and its position.
    void ShowValue(CModelAotf& model, LONG value);

    int m_id;
    // The line it was built for; for the chaser group its column.
    int m_line;
    QPointer<CScrollSlider> m_trackbar;
    QPointer<QLabel> m_valueLabel;
    QPointer<QLabel> m_lineLabel;
    // Where a click opens the value dialog, in page coordinates.
    RECT m_valueRect{0, 0, 0, 0};
};
