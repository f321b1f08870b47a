#pragma once
// One excitation page of the laser-control view: it carries the path's AOTF sliders, or, for a path with
// an excitation filter wheel instead, a framed picture of the wheel with the name of the filter in the
// beam path below it; a click on the picture opens the filter menu of the view the page is on, a click
// on a slider's value label the laser-control view's value dialog.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "platform/classlib/CObject.h"

#include <QImage>
#include <QWidget>

class QLabel;

class CWndAOTFFilterSettings : public QWidget, public CIPSBase, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CWndAOTFFilterSettings)

public:
    static constexpr WORD kFilterBitmapId = 1154;

    // Where the filter selector lies in a client rectangle.
    struct SGeometry {
        RECT filter, shadow, picture, label;
    };
    static SGeometry GeometryOf(const RECT& client);

    CWndAOTFFilterSettings();
    ~CWndAOTFFilterSettings() override;

    // In filter mode the page shows the selector, its label "-" until a name is read.
    void SetFilterMode(bool filterMode);
    bool IsFilterMode() const { return m_filterMode; }
    // The id the view's filter menu is opened for.
    void SetFilterControlId(UINT id) { m_filterControlId = id; }
    void SetFilterWheelKind(LONG kind) { m_filterWheelKind = kind; }
    // The label shows the current filter of the page's wheel; it keeps its text without that wheel.
    void UpdateFilterName();
    QLabel* GetNameLabel() const { return m_nameLabel; }
    const RECT& GetFilterRect() const { return m_filterRect; }

    void OnMessage(CLSubscriptive* message) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool InFilterPicture(const QPoint& point) const;
    // On the laser-control view's sliders: whether the point lies on a value label, whose dialog opens
    // with open.
    bool OnValueLabel(const QPoint& point, bool open);

    bool m_filterMode = false;
    RECT m_filterRect{0, 0, 0, 0};
    UINT m_filterControlId = 0;
    LONG m_filterWheelKind = 0;
    QLabel* m_nameLabel = nullptr;
    QImage m_filterBitmap;
};
