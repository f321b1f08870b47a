/*
 * Parses a tree id once into a small setup record of operation, mask shape and mask size, and
 * builds the tool from it. The description keeps the record and hands copies to the thumbnail
 * creator and to the application. The application writes it as the tool's default values, which
 * the forms then edit. The position rules and the size forms share parameter ids for the limits
 * and the axis flags, so the constructor has to add those parameters before rules and forms are
 * set up.
 */
#include "Applications/imagetools/App_Application_ImageTool_Morphologie.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/imagetool_forms/VariantToolFormTemplates.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "Applications/imagetools/ITSliderEdits.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/processing/PreviewTools.h"

namespace T = VariantToolFormTemplates;

namespace {

// These numbers are written to MaskTyp and passed to the tool, and they match the order of the
// radio buttons in the mask form, so the two places must change together.
constexpr int32_t kCube = 0, kCross = 1, kSphere = 2;
// SetupOf derives the leaf numbers from the length of this list: a sixth size would make leaf 6 a
// sphere instead of a cross.
constexpr int32_t kLeafSizes[] = {2, 4, 6, 8, 10};
constexpr int32_t kPlainLeafSize = 7;

// The lambda runs while statics are initialised, so the maker is registered without a call from
// elsewhere; the bool only gives it something to initialise.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Morphologie",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            using Description = CApp_Application_ImageTool_Morphologie::SAppDescription;
            const std::optional<SMorphologySetup> setup = Description::SetupOf(treeId);
            // An id that names no morphology leaf yields null here, so no description is made with
            // the struct's default setup.
            if (!setup)
                return nullptr;
            return std::make_unique<Description>(*setup, treeId);
        });
    return true;
}();

} // namespace

// Mask form.

CApp_FormView_ImageTool_Morph_Mask::CApp_FormView_ImageTool_Morph_Mask(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kMorphMask, helpTipMap) {
    m_maskTypeId = AddOwnParam(L"MaskTyp", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

// The ids arrive in the order in which the constructor adds its own parameters: mask type first,
// then the enabling flag.
void CApp_FormView_ImageTool_Morph_Mask::ObserveParameters(uint32_t maskTypeId, uint32_t enabledId) {
    AddObservedIDs({maskTypeId, enabledId});
}

void CApp_FormView_ImageTool_Morph_Mask::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    CreateGroup();
    SetControlValue(T::kMaskCube, L"__MorphologyMaskTypCube");
    SetControlValue(T::kMaskCross, L"__MorphologyMaskTypCross");
    SetControlValue(T::kMaskSphere, L"__MorphologyMaskTypSphere");
    // The position in the list, counted from 0, is the value stored: cube 0, cross 1, sphere 2.
    // Reordering the buttons would change the meaning of MaskTyp.
    BindRadioButtons<int32_t>(m_maskTypeId, {T::kMaskCube, T::kMaskCross, T::kMaskSphere}, 0);
    Exchanger().AddToElementGroup(GetGroup(), T::kMaskGroup);
}

// Thumbnail.

CNDILToolCPMorphology::SParameters CPreviewImageCreating_Morphologie::ToolParameters() const {
    CNDILToolCPMorphology::SParameters parameters;
    parameters.maskSizeX = parameters.maskSizeY = m_setup.maskSize;
    parameters.maskSizeZ = 1;
    // Integer division: size 7 gives centre 3, the exact middle, while size 4 gives centre 2, with
    // two elements before it and one after.
    parameters.centreX = parameters.centreY = m_setup.maskSize / 2;
    parameters.centreZ = 0;
    parameters.maskType = m_setup.maskType;
    parameters.operation = m_setup.operation;
    parameters.iterations = 1;
    return parameters;
}

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_Morphologie::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    // The source pointer is tested first because the other two conditions use it. Without a
    // reduced image or without channels there is nothing to process, and null means no thumbnail.
    if (!source || !source->GetReduced() || !ITChannelLists::ChannelCount(source->GetSource()))
        return nullptr;
    CNDILToolCPMorphology tool;
    tool.SetParameters(ToolParameters());
    std::unique_ptr<CNDMultiDimImage> processed = RunPreviewTool(tool);
    if (!processed)
        return nullptr;
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    // The overlay gets a plain pointer while the local unique_ptr keeps ownership, so the
    // processed image has to stay alive until GetPreviewImage has returned.
    overlay.AddImage(processed.get());
    return overlay.GetPreviewImage();
}

// Description.

std::optional<SMorphologySetup> CApp_Application_ImageTool_Morphologie::SAppDescription::SetupOf(
    const CString& treeId) {
    // The index in this list becomes the operation number given to the tool, so the names must
    // keep the order of the tool's operations.
    static const wchar_t* const kOperations[] = {L"__Erosion", L"__Dilation",  L"__Open",  L"__Close",
                                                 L"__TopHat",  L"__BottomHat", L"__Median"};
    // Order of the leaf groups, not of the mask numbers: the first five leaves are spheres
    // although a sphere has the number 2.
    static constexpr int32_t kKinds[] = {kSphere, kCross, kCube};
    constexpr int32_t kLeaves = int32_t(std::size(kKinds) * std::size(kLeafSizes));
    for (int32_t operation = 0; operation < int32_t(std::size(kOperations)); ++operation) {
        const CString name = kOperations[operation];
        if (treeId == name)
            return SMorphologySetup{operation, kSphere, kPlainLeafSize};
        for (int32_t leaf = 0; leaf < kLeaves; ++leaf) {
            // The whole id is built and compared instead of parsed, so "__Open0", "__Open07" and
            // "__Open16" match nothing. "__Open7" is operation 2 with leaf index 6: 6 / 5 = 1
            // picks the cross, 6 % 5 = 1 picks size 4.
            CString leafId;
            leafId.Format(L"%s%d", name.GetString(), leaf + 1);
            if (treeId == leafId)
                return SMorphologySetup{operation, kKinds[leaf / std::size(kLeafSizes)],
                                        kLeafSizes[leaf % std::size(kLeafSizes)]};
        }
    }
    return std::nullopt;
}

CApp_Application* CApp_Application_ImageTool_Morphologie::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Morphologie(*this);
}

CPreviewImageCreating* CApp_Application_ImageTool_Morphologie::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_Morphologie(m_setup);
}

// Application.

CApp_Application_ImageTool_Morphologie::CApp_Application_ImageTool_Morphologie(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_setup(description.GetSetup()) {
    // The ids are kept because each limit and flag is used twice: a position rule receives them in
    // SetupToolParameters, and the size form of the same axis takes them as upper limit and
    // enabling flag.
    CLSubject& subject = GetOwnSubject();
    m_ids.maxX = subject.AddParamTyped(L"MorphMaxX", int32_t{512});
    m_ids.maxY = subject.AddParamTyped(L"MorphMaxY", int32_t{512});
    m_ids.maxZ = subject.AddParamTyped(L"MorphMaxZ", int32_t{100});
    m_ids.xExists = subject.AddParamTyped(L"MorphXExist", false);
    m_ids.yExists = subject.AddParamTyped(L"MorphYExist", false);
    m_ids.zExists = subject.AddParamTyped(L"MorphZExist", false);
}

bool CApp_Application_ImageTool_Morphologie::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    BindSourceImage(source);
    CITParamValidator& validator = GetParamValidator();
    validator.AddImageRule(source, true);
    // A mask size counts from 1 up to the image's extent along its axis; an axis needs two elements.
    constexpr int32_t kMinimumCount = 2;
    validator.AddPositionRule(NDKind::X, ParamId(L"xMaskSize"), source, false, m_ids.maxX, m_ids.xExists,
                              kMinimumCount, false);
    validator.AddPositionRule(NDKind::Y, ParamId(L"yMaskSize"), source, false, m_ids.maxY, m_ids.yExists,
                              kMinimumCount, false);
    validator.AddPositionRule(NDKind::Z, ParamId(L"zMaskSize"), source, false, m_ids.maxZ, m_ids.zExists,
                              kMinimumCount, false);
    // Success depends on the source id alone; the ids of the mask sizes are passed on unchecked.
    return source != 0;
}

bool CApp_Application_ImageTool_Morphologie::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // The base result is kept apart, so its failure does not stop these writes; among themselves
    // the first failed write skips the rest. The z size starts at 1, which keeps the default mask
    // flat whatever size the leaf suggests.
    const bool written = Write(ParamId(L"OperationTyp"), m_setup.operation) &&
                         Write(ParamId(L"xMaskSize"), m_setup.maskSize) &&
                         Write(ParamId(L"yMaskSize"), m_setup.maskSize) &&
                         Write(ParamId(L"zMaskSize"), int32_t{1}) && Write(ParamId(L"MaskTyp"), m_setup.maskType);
    return base && written;
}

bool CApp_Application_ImageTool_Morphologie::AddSizeForm(const wchar_t* valueName, double maximum,
                                                         uint32_t upperLimitId, uint32_t enableId,
                                                         const wchar_t* unit, const wchar_t* helpKey) {
    auto* form = new CApp_FormViewSliderEdit(false, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo info =
        ITSliderEdits::WholeNumbers(ParamId(valueName), {1, maximum, 1, maximum, 1}, enableId, helpKey);
    // An id of 0 is passed when no parameter supplies an upper limit, as for the repetition count;
    // then just the fixed maximum is given.
    info.upperLimitId = upperLimitId;
    info.independentSliderLimits = false;
    // A repetition count typed far beyond the range would keep the tool busy for hours.
    info.clipToBounds = true;
    // Two flags control the form: the axis flag from the caller and the general permission to
    // edit.
    info.secondEnableId = GetBaseIds().validAndEditAllowed;
    info.unitText = unit;
    form->SetInitInfo(info);
    return AddForm(form);
}

bool CApp_Application_ImageTool_Morphologie::CreateApplicationForms() {
    auto* mask = new CApp_FormView_ImageTool_Morph_Mask(&GetHelpTipMap());
    mask->ObserveParameters(ParamId(L"MaskTyp"), GetBaseIds().validAndEditAllowed);
    bool created = AddToolForm(mask);
    constexpr double kLargestMask = 51, kMostRepetitions = 30;
    // The call stands before "&& created" so that each form is still added after an earlier one
    // failed; the other way round, short-circuiting would skip it.
    created = AddSizeForm(L"xMaskSize", kLargestMask, m_ids.maxX, m_ids.xExists, L"Pixel",
                          L"__MorphologyXMaskSize") && created;
    created = AddSizeForm(L"yMaskSize", kLargestMask, m_ids.maxY, m_ids.yExists, L"Pixel",
                          L"__MorphologyYMaskSize") && created;
    created = AddSizeForm(L"zMaskSize", kLargestMask, m_ids.maxZ, m_ids.zExists, L"Pixel",
                          L"__MorphologyZMaskSize") && created;
    // Repetitions have no axis of their own, so this form takes the flag of the x axis for
    // enabling and no image extent as limit.
    created = AddSizeForm(L"Count", kMostRepetitions, 0, m_ids.xExists, L"Times", L"__MorphologyProcessCount") &&
              created;
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
