/*
 * Offers the choice of a sub-volume as one parameter group, "Dimensions", which a validator fills
 * and a scrolling form displays. When the source image changes, the validator's Check builds a
 * fresh entry per dimension from one of two prototypes and writes the group back; the form
 * container is connected to the same parameter id and listens on the application's change manager.
 * SetupToolParameters has to hand over the ids first, since Check does nothing without a source
 * id.
 */
#include "Applications/imagetools/App_Application_ImageTool_Separation.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/ImageToolSeparation.h"

namespace {

constexpr UINT kContainerId = 10;

// Unlike a maker that matches leaves, this one takes whatever tree identifier it is given and
// never returns null.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Separation",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            return std::make_unique<CApp_Application_ImageTool_Separation::SAppDescription>(treeId);
        });
    return true;
}();

// The fields that describe a dimension rather than select from it. Channel entries start from this
// group alone; the other dimensions have it merged into their template.
CLSubject DescriptionPrototype() {
    CLSubject description(true);
    description.AddParamTyped(L"NumberOfElements", int32_t{0});
    description.AddParamTyped(L"DimName", CString());
    description.AddParamTyped(L"PhysElementLength", CQuantity());
    description.AddParamTyped(L"PhysOrigin", CQuantity());
    return description;
}

} // namespace

// Validator.

CITSeparationValidator::CITSeparationValidator()
    : m_dimensionPrototype(CImageTool_Separation::GetDimensionTemplate()),
      m_descriptionPrototype(DescriptionPrototype()) {
    // Merging the descriptive fields into the template lets BuildEntries set "NumberOfElements"
    // and its companions by name on a copy of it. The ids are collected because the call asks for
    // them and are not needed afterwards.
    std::vector<uint32_t> ids;
    m_dimensionPrototype.AddAllParams(m_descriptionPrototype, ids);
}

void CITSeparationValidator::SetParamIds(uint32_t sourceId, uint32_t dimensionsId) {
    m_sourceId = sourceId;
    m_dimensionsId = dimensionsId;
    // Forgetting the name makes the next Check with a valid image rebuild the entries instead of
    // keeping those made under other ids.
    m_imageName.Empty();
}

void CITSeparationValidator::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || m_sourceId == 0)
        return;
    CString name;
    CLSubject dimensions(true);
    if (!subject->GetValue(m_sourceId, name) || !subject->GetValue(m_dimensionsId, dimensions))
        return;
    const CImageAnalyser image(ITChannelLists::FindSourceImage(name));
    if (!image.IsImageValid()) {
        // The name is dropped together with the entries, so an image that comes back under the
        // same name starts again with full ranges; earlier choices are gone.
        m_imageName.Empty();
        subject->SetValue(m_dimensionsId, CLSubject(true));
        return;
    }
    // The same image keeps the operator's choices.
    if (name == m_imageName && image.GetDimensionCount() == dimensions.GetParamCount())
        return;
    m_imageName = name;
    subject->SetValue(m_dimensionsId, BuildEntries(image));
}

CLSubject CITSeparationValidator::BuildEntries(const CImageAnalyser& image) const {
    CLSubject entries(true);
    for (int32_t index = image.GetDimensionCount() - 1; index >= 0; --index) {
        uint32_t kind = 0;
        if (!image.GetDimensionDOF(index, kind))
            continue;
        const CNDDimensionSingle dimension = image.GetDimension(kind);
        const auto count = int32_t(dimension.GetSize());
        const CString code = GetDOFCodeText(kind);
        if (kind == NDKind::Channel) {
            CLSubject entry = m_descriptionPrototype;
            entry.SetValueByName(L"NumberOfElements", count);
            entry.SetValueByName(L"DimName", code);
            // One flag per channel, all selected at first: three channels give three flags next to
            // the descriptive fields. The physical length and origin stay at the prototype's
            // defaults.
            for (int32_t channel = 0; channel < count; ++channel)
                entry.AddParamTyped(FormatChannelIndex(channel), true);
            entries.AddParamTyped(code, entry);
            continue;
        }
        // A single element spans the whole length.
        const CQuantity length = dimension.GetLength();
        CLSubject entry = m_dimensionPrototype;
        entry.SetValueByName(L"NumberOfElements", count);
        entry.SetValueByName(L"DimName", code);
        // The length runs from the first element to the last, so it holds one gap fewer than
        // elements: 5 elements over a length of 8 are 2 apart. The test also avoids dividing by
        // zero for a single element.
        entry.SetValueByName(L"PhysElementLength", count > 1 ? length.Divide(double(count - 1)) : length);
        entry.SetValueByName(L"PhysOrigin", dimension.GetOrigin());
        // Positions count from 1, so the default selects the whole dimension: 12 slices give start
        // 1, end 12, step 1.
        entry.SetValueByName(L"Start", int32_t{1});
        entry.SetValueByName(L"End", count);
        entry.SetValueByName(L"Step", int32_t{1});
        entries.AddParamTyped(code, entry);
    }
    return entries;
}

// Application.

CApp_Application* CApp_Application_ImageTool_Separation::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Separation(*this);
}

CApp_Application_ImageTool_Separation::CApp_Application_ImageTool_Separation(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    GetOwnSubject().AddParamTyped(L"MaxIntensity", int32_t{0});
    GetParamValidator().SetSubValidator(&m_toolValidator);
}

CApp_Application_ImageTool_Separation::~CApp_Application_ImageTool_Separation() {
    // The validator is a member and is destroyed before the base class part, so its pointer is
    // withdrawn first.
    GetParamValidator().SetSubValidator(nullptr);
}

bool CApp_Application_ImageTool_Separation::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true, 0, ParamId(L"MaxIntensity"));
    // Done before the source is bound, because Check returns at once while the source id is 0.
    m_toolValidator.SetParamIds(source, ParamId(L"Dimensions"));
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_Separation::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* frame = new CApp_FormViewPosition(AppFormTemplates::kPosition, &GetHelpTipMap());
    frame->SetInitInfo({enabled, L"Dimension Selection", L"__Separate"});
    bool created = AddForm(frame);
    m_dimensionForms = std::make_unique<CApp_AutoFormViewScrollContainer_Separation>(&GetHelpTipMap());
    m_dimensionForms->Connect(ParamId(L"Dimensions"), enabled);
    GetOwnChangeManager().AddObserver(m_dimensionForms.get());
    // The container is placed in the frame's window and child rectangle, which is why the frame is
    // added first. If no widget results, the remaining forms are still added and the method
    // returns false.
    QWidget* scroll = m_dimensionForms->Create(frame->ItemWindow(), frame->GetChildRect(), kContainerId);
    if (scroll) {
        frame->AttachChild(scroll);
        scroll->show();
    }
    created = scroll && created;
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
