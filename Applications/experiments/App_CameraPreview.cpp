/*
 * Builds preview, layouter and window on top of each other, each given a plain pointer to the one
 * before, and registers the first two with the change manager as observers of the application's
 * parameters.
 */
#include "Applications/experiments/App_CameraPreview.h"

#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "foundation/LChangeManager.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_ViewerWnd.h"

CApp_CameraPreview::CApp_CameraPreview(CLChangeManager& manager, const SParamIds& ids, QWidget* parent,
                                       CApp_HelpTipMap* tips)
    : m_manager(manager), m_preview(std::make_unique<CApp_PreView_Image>()) {
    m_preview->ConnectParam(ids.description, ids.dataStatus, 0);
    m_manager.AddObserver(m_preview.get());
    m_preview->UpdateWithoutIds();
    m_layouter = std::make_unique<CApp_ViewerLayouter_SliceAndGallery>(m_preview.get(), nullptr, tips);
    m_layouter->SetTitles(L"", L"Result");
    m_layouter->SetParameterIds(ids.dataStatus, 0, ids.channels, ids.coorPosition, 0, 0, 0, 0, 0, 0, 0, 0);
    m_manager.AddObserver(m_layouter.get());
    m_window = std::make_unique<CApp_ViewerWnd>(false, false, parent);
    m_window->SetViewer(m_layouter.get());
    m_window->show();
}

CApp_CameraPreview::~CApp_CameraPreview() {
    // Taken down in the reverse order: the window drops the layouter before either is destroyed,
    // and each observer leaves the manager while it still exists. The preview itself goes last, as
    // a member.
    m_window->SetViewer(nullptr);
    m_window.reset();
    m_manager.RemoveObserver(m_layouter.get());
    m_layouter.reset();
    m_manager.RemoveObserver(m_preview.get());
}
