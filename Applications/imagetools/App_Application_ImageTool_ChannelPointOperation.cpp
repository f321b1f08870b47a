/*
 * Builds what the per-channel curve tools have in common and leaves the curve itself to the
 * derived tool, which passes in its validator, viewer, container and preview. The ids in m_ids tie
 * the parts together: three come from the constructor, two from SetupChannelParameters, and
 * CreateChannelForms hands them to the forms. SetupChannelParameters therefore has to run before
 * CreateChannelForms, or the forms would be connected to id 0.
 */
#include "Applications/imagetools/App_Application_ImageTool_ChannelPointOperation.h"

#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/framework/App_TransferFunctionViewer.h"

namespace {

constexpr UINT kContainerId = 10;

} // namespace

CApp_Application_ImageTool_ChannelPointOperation::CApp_Application_ImageTool_ChannelPointOperation(
    const SImageToolDescription& description)
    : CApp_Application_ImageTool(description, false) {
    CLSubject& subject = GetOwnSubject();
    m_ids.maxIntensity = subject.AddParamTyped(L"MaxIntensity", int32_t{0});
    m_ids.setAllChannels = subject.AddParamTyped(L"SetAllChannels", false);
    m_ids.viewerImageDescription = subject.AddParamTyped(L"ViewerImageDescription", SImageDescription{});
}

CApp_Application_ImageTool_ChannelPointOperation::~CApp_Application_ImageTool_ChannelPointOperation() {
    // The container was registered with the change manager reached through the base, so it goes
    // while the base part still exists.
    m_channelForms.reset();
}

bool CApp_Application_ImageTool_ChannelPointOperation::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // The write stands left of the && so that the box is cleared even when the base reports a
    // failure.
    return Write(m_ids.setAllChannels, false) && base;
}

bool CApp_Application_ImageTool_ChannelPointOperation::SetupChannelParameters(
    CLSubjectValidator& toolValidator) {
    m_ids.source = ParamId(L"Source_Image");
    m_ids.channels = ParamId(L"Channels");
    GetParamValidator().AddImageRule(m_ids.source, true, 0, m_ids.maxIntensity, false, 0,
                                     m_ids.viewerImageDescription);
    // Just the address is passed on, so the derived tool must keep its validator alive for as long
    // as it is set here.
    GetParamValidator().SetSubValidator(&toolValidator);
    return m_ids.source != 0 && m_ids.channels != 0;
}

bool CApp_Application_ImageTool_ChannelPointOperation::CreateChannelForms(
    const SHelpKeys& keys, CApp_TransferFunctionViewer* viewer,
    std::unique_ptr<CApp_AutoFormViewScrollContainer> container,
    std::unique_ptr<CApp_PreView_ChannelPointOperation> adjusted) {
    // One enabling id serves the curve frame, the check box and the channel forms, so they lock
    // and unlock together.
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;

    auto* curveFrame = new CApp_FormViewPosition(false, false, &GetHelpTipMap());
    curveFrame->SetInitInfo({enabled, CString(), keys.curves});
    bool created = AddForm(curveFrame);
    m_curves = viewer;
    viewer->SetParameterIds(m_ids.channels);
    GetOwnChangeManager().AddObserver(viewer);
    curveFrame->AttachChild(viewer);
    viewer->Start();

    auto* allChannels = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo check;
    check.valueId = m_ids.setAllChannels;
    check.enableId = enabled;
    check.checkBoxHelpKey = keys.allChannels;
    allChannels->SetInitInfo(check);
    created = AddForm(allChannels) && created;

    auto* channelFrame = new CApp_FormViewPosition(true, false, &GetHelpTipMap());
    channelFrame->SetInitInfo({enabled, CString(), keys.channelEdit});
    created = AddForm(channelFrame) && created;
    // Ownership moves into the member before the raw pointer is registered as an observer; the
    // parameter is empty from here on.
    m_channelForms = std::move(container);
    m_channelForms->Connect(m_ids.channels, enabled);
    GetOwnChangeManager().AddObserver(m_channelForms.get());
    QWidget* scroll =
        m_channelForms->Create(channelFrame->ItemWindow(), channelFrame->GetChildRect(), kContainerId);
    channelFrame->AttachChild(scroll);
    created = scroll != nullptr && created;

    AddResetApplyForm();
    // The preview is created first and the earlier result tested after it, so a failed form does
    // not keep the preview from being built.
    return CreateAdjustedPreview(std::move(adjusted), m_ids.viewerImageDescription, m_ids.channels) &&
           created;
}
