#pragma once
// The image browser: a floating application whose whole client area below the header is the browsing
// thumbnail view of every image of the open experiments. It writes the image under the mouse into
// "ImageUnderCursor".

#include "Applications/core/App_Application.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"

#include <memory>
#include <vector>

class CWnd_ImagePreView_Browsing;

class CApp_Application_ImageBrowser : public CApp_ApplicationFrameWnd {
public:
    static constexpr UINT kViewId = 12;

    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_ImageBrowser(const SApplicationDescription& description);
    ~CApp_Application_ImageBrowser() override;

    bool CreateAppWindow() override;
    void Destroy() override;
    // The thumbnails fill the page: it comes in front of the image windows, which would hide it.
    std::vector<SPagePart> GetPageParts() const override;
    bool OpensInFront() const override { return true; }
    CWnd_ImagePreView_Browsing* GetBrowsingView() const { return m_view.get(); }
    uint32_t GetImageUnderCursorId() const { return m_imageUnderCursorId; }

protected:
    bool CreateApplicationForms() override { return true; }
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void DestroyView();

    uint32_t m_imageUnderCursorId;
    std::unique_ptr<CWnd_ImagePreView_Browsing> m_view;
};
