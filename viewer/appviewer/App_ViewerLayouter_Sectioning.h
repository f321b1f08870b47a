#pragma once
// Puts the sectioning window into an application viewer window: a new sectioning window on every
// attach, observing the layouter's "MY_SOURCE" (the source image's name) and cursor group
// ("XPosition", "YPosition", "ZPosition", "ChannelNr", "FourthDimNr"), kept in the layouter's
// rectangle and destroyed on detach.

#include "viewer/appviewer/App_ViewerLayouter.h"

#include <memory>
#include <vector>

class CSplitterWnd_Sectioning;

class CApp_ViewerLayouter_Sectioning : public CApp_ViewerLayouter {
public:
    CApp_ViewerLayouter_Sectioning();
    ~CApp_ViewerLayouter_Sectioning() override;

    // The parent's source name and its cursor group, in the order of the own one.
    void SetParameterIds(uint32_t sourceId, const std::vector<uint32_t>& positionIds);

    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void SetRect(const RECT& rect) override;

    // Null while detached.
    CSplitterWnd_Sectioning* GetSectioningWindow() const { return m_sectioning.get(); }
    uint32_t GetSourceId() const { return m_sourceId; }
    const std::vector<uint32_t>& GetPositionIds() const { return m_positionIds; }

private:
    void DestroySectioning();

    uint32_t m_sourceId = 0;
    std::unique_ptr<CSplitterWnd_Sectioning> m_sectioning;
    std::vector<uint32_t> m_positionIds;
};
