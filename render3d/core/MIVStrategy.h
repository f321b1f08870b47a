#pragma once
// How an image window's panes are computed and painted: the strategy the viewer model hands its
// drawing to. Both strategies of a window share one record of data, which the viewer model makes.

#include "foundation/LSubscriptive.h"
#include "imagemodel/OwnedImage.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <atomic>
#include <memory>

class CDC;
class CNDGenericRange;
class CMIVStrategyData;
class CMIVViewerModel;

// Published before a strategy rebuilds the panes, so that the viewer's window reports its client
// rectangle.
class TM_APPLOGIC_Ask4ClientRect : public CLSubscriptive {
public:
    explicit TM_APPLOGIC_Ask4ClientRect(CMIVViewerModel* viewer) : m_viewer(viewer) {}
    CMIVViewerModel* GetViewer() const { return m_viewer; }

private:
    CMIVViewerModel* m_viewer;
};

class CMIVStrategy {
public:
    CMIVStrategy() = default;
    explicit CMIVStrategy(CMIVStrategyData* data) : m_data(data) {}
    CMIVStrategy(const CMIVStrategy&) = delete;
    CMIVStrategy& operator=(const CMIVStrategy&) = delete;
    virtual ~CMIVStrategy() = default;

    // The geometry of every pane; null takes the pane set's own rectangle.
    virtual void UpdateLayout(const RECT* rect) = 0;
    // Recalculates when needed, lays the panes out and paints them; with an update range only the
    // part of the panes that the range changed.
    virtual bool Paint(HWND window, CDC& dc, const RECT& rect, const CNDGenericRange* updateRange) = 0;
    virtual void Recalculate(bool /*quick*/) {}
    // Brings the panes up to date before they are drawn or browsed; a strategy that computes them
    // while painting needs nothing here.
    virtual void Prepare() {}
    // Refreshes what the panes show without recomputing the channels; an update range counts as quick.
    virtual void UpdateDisplay(const CNDGenericRange* /*quick*/) {}
    // Shows the region of the image that a scan has just written.
    virtual void UpdateRange(const CNDGenericRange& range, HWND window) = 0;
    // The range of the display that the update range touches, or null.
    virtual std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange& range) = 0;
    // Forgets every pane and computed result.
    virtual void ReleasePanes() = 0;
    // Drops the results cached for the image shown so far.
    virtual void ClearCache() = 0;
    // Recalculates and copies what the current pane shows, under that name and the comment "Copied
    // from Viewer"; null when the pane shows no image.
    virtual OwnedImage CopyToNewImage(const CString& /*name*/) { return nullptr; }
    // One step of the window's movie through the frames of its image.
    virtual void OnTimer(uint32_t /*identifier*/) {}

    // Stamps the state with the time the panes were rendered and has the window painted again.
    virtual void StampRenderTime(int32_t /*reason*/) {}

    // Paints as Paint does while no other strategy of the process renders: printing and snapshots run
    // on other threads than the windows' painting. The context is restored afterwards.
    bool RenderSerialized(HWND window, CDC& dc, const RECT& rect, const CNDGenericRange* updateRange);

    // Set while the strategy is being destroyed: painting then leaves the panes alone.
    void SetClosing() { m_closing = true; }
    bool IsClosing() const { return m_closing; }

    CMIVStrategyData* GetData() const { return m_data; }

protected:
    CMIVStrategyData* m_data = nullptr;

private:
    std::atomic<bool> m_closing{false};
};
