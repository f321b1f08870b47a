#pragma once
// One channel's colour look-up table as a vertical colour bar (entry 0 at the bottom). The right mouse
// button opens a list of the catalogue's plain LUTs with their pictures, and "More ..." the LUT
// selection dialog; a choice changes the shown LUT and tells the parent (WM_NOTIFY, id 34301, code
// 0x055354A7).

#include "foundation/LValidObject.h"
#include "imagemodel/NDLUTDescription.h"
#include "platform/wintypes.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class CLLutMenuCtrl;

class CApp_SingleLUTWnd : public QWidget, public CLValidObject<0> {
public:
    static constexpr UINT kNotifyId = 34301;
    static constexpr UINT kLUTChangedCode = 0x055354A7;
    static constexpr UINT kFirstLUTItem = 33300;
    static constexpr UINT kLastLUTItem = 34300;
    static constexpr UINT kMoreItem = 36098;
    static constexpr UINT kCloseCode = 36099;
    static constexpr UINT kControlId = 1654;

    CApp_SingleLUTWnd(const CNDLUTDescription& lut, QWidget* parent);
    ~CApp_SingleLUTWnd() override;

    CNDLUTDescription GetLUT() const { return m_lut; }
    // The list at the point of the client area, as a right-button release opens it.
    void OpenPopup(POINT point);
    // A notification of the open list: the chosen item's id as the code.
    void OnNotify(UINT controlId, UINT code);
    CLLutMenuCtrl* GetPopup() const { return m_popup.get(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* AddPicture(const CNDLUTDescription& lut);
    void ClosePopup();

    CNDLUTDescription m_lut;
    std::unique_ptr<CLLutMenuCtrl> m_popup;
    std::vector<std::unique_ptr<QImage>> m_pictures;
};

// The colours of a table of the catalogue as a picture one pixel across per entry, upright with the
// first entry at the bottom; a null picture when the catalogue has no such table.
QImage LUTStrip(const CNDLUTDescription& lut, int32_t entries, bool vertical);
