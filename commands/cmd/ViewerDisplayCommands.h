#pragma once
// The image window's display: gallery, single or tiled panes, the frame on show, the channels shown,
// the zoom, the LUT display mode and the movie.

#include "commands/cmd/ViewerCommand.h"

class CCmdSetGallery : public CViewerCommand {
public:
    explicit CCmdSetGallery(bool on);
    CCommand* Clone() override { return new CCmdSetGallery(m_bOn); }
    bool CanExecute(const NMHDR* context) override { return ContextViewer(context) != nullptr; }
    bool IsChecked(const NMHDR* context) override;

protected:
    // Switching on stops a movie first.
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    bool m_bOn;
};

// The single-pane or the tiled display.
class CCmdSetTilingBase : public CViewerCommand {
public:
    bool CanExecute(const NMHDR* context) override { return ContextViewer(context) != nullptr; }
    bool IsChecked(const NMHDR* context) override;

protected:
    CCmdSetTilingBase(const wchar_t* description, const wchar_t* macro, int32_t mode)
        : CViewerCommand(description, macro), m_nMode(mode) {}
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nMode;
};

class CCmdSetSingle : public CCmdSetTilingBase {
public:
    CCmdSetSingle();
    CCommand* Clone() override { return new CCmdSetSingle(); }
};

class CCmdSetTiled : public CCmdSetTilingBase {
public:
    CCmdSetTiled();
    CCommand* Clone() override { return new CCmdSetTiled(); }
};

// The steps through the panes of a single-pane display; never checked.
class CCmdNextFrame : public CViewerCommand {
public:
    CCmdNextFrame() : CViewerCommand(L"CCmdNextFrame") {}
    CCommand* Clone() override { return new CCmdNextFrame(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    // After the last pane the first.
    void ExecuteOn(CModelImageViewer& viewer) override;
};

class CCmdPreviousFrame : public CViewerCommand {
public:
    CCmdPreviousFrame() : CViewerCommand(L"CCmdPreviousFrame") {}
    CCommand* Clone() override { return new CCmdPreviousFrame(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    // Before the first pane the last.
    void ExecuteOn(CModelImageViewer& viewer) override;
};

class CCmdFirstFrame : public CViewerCommand {
public:
    CCmdFirstFrame() : CViewerCommand(L"CCmdFirstFrame", L"ActiveWindow.SelectFirstFrame") {}
    CCommand* Clone() override { return new CCmdFirstFrame(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

class CCmdLastFrame : public CViewerCommand {
public:
    CCmdLastFrame() : CViewerCommand(L"CCmdLastFrame", L"ActiveWindow.SelectLastFrame") {}
    CCommand* Clone() override { return new CCmdLastFrame(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

// The slice chooser's choice: the pane (from 0) becomes current and the window is only repainted.
class CCmdSelectASlice : public CViewerCommand {
public:
    explicit CCmdSelectASlice(int32_t pane);
    CCommand* Clone() override { return new CCmdSelectASlice(m_nPane); }
    bool CanExecute(const NMHDR*) override { return true; }
    int32_t GetPane() const { return m_nPane; }

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nPane;
};

// The display zoom: 0 fits the panes, n > 0 magnifies n times, -n shrinks n times.
class CCmdSelectZoom : public CViewerCommand {
public:
    explicit CCmdSelectZoom(int32_t zoom);
    CCommand* Clone() override { return new CCmdSelectZoom(m_nZoom); }
    bool CanExecute(const NMHDR*) override { return true; }
    int32_t GetZoom() const { return m_nZoom; }

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nZoom;
};

// Channel N (from 0) of the shown image: shown alone in an untiled display without additions, else
// shown or hidden beside the others.
class CCmdViewSetChannelBase : public CViewerCommand {
public:
    // Enabled while the shown image has more than N channels.
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    explicit CCmdViewSetChannelBase(int32_t channel);
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nChannel;
};

template <int32_t Channel> class CCmdViewSetChannel : public CCmdViewSetChannelBase {
public:
    CCmdViewSetChannel() : CCmdViewSetChannelBase(Channel) {}
    CCommand* Clone() override { return new CCmdViewSetChannel(); }
};

using CCmdViewSetChannel0 = CCmdViewSetChannel<0>;
using CCmdViewSetChannel1 = CCmdViewSetChannel<1>;
using CCmdViewSetChannel2 = CCmdViewSetChannel<2>;
using CCmdViewSetChannel3 = CCmdViewSetChannel<3>;
using CCmdViewSetChannel4 = CCmdViewSetChannel<4>;
using CCmdViewSetChannel5 = CCmdViewSetChannel<5>;
using CCmdViewSetChannel6 = CCmdViewSetChannel<6>;
using CCmdViewSetChannel7 = CCmdViewSetChannel<7>;

class CCmdToggleMovie : public CViewerCommand {
public:
    CCmdToggleMovie() : CViewerCommand(L"CCmdToggleMovie") {}
    CCommand* Clone() override { return new CCmdToggleMovie(); }
    // Not while the application is busy; with at least two panes.
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

// The LUT display mode goes channels, glow, gray and back.
class CCmdToggleLUT : public CViewerCommand {
public:
    CCmdToggleLUT() : CViewerCommand(L"CCmdToggleLUT", L"ActiveWindow.ToggleLUT") {}
    CCommand* Clone() override { return new CCmdToggleLUT(); }
    bool CanExecute(const NMHDR*) override { return true; }

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};
