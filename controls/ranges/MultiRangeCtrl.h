#pragma once
// A horizontal integer scale with several ranges on it in a row, each named by a number of the
// caller's. The operator moves a range by dragging its inside, resizes it by an edge and types its
// begin and end in the properties dialog after a double-click. Changes go to the parent as
// WM_COMMAND: the high word of wParam holds the range's id, the low word the control's id.

#include "controls/ranges/MultiRangeDraw.h"
#include "foundation/gui/DisplayBuffer.h"

#include <QWidget>
#include <memory>
#include <string>

class CLMultiRangeCtrl : public QWidget {
public:
    CLMultiRangeCtrl();
    ~CLMultiRangeCtrl() override;

    // False without a parent.
    bool Create(QWidget* parent, const RECT& rect, UINT id);

    void SetScale(int32_t minimum, int32_t maximum);
    void AddRange(int32_t id, int32_t lowerLimit, int32_t upperLimit, int32_t minimumWidth);
    // The values wait for Validate; false for an unknown id.
    bool SetRange(int32_t id, int32_t begin, int32_t end);
    bool GetRange(int32_t id, int32_t& begin, int32_t& end) const;
    void SetUnit(const std::wstring& unit);
    // Empty for an unknown id.
    RECT GetRangeRect(int32_t id) const;
    bool Validate();

    UINT GetControlId() const { return m_id; }
    CLMultiRangeDraw* Engine() const { return m_engine.get(); }
    void SendCommand(WPARAM wParam, LPARAM lParam);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ReleaseEdgeHover();

    std::unique_ptr<CLMultiRangeDraw> m_engine;
    QCursor m_previousCursor;
    bool m_edgeHover = false;
    bool m_dirty = false;
    CDisplayBuffer m_buffer;
    UINT m_id = 0;
};
