#pragma once
// The preview of a camera application's temporary image: a single-image preview as the one view of a
// slice-and-gallery layout, in a viewer window of its own.

#include "platform/wintypes.h"

#include <memory>

class CApp_HelpTipMap;
class CApp_PreView_Image;
class CApp_ViewerLayouter_SliceAndGallery;
class CApp_ViewerWnd;
class CLChangeManager;
class QWidget;

class CApp_CameraPreview {
public:
    struct SParamIds {
        uint32_t description = 0;
        uint32_t dataStatus = 0;
        uint32_t channels = 0;
        uint32_t coorPosition = 0;
    };

    CApp_CameraPreview(CLChangeManager& manager, const SParamIds& ids, QWidget* parent,
                       CApp_HelpTipMap* tips);
    ~CApp_CameraPreview();

    CApp_ViewerWnd* GetWindow() const { return m_window.get(); }
    CApp_PreView_Image* GetPreview() const { return m_preview.get(); }

private:
    CLChangeManager& m_manager;
    std::unique_ptr<CApp_PreView_Image> m_preview;
    std::unique_ptr<CApp_ViewerLayouter_SliceAndGallery> m_layouter;
    std::unique_ptr<CApp_ViewerWnd> m_window;
};
