/*
 * Shows a source image and its adjusted version in one viewer that fills whatever the
 * application's forms leave free. Connect binds both previews to the application's parameters,
 * registers them and their layouter with its change manager, and puts the layouter into a viewer
 * window. Disconnect undoes this in reverse, and it has to run while the change manager still
 * exists, because only a plain pointer to it is kept.
 */
#include "Applications/imagetools/App_PointOperationPreview.h"

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "controls/exchange/ExchangeWindows.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kFormGap = 8;

} // namespace

CApp_PointOperationPreview::CApp_PointOperationPreview(QWidget* parent) : QWidget(parent) {}

CApp_PointOperationPreview::~CApp_PointOperationPreview() {
    Disconnect();
}

void CApp_PointOperationPreview::Connect(CApp_Application_ImageTool& application,
                                         std::unique_ptr<CApp_PreView_ChannelPointOperation> adjusted,
                                         uint32_t descriptionId, uint32_t channelsId) {
    // A second Connect first releases the earlier binding; the new preview is still held by the
    // argument and is not touched.
    Disconnect();
    const CApp_Application_ImageTool::SBaseIds& ids = application.GetBaseIds();
    m_manager = &application.GetOwnChangeManager();
    m_adjusted = std::move(adjusted);
    m_source.ConnectParam(descriptionId, ids.previewStatusOriginal, ids.validAndEditAllowed);
    m_adjusted->ConnectParams(descriptionId, channelsId, ids.previewStatusCalc, ids.validAndEditAllowed);
    m_manager->AddObserver(&m_source);
    m_manager->AddObserver(m_adjusted.get());
    m_adjusted->UpdateWithoutIds();
    // The layouter gets plain pointers to both previews, so they must outlive it.
    m_layouter = std::make_unique<CApp_ViewerLayouter_SliceAndGallery>(&m_source, m_adjusted.get(),
                                                                       &application.GetHelpTipMap());
    m_layouter->SetParameterIds(ids.previewStatusOriginal, ids.previewStatusCalc, ids.channels,
                                ids.coordinatePosition, ids.showTwoViews, ids.tempProgress, 0, 0, 0, 0, 0,
                                ids.validAndEditAllowed);
    m_manager->AddObserver(m_layouter.get());
    m_window = std::make_unique<CApp_ViewerWnd>(false, false, this);
    // The geometry is set before the viewer goes in and the window is shown.
    PlaceViewer();
    m_window->SetViewer(m_layouter.get());
    m_window->show();
}

void CApp_PointOperationPreview::Disconnect() {
    // The window lets go of the layouter before the layouter is destroyed. Each step tests its
    // pointer, so a call without a connection, or a second one, does no harm.
    if (m_window)
        m_window->SetViewer(nullptr);
    if (m_manager) {
        if (m_layouter)
            m_manager->RemoveObserver(m_layouter.get());
        if (m_adjusted)
            m_manager->RemoveObserver(m_adjusted.get());
        m_manager->RemoveObserver(&m_source);
    }
    m_manager = nullptr;
    // Users go before what they use: window, layouter, then the adjusted preview.
    m_window.reset();
    m_layouter.reset();
    m_adjusted.reset();
}

void CApp_PointOperationPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceViewer();
}

void CApp_PointOperationPreview::PlaceViewer() {
    if (!m_window)
        return;
    // The application's forms stand in a column at the left of its window, partly over this area.
    int left = 0;
    // The forms are siblings, so their edges are in the parent's coordinates and x() converts them
    // to this widget's. A form ending at pixel 299 beside an area at x = 100 gives 299 + 1 + 8 -
    // 100 = 208.
    if (QWidget* application = parentWidget())
        for (QWidget* child : application->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(application) && dynamic_cast<CLFormViewEx*>(child))
                left = std::max(left, child->geometry().right() + 1 + kFormGap - x());
    m_window->setGeometry(left, 0, std::max(width() - left, 0), height());
}
