#pragma once
// The detection side of the instrument-parameter panel without a spectrophotometer: the beam path as
// a yellow line from the left turning down to each detector, the mirrors between the detectors and the
// filters before them with the names of the filters now in their wheels, and below each detection
// channel its name, LUT bar and "Active" box. A click on a mirror or filter picks another filter, on a
// bar another LUT.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <array>
#include <vector>

class QLabel;

class CIPSNormalView : public CPanelView, public CIPSBase, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CIPSNormalView)

public:
    static constexpr UINT kActiveBoxId = 734;
    static constexpr int kBeamY = 65, kMinimumHeight = 285;

    // A mirror or filter of the diagram: its wheel, the filter control that opens its pop-up, the
    // channel it serves and the selection whose x it stands at.
    struct SElement {
        LONG wheel;
        UINT controlId;
        LONG channel;
        size_t selection;
        bool mirror;
        bool labelled;
    };
    // In the order the clicks test them: the mirrors 50, 60, 70, then the filters 80, 90, 100, 110.
    static const std::array<SElement, 7> kElements;

    CIPSNormalView();
    ~CIPSNormalView() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    // The label of the wheel's filter name; null for a wheel without one or an element not shown.
    QLabel* GetFilterLabel(LONG wheel) const;
    // Where a click picks the wheel's filter; empty while the element is not shown.
    RECT GetClickRect(LONG wheel) const;
    // The x of each bar's centre, also of the slots of channels beyond 10.
    const std::vector<int>& GetChannelXs() const { return m_channelXs; }

    // The "Active" boxes were clicked: the units follow them.
    void OnActiveClicked();
    // The filter of the pop-up's item goes into the wheel the pop-up was opened for.
    void OnFilterCommand(UINT id);
    // The names of the filters now in the wheels.
    void UpdateFilterNames();

protected:
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void DrawBackground(CDC& dc) override;
    void DrawContent(CDC& dc) override;

private:
    void ReadChannelsPresent();
    void CreateFilterLabels();
    void CreateSelections();
    // Places the labels and click areas of the elements shown at their selections' x.
    void PlaceElements();
    bool IsShown(const SElement& element) const;
    const SElement* ElementAt(POINT point) const;

    std::array<bool, 4> m_hasChannel{};
    std::array<QLabel*, kElements.size()> m_filterLabels{};
    std::array<RECT, kElements.size()> m_clickRects{};
    std::vector<int> m_channelXs;
    CPMTSelection* m_lutMenuSelection = nullptr;
};
