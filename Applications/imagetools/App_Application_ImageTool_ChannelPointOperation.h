#pragma once
// The base of the tools that map every channel through its own curve (brightness and contrast,
// gamma): the source image with its largest value and description, a list "Channels" of one setting
// per channel that the tool's validator keeps in step with the source, "SetAllChannels" for one setting
// of all channels, and the forms they share: the curves of the channels, the set-all box, one form per
// channel in a scrolling container, Reset/Apply and the adjusted preview beside the source. There is
// no Preview button: the preview follows every edit.

#include "Applications/framework/App_AutoFormViewContainers.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"
#include "Applications/imagetools/App_Application_ImageTool.h"

#include <memory>

class CApp_TransferFunctionViewer;

class CApp_Application_ImageTool_ChannelPointOperation : public CApp_Application_ImageTool {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t channels = 0;
        uint32_t maxIntensity = 0;
        uint32_t setAllChannels = 0;
        uint32_t viewerImageDescription = 0;
    };
    struct SHelpKeys {
        const wchar_t* curves;
        const wchar_t* allChannels;
        const wchar_t* channelEdit;
    };

    ~CApp_Application_ImageTool_ChannelPointOperation() override;

    const SIds& GetIds() const { return m_ids; }
    CApp_AutoFormViewScrollContainer* GetChannelForms() const { return m_channelForms.get(); }
    CApp_TransferFunctionViewer* GetCurveViewer() const { return m_curves; }

protected:
    explicit CApp_Application_ImageTool_ChannelPointOperation(const SImageToolDescription& description);

    bool SetDefaultState() override;

    // The ids, the image rule of "Source_Image" and the tool's validator after it; the tool then
    // configures its validator and binds the source to the experiment tree.
    bool SetupChannelParameters(CLSubjectValidator& toolValidator);
    // The viewer (owned by its frame) shows the curves of "Channels", the container a form per entry.
    bool CreateChannelForms(const SHelpKeys& keys, CApp_TransferFunctionViewer* viewer,
                            std::unique_ptr<CApp_AutoFormViewScrollContainer> container,
                            std::unique_ptr<CApp_PreView_ChannelPointOperation> adjusted);

private:
    SIds m_ids;
    std::unique_ptr<CApp_AutoFormViewScrollContainer> m_channelForms;
    CApp_TransferFunctionViewer* m_curves = nullptr;
};
