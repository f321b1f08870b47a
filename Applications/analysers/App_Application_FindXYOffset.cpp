/*
 * Adds the channel-offset parts to the simple graph analyser: its own parameters, a validator that
 * works on them, a form, a suggested measuring point and the offset lines of the report. The parts
 * meet in the application's own subject, where values are read and written by parameter name. The
 * constructor adds the parameters first, because the validator is built from their ids.
 */
#include "Applications/analysers/App_Application_FindXYOffset.h"

#include "Applications/analysers/App_FormView_FindXYOffset.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/CenterOfArea.h"
#include "imagetools/framework/core/ImageAnalyser.h"

namespace {

constexpr UINT kFormId = 2000;

// Runs during static initialisation, so the class name can be turned into a description before any
// application object exists. The second string handed to the maker is not used.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        CApp_Application_FindXYOffset::kClassName, [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_FindXYOffset::SAppDescription>(treeId);
        });
    return true;
}();

KetraVessamo::CVeskString Vesk(const CString& text) {
    return KetraVessamo::CVeskString::FromWide(text.GetString());
}

KetraVessamo::CXML_DOMNode AppendScanInfo(KetraVessamo::CXML_DOMNode& parent, const CString& name,
                                          const CString& value) {
    KetraVessamo::CXML_DOMNode info =
        parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ScanInfo");
    info.SetAttribute(u"Name", Vesk(name));
    info.SetAttribute(u"Value", Vesk(value));
    return info;
}

} // namespace

CApp_Application* CApp_Application_FindXYOffset::SAppDescription::CreateApplication() const {
    return new CApp_Application_FindXYOffset(*this);
}

// The base constructor has already run, so its analyser ids are ready to be joined with the offset
// ids added here. The factors start at 0, which FillReport reads as "not set".
CApp_Application_FindXYOffset::CApp_Application_FindXYOffset(const SApplicationDescription& description)
    : CApp_Application_SimpleGraphAnalyser(description) {
    CLSubject& s = GetOwnSubject();
    CApp_Validator_FindXYOffset::SOffsetIds offsets{};
    offsets.xOffset = s.AddParamTyped(L"XOffset", 0.0);
    offsets.yOffset = s.AddParamTyped(L"YOffset", 0.0);
    offsets.factorX = s.AddParamTyped(L"OffsetFactorX", 0.0);
    offsets.unitX = s.AddParamTyped(L"OffsetUnitX", CString());
    offsets.factorY = s.AddParamTyped(L"OffsetFactorY", 0.0);
    offsets.unitY = s.AddParamTyped(L"OffsetUnitY", CString());
    offsets.channelsOn = s.AddParamTyped(L"ChannelsOnString", CString());
    m_validator = std::make_unique<CApp_Validator_FindXYOffset>(GetAnalyserIds(), offsets);
    SetValidator(m_validator.get());
}

// The validator is a member of this class and is freed before the base destructor runs, so the
// base must drop its pointer here.
CApp_Application_FindXYOffset::~CApp_Application_FindXYOffset() {
    SetValidator(nullptr);
}

// Parameters are connected before the form becomes an observer and before its window is created.
// The size is taken from the form itself, and its position starts at the origin.
QWidget* CApp_Application_FindXYOffset::CreateForm() {
    auto* form = new CApp_FormView_FindXYOffset(&GetHelpTipMap());
    form->ConnectParameters(GetOwnSubject());
    GetOwnChangeManager().AddObserver(form);
    const QSize extent = form->size();
    form->Create(RECT{0, 0, extent.width(), extent.height()}, this, kFormId);
    return form;
}

// Works on the published image, not on the active window: the description's first reference is the
// handle under which the image manager holds it. The two position parameters are written after all
// channels have been measured, so an early return leaves the point where it was.
void CApp_Application_FindXYOffset::Suggest() {
    SImageDescription description;
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    CLSubject shown(true);
    if (!images || !GetOwnSubject().GetValueByName(L"ViewerTempImageDescription", description) ||
        !GetOwnSubject().GetValueByName(L"ViewerChannels", shown))
        return;
    const CImageAnalyser image(images->GetImage(description.firstReference));
    const std::vector<uint32_t> channels = CApp_Validator_FindXYOffset::ChooseChannels(shown);
    CNDDimensionSingle first, second;
    std::pair<uint32_t, uint32_t> channelStride;
    if (!image.IsImageValid() || channels.empty() || !image.GetImage()->GetDimension(0, first) ||
        !image.GetImage()->GetDimension(1, second) ||
        !image.GetDimensionRange(NDKind::Channel, channelStride))
        return;
    const int32_t bytes = image.GetImageDescription()->GetBytesPerSample();
    double meanX = 0.0, meanY = 0.0;
    for (uint32_t channel : channels) {
        // One two-dimensional plane is cut out per channel. Its start is given in bytes: channel 1
        // with a stride of 262144 samples and 2 bytes per sample starts at 524288.
        const std::unique_ptr<CNDMultiDimImage> plane = image.CreatePlaneImage(
            int32_t(channel * channelStride.first) * bytes, first.GetDegreeOfFreedom().GetKind(),
            second.GetDegreeOfFreedom().GetKind());
        double x = 0, y = 0, z = 0;
        // One channel without a centre ends the whole suggestion, since a mean over the remaining
        // ones would be wrongly weighted.
        if (!plane || !ComputeCenterOfArea(plane.get(), x, y, z, true))
            return;
        // Each centre is divided before it is added: two channels with x at 10 and 14 give 5 + 7 =
        // 12. The list was checked for being empty above, so the divisor is not zero.
        meanX += x / double(channels.size());
        meanY += y / double(channels.size());
    }
    GetOwnSubject().SetValueByName(L"XPosition", meanX);
    GetOwnSubject().SetValueByName(L"YPosition", meanY);
    GetOwnChangeManager().Update();
}

bool CApp_Application_FindXYOffset::FillReport(KetraVessamo::CXML_DOMNode& brief) {
    KetraVessamo::CXML_DOMNode parameter =
        brief.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Parameter");
    parameter.SetAttribute(u"Brief", u"Determine XY or XZ Channel Offset Results");
    KetraVessamo::CXML_DOMNode infos =
        parameter.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ScanInfos");
    infos.SetAttribute(u"Mode", u"Parameters");
    CLSubject& s = GetOwnSubject();
    CString channels;
    s.GetValueByName(L"ChannelsOnString", channels);
    AppendScanInfo(infos, L"Source Channels", channels);
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*> axes[] = {
        {L"XDimString", L"XOffset", L"OffsetFactorX", L"OffsetUnitX"},
        {L"YDimString", L"YOffset", L"OffsetFactorY", L"OffsetUnitY"}};
    // Both axes take the same path through the loop, so a further axis needs just another row of
    // names. A value that cannot be read keeps the default set here.
    for (const auto& [codeName, offsetName, factorName, unitName] : axes) {
        CString code;
        double offset = 0.0;
        CApp_Validator_FindXYOffset::SAxisDisplay display;
        s.GetValueByName(codeName, code);
        s.GetValueByName(offsetName, offset);
        s.GetValueByName(factorName, display.factor);
        s.GetValueByName(unitName, display.unit);
        // A factor of 0 would print every offset as zero, so the plain value is shown instead.
        if (display.factor == 0)
            display.factor = 1.0;
        AppendScanInfo(infos, code + L" - Offset", CApp_Validator_FindXYOffset::OffsetText(offset, display));
    }
    // The base adds its part last, which puts the offsets ahead of it in the report.
    return CApp_Application_SimpleGraphAnalyser::FillReport(brief);
}
