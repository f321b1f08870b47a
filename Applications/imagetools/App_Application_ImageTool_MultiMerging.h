#pragma once
// Multi-merging: merges a list of images into one. The operator collects the list with the name-list
// form, adding the image chosen in the experiment tree; Reset and Apply are the only commands.

#include "Applications/imagetools/App_Application_ImageTool.h"

class CApp_Application_ImageTool_MultiMerging : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42026; }
    };

    explicit CApp_Application_ImageTool_MultiMerging(const SAppDescription& description);

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    uint32_t m_sourceId;
    uint32_t m_useSelectedId;
};
