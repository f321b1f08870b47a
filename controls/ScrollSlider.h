#pragma once
// A slider that reports as a Windows trackbar does: a drag gives SB_THUMBTRACK at every move and, at
// the release, SB_THUMBPOSITION then SB_ENDSCROLL; a key or a click beside the thumb gives its own code
// then SB_ENDSCROLL. Positions are the trackbar's: a vertical slider has its minimum at the top.

#include "platform/wintypes.h"

#include <QSlider>
#include <functional>
#include <vector>

class CScrollSlider : public QSlider {
public:
    // The scroll code and the slider's position after it.
    using ScrollHandler = std::function<void(UINT code, int position)>;

    explicit CScrollSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    void SetScrollHandler(ScrollHandler handler) { m_handler = std::move(handler); }
    // The range, the tick frequency and the page size as a trackbar sets them.
    void SetTrackbarRange(int minimum, int maximum, int ticks);
    // A tenth of the span between the two positions, rounded half up: the page of a slider that a click
    // beside its thumb moves a tenth of its range.
    static int TenthOf(LONG first, LONG second);
    // A click beside the thumb and Page Up or Down move it a tenth of the range set.
    void PageByTenths();
    // Tick marks at these positions in place of the regular ones, as a trackbar's own ticks.
    void SetTicks(std::vector<int> ticks);
    const std::vector<int>& GetTicks() const { return m_ticks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press anywhere beside the thumb moves it one page towards the press, as in a trackbar; Qt's
    // slider pages only for a press on its thin groove, so most clicks did nothing.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Report(UINT code, int position) const;

    ScrollHandler m_handler;
    std::vector<int> m_ticks;
};
