#pragma once
// The analysed image of an analyser application: the preview of the image published under
// "ViewerTempImageDescription", shown slice by slice in a viewer window with the application's
// decorator (the ROI editor or the movable point), if it has one, over it.

#include "platform/wintypes.h"

#include <QPointer>

#include <memory>
#include <vector>

class CApp_PreView_Image;
class CApp_ViewerDecorator;
class CApp_ViewerLayouter_SliceAndGallery;
class CApp_ViewerWnd;
class CLChangeManager;
class CLSubject;
class QWidget;

class CApp_AnalyserImageView {
public:
    // The application's parameters by their names: "ViewerTempImageDescription", "PreViewDataStatus",
    // "ViewerChannels", "ViewerCoorPosition", "ViewerShowTwoViews", "TempProgress" and
    // "ApplicationDataIsValidAndEditAllowedID". The decorator (null: none) is the application's and outlives
    // the view.
    CApp_AnalyserImageView(CLSubject& subject, CLChangeManager& manager, CApp_ViewerDecorator* decorator,
                           QWidget* parent);
    ~CApp_AnalyserImageView();

    CApp_ViewerWnd* GetWindow() const;
    void MoveTo(const RECT& rect);

private:
    CLChangeManager& m_manager;
    std::unique_ptr<CApp_PreView_Image> m_preview;
    std::unique_ptr<CApp_ViewerLayouter_SliceAndGallery> m_layouter;
    QPointer<CApp_ViewerWnd> m_window; // a child window
};
