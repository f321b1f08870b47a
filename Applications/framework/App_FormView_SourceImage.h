#pragma once
// The source-image selector of the image-tool applications: a list of the open experiments' images
// bound to the application's source parameter, and a button that asks for the viewer's selected image.

#include "Applications/framework/App_FormView.h"

class CApp_FormView_SourceImage : public CApp_FormView {
public:
    explicit CApp_FormView_SourceImage(CApp_HelpTipMap* helpTipMap);

    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetHelpKey(const CString& key) { m_helpKey = key; }
    // "Source" always; each other own parameter only to a parent id other than 0.
    void Connect(uint32_t sourceId, uint32_t listId, uint32_t useSelectedId, uint32_t editAllowedId);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    struct SParamIds {
        uint32_t source = 0;
        uint32_t list = 0;
        uint32_t useSelectedImage = 0;
        uint32_t editAllowed = 0;
    };
    const SParamIds& GetOwnIds() const { return m_ids; }

private:
    SParamIds m_ids;
    CString m_caption = L"Source Image";
    CString m_helpKey = L"__SecondSourceImageSel";
    int m_group = -1;
};
