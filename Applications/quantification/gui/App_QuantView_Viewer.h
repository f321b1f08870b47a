#pragma once
// The image view of a quantification (view kind 100): the image being measured in a slice-and-gallery
// viewer, and a tool panel with the ROI tool buttons, the optional "Create Topo Image" and "Display
// Pixel Values" buttons, "Save Spectrum" while the wavelength tool is on, and "Add view to report".

#include "Applications/quantification/gui/App_QuantView.h"

#include <memory>

class CApp_PreView_Image;
class CApp_ViewerDecorator_ROI;
class CApp_Quant_Buttons;
class CApp_ViewerLayouter_SliceAndGallery;
class CApp_ViewerWnd;
class CApp_Observer_Button;

class CApp_QuantView_Viewer : public CApp_QuantView {
public:
    static constexpr UINT kButtonsId = 15;
    static constexpr UINT kTopoButtonId = 10;
    static constexpr UINT kStatusButtonId = 11;
    static constexpr UINT kSpectrumButtonId = 12;
    static constexpr UINT kReportCheckId = 13;
    static constexpr const wchar_t* kPictureName = L"Quant_Image.jpg";

    // The decorator flag goes to the viewer's ROI decorator; the report flag makes the "Add view to
    // report" check box and is the default of "Report".
    CApp_QuantView_Viewer(bool decoratorFlag, bool reportFlag);
    ~CApp_QuantView_Viewer() override;

    void BindToApplication(const SApp_QuantParamIDs& applicationIds);
    CApp_QuantView* Clone() const override;
    // The picture of the image with its ROIs; false while "Report" is off or an input cannot be read.
    bool AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) override;

    CApp_Quant_Buttons* GetButtons() const { return m_buttons; }
    CApp_ViewerWnd* GetViewerWindow() const { return m_window; }
    CApp_ViewerDecorator_ROI* GetDecorator() const { return m_decorator.get(); }
    QWidget* GetSpectrumButton() const;
    uint32_t GetReportId() const { return m_reportId; }

protected:
    void CreateControls() override;
    void LayoutControls() override;
    void OnOwnSubjectChanged() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateViewArea();
    template <typename T> T Read(uint32_t id, T fallback) {
        GetOwnSubject().GetValue(id, fallback);
        return fallback;
    }

    bool m_decoratorFlag;
    bool m_reportFlag;
    uint32_t m_reportId = 0;
    uint32_t m_statusButtonId = 0;
    SApp_QuantParamIDs m_applicationIds;
    std::unique_ptr<CApp_ViewerDecorator_ROI> m_decorator;
    std::unique_ptr<CApp_PreView_Image> m_preview;
    std::unique_ptr<CApp_ViewerLayouter_SliceAndGallery> m_layouter;
    CApp_ViewerWnd* m_window = nullptr;         // a child window
    CApp_Quant_Buttons* m_buttons = nullptr;    // a child window
    CApp_Observer_Button* m_spectrum = nullptr; // a child window
};
