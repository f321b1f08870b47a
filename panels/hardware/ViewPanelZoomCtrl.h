#pragma once
// The zoom popup: a slider linear in the zoom factor, marked at the factors 1, 8, 16, 24 and 32 of the
// highest zoom's whole factor. It follows the zoom only, not the other hardware messages.

#include "panels/hardware/ViewPanelHWCtrl.h"

#include <vector>

class CViewPanelZoomCtrl : public CViewPanelHWCtrl {
    DECLARE_DYNCREATE(CViewPanelZoomCtrl)

public:
    CViewPanelZoomCtrl();
    ~CViewPanelZoomCtrl() override;

    void OnMessage(CLSubscriptive* message) override;

    // The geometry of the slider for a record, with every quotient by 0 counted as 0: the highest zoom
    // factor d, the positions of the marks, and where the value stands at creation and at a refresh
    // (the refresh truncates the first quotient before the product).
    struct SGeometry {
        double highest = 0.0;
        std::vector<int> marks;
        int createdAt = 0;
        int refreshedAt = 0;
    };
    static SGeometry Geometry(const KnobValueRecord& record, double highestFactor);

protected:
    void CreateControls() override;
    void ApplyEdit() override;
    void OnSliderMoved(int position) override;
    void paintEvent(QPaintEvent* event) override;
    // A click in the popup ends no entry.
    void mouseReleaseEvent(QMouseEvent* event) override { QWidget::mouseReleaseEvent(event); }

private:
    SGeometry CurrentGeometry() const;
    void MoveSliderToRecord();

    std::vector<int> m_marks;
};
