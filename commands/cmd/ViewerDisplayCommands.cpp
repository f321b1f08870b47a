/*
 * Turns the display choices into calls on the image window that the base class hands to ExecuteOn.
 * The tests here ask the context's window through ContextViewerIs, so they answer false without a
 * window. Zoom and LUT mode are changed in the window's state object and need an UpdateGUI
 * afterwards; the other commands go through a method of the window itself.
 */
#include "commands/cmd/ViewerDisplayCommands.h"

#include "automation/windows/ModelImageViewer.h"

CCmdSetGallery::CCmdSetGallery(bool on)
    : CViewerCommand(L"CCmdSetGallery",
                     on ? L"ActiveWindow.Gallery = True" : L"ActiveWindow.Gallery = False"),
      m_bOn(on) {}

bool CCmdSetGallery::IsChecked(const NMHDR* context) {
    // The layout mode is read as a bit mask, so other bits set beside the gallery bit do not
    // change the answer.
    return ContextViewerIs(context, [](CModelImageViewer& viewer) {
        return (viewer.GetState().GetLayoutMode() & CMIVState::kLayoutGallery) != 0;
    });
}

void CCmdSetGallery::ExecuteOn(CModelImageViewer& viewer) {
    // ToggleMovie would start a movie that is not playing, hence the test before it. The movie is
    // stopped before the layout changes.
    if (m_bOn && viewer.IsMoviePlaying())
        viewer.ToggleMovie();
    viewer.SetLayoutMode(m_bOn ? CMIVState::kLayoutGallery : CMIVState::kLayoutSingle);
}

bool CCmdSetTilingBase::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        // One shared bit is enough. A mode of 0 could never show as checked, so a mode passed to
        // this class needs a bit of its own.
        return (viewer.GetState().GetTilingFlags() & m_nMode) != 0;
    });
}

void CCmdSetTilingBase::ExecuteOn(CModelImageViewer& viewer) {
    viewer.SetTilingMode(m_nMode);
}

CCmdSetSingle::CCmdSetSingle()
    : CCmdSetTilingBase(L"CCmdSetSingle", L"ActiveWindow.Tiled = false", CMIVState::kNotTiled) {}

CCmdSetTiled::CCmdSetTiled()
    : CCmdSetTilingBase(L"CCmdSetTiled", L"ActiveWindow.Tiled = true", CMIVState::kTiled) {}

bool CCmdNextFrame::CanExecute(const NMHDR* context) {
    // The busy test comes first, so no window is looked up or asked while the application is busy.
    return !IsApplicationBusy() &&
           ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.CanGoToNextFrame(); });
}

void CCmdNextFrame::ExecuteOn(CModelImageViewer& viewer) {
    viewer.GoToNextFrame();
}

bool CCmdPreviousFrame::CanExecute(const NMHDR* context) {
    return !IsApplicationBusy() &&
           ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.CanGoToPreviousFrame(); });
}

void CCmdPreviousFrame::ExecuteOn(CModelImageViewer& viewer) {
    viewer.GoToPreviousFrame();
}

bool CCmdFirstFrame::CanExecute(const NMHDR* context) {
    // Unlike the single steps, this asks the window alone and not whether the application is busy.
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.CanGoToFirstFrame(); });
}

void CCmdFirstFrame::ExecuteOn(CModelImageViewer& viewer) {
    viewer.GoToFirstFrame();
}

bool CCmdLastFrame::CanExecute(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.CanGoToLastFrame(); });
}

void CCmdLastFrame::ExecuteOn(CModelImageViewer& viewer) {
    viewer.GoToLastFrame();
}

// The base gets an empty description because the text depends on the number. Panes count from 0
// here and from 1 in the texts: pane 0 records "ActiveWindow.SelectedFrame = 1".
CCmdSelectASlice::CCmdSelectASlice(int32_t pane) : CViewerCommand(L""), m_nPane(pane) {
    m_sDescription.Format(L"CCmdSelectASlice %i", int(pane + 1));
    m_sMacro.Format(L"ActiveWindow.SelectedFrame = %i", int(pane + 1));
}

void CCmdSelectASlice::ExecuteOn(CModelImageViewer& viewer) {
    viewer.GoToSlice(m_nPane);
}

CCmdSelectZoom::CCmdSelectZoom(int32_t zoom) : CViewerCommand(L""), m_nZoom(zoom) {
    m_sDescription.Format(L"CCmdSelectZoom %i", int(zoom));
    m_sMacro.Format(L"ActiveWindow.Zoom = %i", int(zoom));
}

void CCmdSelectZoom::ExecuteOn(CModelImageViewer& viewer) {
    // The state must hold the new mode before UpdateGUI runs, or the refresh would still see the
    // old one.
    viewer.GetState().SetZoomMode(m_nZoom);
    viewer.UpdateGUI();
}

// The description keeps the count from 0 but the macro line counts from 1: channel 0 gives
// "CCmdViewSetChannel 0" and "ActiveWindow.EnableChannel eChannel1".
CCmdViewSetChannelBase::CCmdViewSetChannelBase(int32_t channel) : CViewerCommand(L""), m_nChannel(channel) {
    m_sDescription.Format(L"CCmdViewSetChannel %d", int(channel));
    m_sMacro.Format(L"ActiveWindow.EnableChannel eChannel%d", int(channel + 1));
}

bool CCmdViewSetChannelBase::CanExecute(const NMHDR* context) {
    return ContextViewerIs(context,
                           [this](CModelImageViewer& viewer) { return viewer.HasChannel(m_nChannel); });
}

bool CCmdViewSetChannelBase::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context,
                           [this](CModelImageViewer& viewer) { return viewer.IsChannelEnabled(m_nChannel); });
}

void CCmdViewSetChannelBase::ExecuteOn(CModelImageViewer& viewer) {
    viewer.ToggleChannel(m_nChannel);
}

bool CCmdToggleMovie::CanExecute(const NMHDR* context) {
    return !IsApplicationBusy() &&
           ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.CanPlayMovie(); });
}

bool CCmdToggleMovie::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.IsMoviePlaying(); });
}

void CCmdToggleMovie::ExecuteOn(CModelImageViewer& viewer) {
    viewer.ToggleMovie();
}

void CCmdToggleLUT::ExecuteOn(CModelImageViewer& viewer) {
    viewer.GetState().CycleLUTToggle();
    viewer.UpdateGUI();
}
