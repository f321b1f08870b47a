/*
 * Lets the user pick one point of a volume and keeps that point valid for the source image. The
 * form makes its controls in UpdateControls and fits captions, ranges and active axes to the image
 * in UpdateControlStates. The validator corrects the parameters themselves, found by the same
 * names the form's edits use. Both look the image up by the name in the source parameter and take
 * the axis counts from SpatialRanges, so shown and enforced limits agree.
 */
#include "Applications/imagetool_forms/FormViewImageTool_VolPos.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ITParamManager_Position.h"
#include "imagetools/framework/core/ImageAnalyser.h"

namespace T = CorrectionToolFormTemplates;

namespace {

constexpr const wchar_t* kSource = L"MY_SOURCE";
// An index means the same axis here, in the ranges and in the controls: the first, second or third
// the image stores. XPosition therefore counts along the first stored axis, even where that is not
// x.
constexpr const wchar_t* kAxisNames[] = {L"XPosition", L"YPosition", L"ZPosition"};
constexpr double kLargestPosition = 10000;

using Ranges = std::array<std::pair<uint32_t, uint32_t>, 3>;

// The (stride, count) of the image's spatial axes in its order, an absent one (0, 1); false, all
// counts 0, without at least two of them.
bool SpatialRanges(const CImageAnalyser& image, Ranges& ranges) {
    if (image.IsImageValid() && image.GetXYZRanges(ranges, 2))
        return true;
    ranges.fill({0, 0});
    return false;
}

} // namespace

// Form.

CFormViewImageTool_VolPos::CFormViewImageTool_VolPos(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kVolumePosition, helpTipMap) {
    AddOwnParam(kSource, CString());
    AddOwnParams(CITParamManager_Position().GetSubject());
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CFormViewImageTool_VolPos::ObserveParameters(uint32_t sourceId, const std::vector<uint32_t>& positionIds,
                                                  uint32_t enabledId) {
    // The order must stay that of the constructor: source, positions, enabled.
    AddObservedID(sourceId);
    AddObservedIDs(positionIds);
    AddObservedID(enabledId);
}

void CFormViewImageTool_VolPos::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    m_mainGroup = CreateGroup();
    for (size_t axis = 0; axis < 3; ++axis) {
        m_axisGroups[axis] = Exchanger().CreateElementGroup(m_mainGroup);
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = kAxisNames[axis];
        desc.editId = T::kPositionEdits[axis];
        desc.spinId = T::kPositionSpins[axis];
        desc.max1 = desc.max2 = kLargestPosition;
        desc.rangeCheck = true;
        m_edits[axis] =
            GetAutoElementList()->AddPlainControledEdit(desc, T::kPositionLabels[axis], m_axisGroups[axis]);
        SetControlValue(T::kPositionEdits[axis], L"__SeedingPosition");
        SetControlValue(T::kPositionSpins[axis], L"__SeedingPosition");
    }
    GetAutoElementList()->AddOneDimOption(L"ChannelNr", {T::kChannelCombo, NDKind::Channel, true}, kSource,
                                          m_mainGroup);
    Exchanger().AddToElementGroup(m_mainGroup, T::kChannelLabel);
    SetControlValue(T::kChannelCombo, L"__SeedingChannel");
    // The kind of this dimension is known only once there is an image, so the list starts with
    // Undefined and is kept in m_furtherList for UpdateControlStates to set.
    m_furtherList = GetAutoElementList()->AddOneDimOption(
        L"FourthDimNr", {T::kFurtherCombo, NDKind::Undefined, true}, kSource, m_mainGroup);
    Exchanger().AddToElementGroup(m_mainGroup, T::kFurtherLabel);
    SetControlValue(T::kFurtherCombo, L"__Seeding4thDim");
}

void CFormViewImageTool_VolPos::UpdateControlStates() {
    // The group is -1 until UpdateControls has made the controls.
    if (m_mainGroup < 0)
        return;
    CString source;
    GetOwnSubject().GetValueByName(kSource, source);
    const CImageAnalyser image(CExchangeComboBoxImageNameList::FindImage(source));
    Ranges ranges;
    std::array<uint32_t, 3> kinds{};
    if (!SpatialRanges(image, ranges) || !image.GetSpatialDOFOrder(kinds, 2))
        kinds.fill(NDKind::Undefined);
    QWidget& items = *ItemWindow();
    for (size_t axis = 0; axis < 3; ++axis) {
        AppFormTemplates::SetItemText(items, T::kPositionLabels[axis],
                                      CNDDegreeOfFreedom(kinds[axis]).GetCode() + L"-Position:");
        const uint32_t count = ranges[axis].second;
        // Indices start at 0, so 12 planes give the range 0 to 11. A count of 1 or 0 leaves
        // nothing to choose: the edit is set to 0 and its group goes inactive.
        if (m_edits[axis] && count >= 2)
            m_edits[axis]->SetRange(0, double(count - 1), false);
        else if (m_edits[axis])
            m_edits[axis]->SetValue(0);
        Exchanger().SetElementGroupActive(m_axisGroups[axis], count >= 2);
    }
    uint32_t further = NDKind::Undefined;
    CString furtherLabel;
    // Without such a dimension the label is cleared and the list goes back to Undefined, so no
    // dimension of an earlier image stays on show.
    if (image.IsImageValid() && image.FindNonSpatialDimension(further, true, 0) >= 0)
        furtherLabel.Format(L"%s - Number", CNDDegreeOfFreedom(further).GetCode().GetString());
    else
        further = NDKind::Undefined;
    AppFormTemplates::SetItemText(items, T::kFurtherLabel, furtherLabel);
    if (m_furtherList) {
        m_furtherList->SetDegreeOfFreedom(further);
        if (auto* element = dynamic_cast<CITDlgEx_AutoElement*>(m_furtherList))
            element->Exchange(true);
    }
    Exchanger().SetElementGroupActive(m_mainGroup, IsFormEnabled());
    Exchanger().EnableElementGroups();
}

// Validator.

void CITVolumeValidator::SetSourceImageID(uint32_t id) {
    m_sourceId = id;
    CountChange();
}

// Corrects the three positions first, then the further dimension and the channel. Without a
// subject, a source id or a source value it returns early and leaves m_lastSource as it was, so a
// later call still notices the change.
void CITVolumeValidator::Check() {
    CLSubject* subject = GetSubject();
    CString source;
    if (!subject || m_sourceId == 0 || !subject->GetValue(m_sourceId, source))
        return;
    const bool changed = source != m_lastSource;
    m_lastSource = source;
    const CImageAnalyser image(CExchangeComboBoxImageNameList::FindImage(source));

    std::array<int32_t, 3> positions{};
    for (size_t axis = 0; axis < 3; ++axis)
        subject->GetValueByName(kAxisNames[axis], positions[axis]);
    Ranges ranges;
    bool write = changed;
    if (SpatialRanges(image, ranges)) {
        for (size_t axis = 0; axis < 3; ++axis)
            write = write || positions[axis] < 0 || uint32_t(positions[axis]) >= ranges[axis].second;
        // One position out of range moves all three to the centre, not just the bad one. Counts of
        // 512, 512 and 1 give 256, 256 and 0; an absent axis has count 1 and so lands on 0.
        for (size_t axis = 0; axis < 3 && write; ++axis)
            positions[axis] = int32_t(ranges[axis].second / 2);
    } else {
        // These zeros reach the subject only when the source has changed; otherwise the stored
        // positions stay.
        positions.fill(0);
    }
    for (size_t axis = 0; axis < 3 && write; ++axis)
        subject->SetValueByName(kAxisNames[axis], positions[axis]);

    // A changed image starts at the first position; an unchanged one keeps a position it still has,
    // and all channels (-1).
    const auto keepWithin = [&](const wchar_t* name, bool present, uint32_t count) {
        int32_t value = 0;
        subject->GetValueByName(name, value);
        // With 3 entries a stored 3 becomes 0, while 2 and -1 stay; after a change of source even
        // -1 becomes 0. The count is ignored if the dimension is absent.
        if (changed || (present && value >= 0 && uint32_t(value) >= count))
            value = 0;
        subject->SetValueByName(name, value);
    };
    uint32_t further = NDKind::Undefined;
    std::pair<uint32_t, uint32_t> range{0, 0};
    const bool hasFurther = image.IsImageValid() && image.FindNonSpatialDimension(further, true, 0) >= 0 &&
                            image.GetDimensionRange(further, range);
    keepWithin(L"FourthDimNr", hasFurther, range.second);
    const bool hasChannels = image.GetDimensionRange(NDKind::Channel, range);
    keepWithin(L"ChannelNr", hasChannels, range.second);
}
