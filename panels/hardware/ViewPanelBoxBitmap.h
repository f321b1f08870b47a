#pragma once
// The picture of the panel box's display at the left end of the panel-box bar. A click on it opens
// the display settings' popup at the point, which closes when it loses the activation or at the next
// click; only a control panel box with a display has one.

#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class CDeactivationPopup;
class CViewPanelLCDCtrl;

class CViewPanelBoxBitmap : public QWidget, public CObject {
    DECLARE_DYNCREATE(CViewPanelBoxBitmap)

public:
    static constexpr WORD kPictureId = 632;
    static constexpr UINT kSettingsViewId = 35337, kDeactivated = 35338;
    static constexpr int kPopupWidth = 145, kPopupHeight = 200;

    CViewPanelBoxBitmap();
    ~CViewPanelBoxBitmap() override;

    // The popup at the point in screen coordinates, replacing an open one.
    void OpenPopup(QPoint global);
    void ClosePopup();
    // The popup's frame telling that it lost the activation closes it; true for every notification.
    bool OnNotify(UINT id, UINT code);

    QWidget* GetPopupFrame() const;
    CViewPanelLCDCtrl* GetSettingsView() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QPointer<CDeactivationPopup> m_frame;
    CViewPanelLCDCtrl* m_settings = nullptr;
};
