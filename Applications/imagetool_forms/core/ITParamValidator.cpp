/*
 * Brings the parameters of an image tool into a consistent state and reports whether the tool can
 * run. Setup calls add rules for images, positions and directions, each tied to parameter ids,
 * where an optional id of 0 switches its part off. Check then applies them in a fixed order: image
 * names are settled first, because the position and direction rules look up their image by those
 * names. The combined result goes to the flag parameters, and a sub-validator runs last. Chosen
 * image names are kept in static storage shared by all validators, so a new one can start from the
 * last choice.
 */
#include "Applications/imagetool_forms/core/ITParamValidator.h"

#include "Applications/core/ImageDescription.h"
#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "platform/UiHooks.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// The data type that CheckImage demands of an image when its rule has needRaw set.
constexpr int32_t kRawSamples = 10;

// The image name of the active image viewer, empty without one.
CString ActiveViewerImageName() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr;
    if (!viewer || !viewer->GetImage())
        return {};
    return CSpezExperimentsAnalyser::MakeImagePath(dynamic_cast<CModelExperiment*>(viewer->GetDocument()),
                                                   viewer->GetImage());
}

// An empty name gives an analyser over a null image, so callers always get an object and ask it
// whether the image is valid.
CImageAnalyser AnalyserOf(const CString& name) {
    return CImageAnalyser(name.IsEmpty() ? nullptr : CExchangeComboBoxImageNameList::FindImage(name));
}

// A dimension as the scan modes name it: its letter, λ for the wavelength.
CString AxisLetter(uint32_t kind) {
    return kind == NDKind::Lambda ? CString(L"\u03bb") : CNDDegreeOfFreedom(kind).GetCode();
}

// What a tool that needs the kinds of dimension (a z stack: x, y and z) says of an image without one of
// them, empty for an image with all of them.
CString DimensionRefusal(const CImageAnalyser& analyser, const CString& what,
                         const std::vector<uint32_t>& kinds) {
    // With x, y and z needed and z absent, needed becomes "x, y and z" and missing becomes "z". An
    // empty list of kinds leaves missing empty, so a rule without needed dimensions refuses
    // nothing here.
    CString needed, missing;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const CString code = AxisLetter(kinds[k]);
        needed += (k == 0 ? L"" : k + 1 == kinds.size() ? L" and " : L", ") + code;
        if (analyser.GetDimensionIndex(kinds[k]) < 0)
            missing += (missing.IsEmpty() ? L"" : L", ") + code;
    }
    if (missing.IsEmpty())
        return {};
    return L"the tool needs " + what + L" (" + needed + L"), the image has no " + missing;
}

} // namespace

CITParamValidator::CITParamValidator() = default;

CITParamValidator::~CITParamValidator() {
    // Releases the handles that AddImageRule registered. The image is detached before its entry is
    // removed, and rules that got no handle are passed over.
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    for (const SImageRule& rule : m_imageRules)
        if (manager && rule.handle != CApp_ImageManager::kNoHandle) {
            manager->SetImage(rule.handle, nullptr);
            manager->RemoveImage(rule.handle);
        }
}

// One slot per rule position, so the first image rule of any tool shares its last image with the
// first rule of every other tool.
std::array<CString, CITParamValidator::kRememberedImages>& CITParamValidator::RememberedImages() {
    static std::array<CString, kRememberedImages> names;
    return names;
}

// Keyed by parameter name instead of position, for rules marked by KeepOwnChoice. Map entries stay
// in place when others are added, so CheckImage can hold a pointer to one.
std::map<CString, CString>& CITParamValidator::OwnChoices() {
    static std::map<CString, CString> names;
    return names;
}

// Brings an angle into -180 to 180, both ends included. 725 first loses two full turns and gives
// 5; 270 is below a full turn and gives -90; -540 becomes -180 and stays there.
double CITParamValidator::NormalizeAngle(double degrees) {
    double value = degrees;
    if (std::fabs(value) >= 360.0) {
        const double magnitude = std::fabs(value) - 360.0 * std::trunc(std::fabs(value) / 360.0);
        value = value < 0 ? -magnitude : magnitude;
    }
    if (value > 180.0)
        value -= 360.0;
    if (value < -180.0)
        value += 360.0;
    return value;
}

// Any id may be 0, and PublishFlags then leaves that flag out.
void CITParamValidator::SetFlagIds(uint32_t validId, uint32_t editAllowedId, uint32_t validAndEditAllowedId) {
    m_validId = validId;
    m_editAllowedId = editAllowedId;
    m_validAndEditAllowedId = validAndEditAllowedId;
}

void CITParamValidator::AddImageRule(uint32_t imageId, bool needRaw, uint32_t viewerRequestId,
                                     uint32_t largestValueId, bool needXYZ, uint32_t bitsId,
                                     uint32_t descriptionId) {
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    // The handle belongs to this validator until its destructor gives it back. Without a manager
    // the rule still works, but with kNoHandle.
    const int32_t handle =
        manager ? manager->RegisterImage(L"SImageDescription") : CApp_ImageManager::kNoHandle;
    // The values are positional and must follow the member order of SImageRule.
    m_imageRules.push_back({imageId,
                            viewerRequestId,
                            largestValueId,
                            bitsId,
                            descriptionId,
                            handle,
                            needRaw,
                            true,
                            false,
                            {},
                            {},
                            {}});
    // Has to come after the rule is stored, since NeedDimensions searches the stored rules.
    if (needXYZ)
        NeedDimensions(imageId, L"a z stack", {NDKind::X, NDKind::Y, NDKind::Z});
}

// Applies to rules already added for this image and replaces what an earlier call set; for an
// unknown id it does nothing.
void CITParamValidator::NeedDimensions(uint32_t imageId, const CString& what, std::vector<uint32_t> kinds) {
    for (SImageRule& rule : m_imageRules)
        if (rule.imageId == imageId) {
            rule.neededWhat = what;
            rule.neededKinds = kinds;
        }
}

// Changes two things in CheckImage: the name is remembered under the parameter's own name, and a
// name that is not listed becomes empty instead of the first listed image. The rule must exist
// already.
void CITParamValidator::KeepOwnChoice(uint32_t imageId) {
    for (SImageRule& rule : m_imageRules)
        if (rule.imageId == imageId)
            rule.ownChoice = true;
}

void CITParamValidator::AddPositionRule(uint32_t kind, uint32_t positionId, uint32_t imageId, bool zeroBased,
                                        uint32_t upperLimitId, uint32_t dimensionValidId,
                                        int32_t minimumCount, bool required) {
    m_positionRules.push_back(
        {kind, positionId, imageId, zeroBased, upperLimitId, dimensionValidId, minimumCount, required});
}

// Dimensions before firstDimension are not candidates: 2 skips the first two, and a negative value
// counts as 0.
void CITParamValidator::AddDirectionRule(uint32_t directionId, uint32_t imageId, int32_t firstDimension) {
    m_directionRules.push_back({directionId, imageId, firstDimension});
}

// The subject may not be set yet at this point; Check attaches the validator again if it still has
// none.
void CITParamValidator::SetSubValidator(CLSubjectValidator* validator) {
    m_subValidator = validator;
    if (validator)
        validator->Attach(GetSubject());
    CountChange();
}

// One entry per image rule in the order they were added, kNoHandle included, so positions match
// those of GetImageIds.
void CITParamValidator::GetImageHandles(std::vector<int32_t>& handles) const {
    handles.clear();
    for (const SImageRule& rule : m_imageRules)
        handles.push_back(rule.handle);
}

// Holds the outcome of the last Check. It covers missing dimensions only, so an image turned down
// for its data type, or not found at all, leaves it empty.
CString CITParamValidator::GetRefusal(uint32_t imageId) const {
    for (const SImageRule& rule : m_imageRules)
        if (rule.imageId == imageId)
            return rule.refusal;
    return {};
}

std::vector<uint32_t> CITParamValidator::GetImageIds() const {
    std::vector<uint32_t> ids;
    for (const SImageRule& rule : m_imageRules)
        ids.push_back(rule.imageId);
    return ids;
}

void CITParamValidator::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    bool ok = true;
    EITBitConverterOptionTyp option{};
    // Any other converter option falls back to 8 bit; an option that cannot be read is left alone.
    if (m_optionId && subject->GetValue(m_optionId, option) && option != eITC__8_Bit && option != eITC_12_Bit)
        subject->SetValue(m_optionId, eITC__8_Bit);

    if (!m_imageRules.empty()) {
        std::vector<CString> names;
        // Listed once, so that all image rules of this pass judge against the same names.
        CSpezExperimentsAnalyser().ListImagePaths(names, true);
        // The call stands before "&& ok" so that every rule is still applied after one has failed;
        // the position loop does the same.
        for (size_t k = 0; k < m_imageRules.size(); ++k)
            ok = CheckImage(*subject, m_imageRules[k], k, names) && ok;
    }
    for (uint32_t id : m_angleIds) {
        double angle = 0;
        if (subject->GetValue(id, angle))
            subject->SetValue(id, NormalizeAngle(angle));
    }
    for (const SPositionRule& rule : m_positionRules)
        ok = CheckPosition(*subject, rule) && ok;
    for (const SDirectionRule& rule : m_directionRules)
        CheckDirection(*subject, rule);
    // The flags are written before the sub-validator runs, so it can read them, but its own result
    // does not enter them.
    PublishFlags(*subject, ok);
    if (CLSubjectValidator::IsValid(m_subValidator)) {
        if (!m_subValidator->GetSubject())
            m_subValidator->Attach(subject);
        m_subValidator->Validate();
    }
}

bool CITParamValidator::CheckImage(CLSubject& subject, SImageRule& rule, size_t index,
                                   const std::vector<CString>& names) {
    const CString paramName = subject.GetParamName(rule.imageId);
    // Rules beyond the remembered slots get null and start without a default.
    CString* remembered = rule.ownChoice              ? &OwnChoices()[paramName]
                          : index < kRememberedImages ? &RememberedImages()[index]
                                                      : nullptr;
    CString name;
    // Only the first pass of a rule fills in the remembered name, and only where the parameter is
    // empty, so a name that is already set wins.
    if (rule.needsDefault && remembered && subject.GetValue(rule.imageId, name) && name.IsEmpty())
        subject.SetValue(rule.imageId, *remembered);
    rule.needsDefault = false;

    bool request = false;
    if (rule.viewerRequestId && subject.GetValue(rule.viewerRequestId, request)) {
        // The request is cleared before it is served, so one click is handled once and not again
        // at the next validation.
        subject.SetValue(rule.viewerRequestId, false);
        const CString active = request ? ActiveViewerImageName() : CString();
        if (!active.IsEmpty())
            subject.SetValue(rule.imageId, active);
        else if (request)
            // Told once the validation has ended, so that the box's own event loop does not run inside it.
            QTimer::singleShot(0, [] {
                // The lambda captures nothing, so it can run even if this validator is gone by
                // then.
                platform::ShowMessageBox(L"The image window in front shows no image: click the image to use "
                                         L"in the experiment tree, then Use Selected Image again.",
                                         L"Quorvel", MB_OK | MB_ICONINFORMATION);
            });
    }

    // Read again because the default or the viewer request may have replaced the name. With A and
    // B listed, an unlisted C becomes A, or empty for a rule that keeps its own choice.
    name = CString();
    subject.GetValue(rule.imageId, name);
    if (names.empty())
        name = CString();
    else if (std::find(names.begin(), names.end(), name) == names.end())
        name = rule.ownChoice ? CString() : names.front();
    subject.SetValue(rule.imageId, name);
    // An empty result is remembered too and replaces the earlier name.
    if (remembered)
        *remembered = name;

    const CImageAnalyser analyser = AnalyserOf(name);
    bool valid = analyser.IsImageValid();
    rule.refusal = valid ? DimensionRefusal(analyser, rule.neededWhat, rule.neededKinds) : CString();
    valid = valid && rule.refusal.IsEmpty();
    // Asks the analyser and not valid, so the bit depth is published even for an image refused for
    // its dimensions. 12 bits give a largest value of 4095; without a description both values are
    // 0.
    if (analyser.IsImageValid()) {
        const CNDImageDescription* description = analyser.GetImageDescription();
        const int32_t bits = description ? description->GetBitsPerSample() : 0;
        if (rule.largestValueId)
            subject.SetValue(rule.largestValueId, static_cast<int32_t>((int64_t{1} << bits) - 1));
        if (rule.bitsId)
            subject.SetValue(rule.bitsId, bits);
    }
    int32_t type = 0;
    if (valid && rule.needRaw)
        valid = analyser.GetDataType(type) && type == kRawSamples;

    // An unsuitable image is published with handle 0, and the manager's entry is set to null so
    // that it does not go on offering the image of an earlier pass.
    if (rule.descriptionId) {
        subject.SetValue(rule.descriptionId, SImageDescription{name, valid ? rule.handle : 0, 0});
        if (CApp_ImageManager* manager = CApp_ImageManager::GetInstance())
            manager->SetImage(rule.handle,
                              valid ? const_cast<CNDMultiDimImage*>(analyser.GetImage()) : nullptr);
    }
    return valid;
}

bool CITParamValidator::CheckPosition(CLSubject& subject, const SPositionRule& rule) {
    int32_t position = 0;
    CString name;
    // A rule whose parameters cannot be read is not counted as a failure.
    if (!subject.GetValue(rule.positionId, position) || !subject.GetValue(rule.imageId, name))
        return true;
    const int32_t lowest = rule.zeroBased ? 0 : 1;
    uint32_t stride = 0, size = 0;
    const bool valid = AnalyserOf(name).GetDimensionStrideAndSize(rule.kind, stride, size);
    if (rule.dimensionValidId)
        subject.SetValue(rule.dimensionValidId, valid);
    int32_t highest = lowest;
    // Ten planes give 0 to 9 when zero-based and 1 to 10 otherwise.
    if (valid)
        highest = static_cast<int32_t>(size) - 1 + lowest;
    else if (rule.upperLimitId && subject.GetValue(rule.upperLimitId, highest))
        highest = std::max(highest, position);
    // A size of 0 would put the upper end below the lower one.
    highest = std::max(highest, lowest);
    if (rule.upperLimitId)
        subject.SetValue(rule.upperLimitId, highest);
    // Goes back to the start, not to the nearest end: 12 in a range of 1 to 10 becomes 1.
    if (position < lowest || position > highest)
        subject.SetValue(rule.positionId, lowest);
    // Overrides the flag set above: one plane with a minimum of two counts as not valid, but fails
    // the check only if the rule is required.
    if (highest - lowest + 1 < rule.minimumCount) {
        if (rule.dimensionValidId)
            subject.SetValue(rule.dimensionValidId, false);
        return !rule.required;
    }
    return true;
}

void CITParamValidator::CheckDirection(CLSubject& subject, const SDirectionRule& rule) {
    EITDegreeOfFreedom direction{};
    CString name;
    if (!subject.GetValue(rule.directionId, direction) || !subject.GetValue(rule.imageId, name))
        return;
    const CImageAnalyser analyser = AnalyserOf(name);
    const int32_t count = analyser.GetDimensionCount();
    // With two dimensions or fewer there is no choice to correct, so the direction stays as it is.
    if (count <= 2)
        return;
    int32_t last = 0;
    // Ends at once when the direction is among the candidates. Otherwise the last convertible one
    // is taken: for x, y, z, t with firstDimension 2, a direction of x becomes t. If none
    // converts, 0 is written.
    for (int32_t index = std::max(rule.firstDimension, 0); index < count; ++index) {
        uint32_t kind = 0;
        EITCOMDegreeOfFreedom value{};
        if (!analyser.GetDimensionDOF(index, kind) || !ConvertToCOMDegreeOfFreedom(kind, value))
            continue;
        if (static_cast<int32_t>(value) == static_cast<int32_t>(direction))
            return;
        last = static_cast<int32_t>(value);
    }
    subject.SetValue(rule.directionId, static_cast<EITDegreeOfFreedom>(last));
}

void CITParamValidator::PublishFlags(CLSubject& subject, bool ok) {
    if (m_validId)
        subject.SetValue(m_validId, ok);
    if (!m_validAndEditAllowedId)
        return;
    bool valid = true, editAllowed = true;
    // The valid flag is read back from the subject, so it must have been written above. A flag
    // without an id or a readable value counts as true and does not hold the combined flag down.
    if (!m_validId || !subject.GetValue(m_validId, valid))
        valid = true;
    if (!m_editAllowedId || !subject.GetValue(m_editAllowedId, editAllowed))
        editAllowed = true;
    subject.SetValue(m_validAndEditAllowedId, valid && editAllowed);
}
