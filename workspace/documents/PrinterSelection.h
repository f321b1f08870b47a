#pragma once
// The print set-up before the active window is printed: the printer and its paper, the printed size
// and offset of the picture in millimetres, "Fit to page", "Aspect ratio" and "Center on page", the
// background colour of an image window, with a live preview of the page. The dialog works directly on
// the window's print object, so every change stays, also after Cancel; it keeps only the printer's
// page metrics and the preview's geometry. The caller sets device mode, device names and print
// object, runs the dialog and reads device mode and names back.

#include "controls/exchange/ExchangeWindows.h"
#include "platform/print/Printing.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <memory>

class CMirellPrintObject;
class CModelImageViewer;
class QGroupBox;
class QLineEdit;

class CPrinterSelection : public CLDialogEx, public CDualMonitorPositioning {
public:
    static constexpr UINT kId = 442;
    static constexpr UINT kItemImageWidth = 1147, kItemImageHeight = 1148, kItemOffsetX = 1149,
                          kItemOffsetY = 1150, kItemCenter = 1151, kItemFitToPage = 1152,
                          kItemAspectRatio = 1153, kItemPrinterSetup = 1154, kItemPreviewFrame = 1155,
                          kItemPageWidth = 1156, kItemPageHeight = 1157, kItemDevice = 1158, kItemForm = 1159,
                          kItemPrint = 1160, kItemBackgroundColor = 1161;
    // What the "Print" button ends the dialog with.
    static constexpr int kResultPrint = 3;

    explicit CPrinterSelection(QWidget* parent = nullptr);

    void SetDeviceMode(std::shared_ptr<const platform::PrinterSettings> mode) {
        m_deviceMode = std::move(mode);
    }
    void SetDeviceNames(std::shared_ptr<const platform::PrinterNames> names) {
        m_deviceNames = std::move(names);
    }
    const std::shared_ptr<const platform::PrinterSettings>& GetDeviceMode() const { return m_deviceMode; }
    const std::shared_ptr<const platform::PrinterNames>& GetDeviceNames() const { return m_deviceNames; }
    // The caller's: the dialog neither makes nor frees it.
    void SetPrintObject(CMirellPrintObject* object) { m_printObject = object; }

    // IDOK, IDCANCEL or kResultPrint.
    int DoModal();

    // In tenths of a millimetre, as the printer reports its printable area.
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    // Where the page is drawn, in the dialog's client co-ordinates.
    const RECT& GetPreviewRect() const { return m_previewRect; }

    // The four edit boxes take their entry when they lose the focus.
    void OnKillFocusSizeX();
    void OnKillFocusSizeY();
    void OnKillFocusOffsetX();
    void OnKillFocusOffsetY();
    void OnFitToPage();
    void OnCenterOnPage();
    void OnAspectRatio();
    void OnPrinterSetup();
    void OnBackgroundColor();
    void OnPrint() { done(kResultPrint); }

    void accept() override { done(IDOK); }
    void reject() override { done(IDCANCEL); }

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildItems();
    // The page of the printer the names give, or of the default printer, which then becomes the
    // dialog's; without a context, or with a page of no size, the metrics stay.
    void ReadPrinterMetrics();
    void CalcPreviewRect();
    void ApplyPageLayout();
    void ShowMillimetres(UINT id, int32_t tenths);
    void ShowImageSize();
    void ShowImageOffset();
    void ShowPrinter();
    // The entry in tenths of a millimetre; a text that is no number reads as 0.
    int32_t ReadTenths(UINT id) const;
    // The size typed into the box along the axis: bounded by the page and, with the aspect ratio kept,
    // the other side follows at the common resolution as long as it fits on the page.
    void TakeImageLength(bool horizontal);
    void TakeOffset(bool horizontal);
    void CenterIfChosen();
    void StretchToPage();
    void EnableImageBoxes();
    bool IsChecked(UINT id) const;
    void RepaintPreview();
    QLineEdit* Edit(UINT id) const;

    std::shared_ptr<const platform::PrinterNames> m_deviceNames;
    std::shared_ptr<const platform::PrinterSettings> m_deviceMode;
    CModelImageViewer* m_imageViewer = nullptr;
    bool m_keepAspect = false;
    bool m_fitToPage = false;
    bool m_center = false;
    CMirellPrintObject* m_printObject = nullptr;
    int32_t m_pageWidthPixels = 0;
    int32_t m_pageHeightPixels = 0;
    int32_t m_dpiX = 0;
    int32_t m_dpiY = 0;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    RECT m_previewRect{0, 0, 0, 0};
    QGroupBox* m_previewFrame = nullptr;
};
