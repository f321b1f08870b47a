#pragma once
// A window with any number of ranges of double values on one linear or logarithmic scale. The operator
// drags a range's begin edge, its end edge or the whole range; values snap to a step and ranges may be
// kept from passing over one another; a double-click lets the owner react or opens the range
// properties dialog. Changes are told to the parent with WM_NOTIFY.

#include "controls/ranges/MRDrawStrategy.h"
#include "foundation/gui/WindowMessage.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace MultiRange2 {

class CMRRanges;

class CMRRange {
public:
    explicit CMRRange(CMRRanges* owner) : m_owner(owner) {}

    void Get(double& begin, double& end) const { begin = m_begin, end = m_end; }
    void SetBegin(double begin) { m_begin = begin; }
    void SetEnd(double end) { m_end = end; }
    double Begin() const { return m_begin; }
    double End() const { return m_end; }
    CMRRanges* Owner() const { return m_owner; }

private:
    CMRRanges* m_owner;
    double m_begin = 0.0;
    double m_end = 0.0;
};

class CMRRanges {
public:
    explicit CMRRanges(CMultiRangeCtrl* control) : m_control(control) {}

    // A new range 0..0 at the end of the list.
    CMRRange* Add();
    size_t GetSize() const { return m_ranges.size(); }
    CMRRange* GetAt(size_t index) const { return m_ranges[index].get(); }
    CMultiRangeCtrl* Control() const { return m_control; }

private:
    CMultiRangeCtrl* m_control;
    std::vector<std::unique_ptr<CMRRange>> m_ranges;
};

// The record of the control's WM_NOTIFY: the range's index, and for a double-click its rectangle.
struct NMMULTIRANGE {
    NMHDR hdr;
    int32_t index;
    RECT rect;
};

class CMultiRangeCtrl : public QWidget {
public:
    static constexpr UINT kCodeChanged = 1;
    static constexpr UINT kCodeDoubleClicked = 2;
    static constexpr UINT kCodeDragEnded = 3;

    CMultiRangeCtrl();
    ~CMultiRangeCtrl() override;

    // Takes the place of the parent's child with the id; false without one.
    bool SubclassOnDlgItem(QWidget* parent, UINT id);

    void SetMinimum(double minimum) { m_minimum = minimum; }
    void SetMaximum(double maximum) { m_maximum = maximum; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    CMRRanges& GetRanges();
    CMRDrawStrategy& Strategy();
    void Refresh();
    // -1 when the range is not in the list.
    int32_t IndexOf(const CMRRange* range) const;

    // Moving one edge or the whole range to the value, within the scale, the minimum width and (with
    // no-overlap) the neighbours, snapped; each change is told with code 1.
    void DragBegin(CMRRange& range, double value);
    void DragEnd(CMRRange& range, double value);
    void DragWhole(CMRRange& range, double value);

    // Set by the owner directly.
    int32_t m_scaleKind = 0; // 0 linear, 1 logarithmic
    bool m_noOverlap = true;
    double m_snapStep = 0.0;
    double m_snapOrigin = 0.0;
    double m_minimumWidth = 0.0;
    bool m_showArrows = false;
    int32_t m_arrowSize = 6;
    std::wstring m_unit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The first range a point grabs, with what it grabs.
    CMRRange* HitTest(POINT point, int32_t& kind);
    double LimitBegin(const CMRRange& range, double delta, bool whole) const;
    double LimitEnd(const CMRRange& range, double delta, bool whole) const;
    double Snap(double value) const;
    LRESULT Notify(UINT code, const CMRRange& range, const RECT* rect = nullptr);
    void EditRange(CMRRange& range);
    void UpdateCursor(POINT point);

    std::unique_ptr<CMRRanges> m_ranges;
    std::unique_ptr<CMRDrawStrategy> m_strategy;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    CMRRange* m_dragged = nullptr;
    int32_t m_dragKind = HitNone;
    POINT m_pressPoint{0, 0};
    int32_t m_grabOffset = 0;
};

} // namespace MultiRange2
