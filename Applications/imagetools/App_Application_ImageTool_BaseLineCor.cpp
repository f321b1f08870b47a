/*
 * Offers the baseline tool by its class name, binds its parameters and builds its forms. Control
 * starts with the constructor, which creates the tool's own parameters and keeps their ids;
 * SetupToolParameters hands those ids to the validator, and CreateApplicationForms hands them to
 * the forms. The validator's Check turns the source image and the chosen method into one threshold
 * entry per channel in "Channels". The histogram viewer is created with the id of that same list,
 * so list and viewer share one parameter instead of calling each other.
 */
#include "Applications/imagetools/App_Application_ImageTool_BaseLineCor.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_BaseLine_Correction.h"
#include "Applications/imagetools/App_Application_ImageTool_Threshold.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/framework/ChannelStatistics.h"
#include "imagetools/framework/ImageToolCorrections.h"
#include "imagetools/framework/ImageToolThreshold.h"

namespace {

// The lambda runs during static initialisation, so the class name is registered without a call
// from elsewhere; the constant exists to carry that call.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_BaseLineCor", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_BaseLineCor::SAppDescription>(treeId);
        });
    return true;
}();

// The level a method subtracts from a channel; another method keeps the previous channel's level.
uint32_t LevelOf(const SChannelStatistics& channel, int32_t method, uint32_t previous) {
    switch (method) {
    case CImageTool_BaseLineCor::kMinimum:
        return channel.minimum;
    case CImageTool_BaseLineCor::kBackgroundMean:
        return channel.backgroundMean;
    case CImageTool_BaseLineCor::kThreshold:
        return channel.threshold;
    // The caller starts with full scale as the previous level, so an unlisted method gives full
    // scale for all channels: with 8 bits the level stays 255 and the fraction becomes 1.0.
    default:
        return previous;
    }
}

} // namespace

void CITBaseLineCorValidator::Configure(const SIds& ids) {
    m_ids = ids;
    CountChange();
}

// Recomputes the list when the image name, the channel count or the method differs from the last
// completed run. The early returns leave both the list and the remembered values untouched, so a
// later check tries again.
void CITBaseLineCorValidator::Check() {
    CLSubject* subject = GetSubject();
    CString name;
    CLSubject list(true);
    int32_t method = 0;
    if (!m_ids.source || !subject || !subject->GetValue(m_ids.source, name) ||
        !subject->GetValue(m_ids.channels, list) || !subject->GetValue(m_ids.operationType, method))
        return;
    // Without a channel count the method leaves before image is dereferenced further down.
    CNDMultiDimImage* image = ITChannelLists::FindSourceImage(name);
    const std::optional<uint32_t> channels = ITChannelLists::ChannelCount(image);
    if (!channels ||
        (name == m_imageName && int(*channels) == list.GetParamCount() && method == m_operationType))
        return;
    std::vector<SChannelStatistics> statistics;
    const int32_t bits = image->GetDescription()->GetBitsPerSample();
    if (bits < 1 || bits > 16 || !ComputeChannelStatistics(image, statistics))
        return;
    // The largest sample value for the depth: 255 for 8 bits, 4095 for 12, 65535 for 16. The
    // bounds test above keeps the shift within 32 bits and the divisor at 1 or more.
    const double fullScale = double((uint32_t{1} << bits) - 1);
    // Starting from an empty list drops the entries of an earlier image that had more channels.
    list = CLSubject(true);
    uint32_t level = uint32_t(fullScale);
    for (uint32_t channel = 0; channel < *channels; ++channel) {
        list.AddParamTyped(ITChannelLists::EntryName(int32_t(channel)),
                           CImageTool_Threshold::GetChannelTemplate());
        // Should there be fewer statistics than channels, the remaining entries are still added
        // and repeat the last level found, so the entry count matches the channel count compared
        // above.
        if (channel < statistics.size())
            level = LevelOf(statistics[channel], method, level);
        // A level of 51 in an 8-bit image is stored as 51 / 255 = 0.2.
        CImageTool_Threshold::SetChannelDomain(list, int32_t(channel), double(level) / fullScale, 1.0);
    }
    // Name and method are remembered before the list is written, so a check set off by that write
    // would find all three values current and return.
    m_imageName = name;
    m_operationType = method;
    subject->SetValue(m_ids.channels, list);
}

CApp_Application* CApp_Application_ImageTool_BaseLineCor::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_BaseLineCor(*this);
}

CApp_Application_ImageTool_BaseLineCor::CApp_Application_ImageTool_BaseLineCor(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    CLSubject& subject = GetOwnSubject();
    m_dummyNumberId = subject.AddParamTyped(L"DummyNumber", int32_t{0});
    m_channelNumberId = subject.AddParamTyped(L"ChannelNumber", int32_t{1});
    m_channelsId = subject.AddParamTyped(L"Channels", CLSubject(true));
    m_isLogId = subject.AddParamTyped(L"IsLog", false);
}

bool CApp_Application_ImageTool_BaseLineCor::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    // These steps run even if the source id is 0; the validator then returns at once, and the
    // failure is reported by the result at the end.
    GetParamValidator().AddImageRule(source, true);
    GetParamValidator().AddPositionRule(NDKind::Channel, m_dummyNumberId, source, false, m_channelNumberId, 0,
                                        1, false);
    m_toolValidator.Configure({source, m_channelsId, ParamId(L"OperationTyp")});
    // The validator is a member and is passed by address, so it has to live as long as the
    // parameter validator may call it.
    GetParamValidator().SetSubValidator(&m_toolValidator);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_BaseLineCor::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* histogram = new CApp_FormView_ImageTool_Threshold_Position(&GetHelpTipMap());
    histogram->SetInitInfo({enabled, m_isLogId, CString(), L"__ThresholdHistogramFunc"});
    bool created = AddForm(histogram);
    // The pointer behind GetHistogramViewer stays null until this point.
    m_histograms =
        histogram->CreateViewer(GetOwnChangeManager(), ParamId(L"Source_Image"), m_channelsId, enabled);

    auto* method = new CApp_FormView_ImageTool_BaseLine_Correction(&GetHelpTipMap());
    method->ObserveParameters(ParamId(L"OperationTyp"), enabled);
    // The call stands left of && so that the form is added even after an earlier one failed; the
    // other order would skip it.
    created = AddToolForm(method) && created;

    auto* dynamics = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo info;
    info.valueId = ParamId(L"DoRescale");
    info.enableId = enabled;
    info.groupText = L"Dynamics";
    info.checkBoxHelpKey = L"__BaseLineCorrectDynamics";
    dynamics->SetInitInfo(info);
    created = AddForm(dynamics) && created;

    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
