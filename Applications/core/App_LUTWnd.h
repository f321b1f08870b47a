#pragma once
// The colour look-up-table strip beside an application's viewers: one narrow bar per visible channel,
// each a single-LUT window the operator can pick another LUT on, and a value axis at the right edge. A
// LUT picked on a bar goes to every preview the strip serves, and the strip counts both its counters
// on so that their observers learn of it.

#include "foundation/LObserver.h"
#include "foundation/LSubject.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDLUTAttachment.h"

#include <QWidget>

#include <vector>

class CApp_PreView;
class CApp_SingleLUTWnd;

class CApp_LUTWnd : public QWidget, public CLObserver {
public:
    static constexpr int32_t kBarWidth = 10;
    static constexpr int32_t kChannelWidth = 12;
    static constexpr int32_t kFrameWidth = 22;

    // The first preview supplies the LUTs and the value range.
    explicit CApp_LUTWnd(std::vector<CApp_PreView*> previews, QWidget* parent = nullptr);
    ~CApp_LUTWnd() override;

    // Visibility: a subject of one bool per channel; the two counters count LUT changes.
    void SetParameterIds(uint32_t visibilityId, uint32_t firstCounterId, uint32_t secondCounterId);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // 12 pixels per visible channel and 22 more when any is visible; 0 when none.
    int32_t GetDesiredWidth() const;

    const std::vector<CApp_SingleLUTWnd*>& GetBars() const { return m_bars; }
    const CNDLUTAttachment& GetLUTs() const { return m_luts; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void Rebuild();
    void Layout();
    void DestroyBars();
    void OnLUTChanged(const QWidget* bar);
    void DrawAxis(QPainter& painter);
    bool IsVisible(int index) const;
    // Channels counted up to the number of LUTs and of visibility flags.
    int ChannelCount() const;

    std::vector<CApp_PreView*> m_previews;
    CNDLUTAttachment m_luts;
    CQuantityRange m_range;
    // Children of the window; they go with it.
    std::vector<CApp_SingleLUTWnd*> m_bars;
    uint32_t m_visibilityId = 0;
    uint32_t m_firstCounterId = 0;
    uint32_t m_firstCounter = 0;
    uint32_t m_secondCounterId = 0;
    uint32_t m_secondCounter = 0;
    CLSubject m_visibility;
};
