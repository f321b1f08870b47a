#pragma once
// The merging forms: one page per record of the merging application's "Dimensions" list (a channel form
// for the channels, a dimension form for every other degree of freedom) and the general form with the
// intensity range of each image, the overlap rule and the result's depth. Each form's validator derives
// the start of an appended image, the result's element count and the unit prefix of its labels. The
// forms define the records in which the merging parameters travel.

#include "Applications/framework/App_AutoFormViewContainers.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "foundation/LSubjectValidator.h"

namespace MergingFormTemplates {
constexpr UINT kGeneral = 891, kChannel = 892, kDimension = 893;
constexpr UINT kImage1Group = 1625, kImage2Group = 1626, kResultGroup = 1627, kReset1 = 1777, kReset2 = 1778,
               kAppend = 1211;
// Channel form.
constexpr UINT kChannelCount1 = 1632, kChannelCount1Label = 1660, kChannelStart1Edit = 1633,
               kChannelStart1Spin = 1634, kChannelStart1Label = 1635, kChannelStart2Edit = 1637,
               kChannelStart2Spin = 1638, kChannelStart2Label = 1639, kChannelCount2 = 1636,
               kChannelCount2Label = 1661, kChannelResult = 1640, kChannelResultLabel = 1662;
// Dimension form.
constexpr UINT kCount1 = 1632, kCount1Label = 1631, kStart1Edit = 1633, kStart1Spin = 1634,
               kStart1Label = 1635, kStart1Unit = 1665, kLength1Edit = 1636, kLength1Spin = 1637,
               kLength1Label = 1638, kLength1Unit = 1666, kTime1 = 1733, kCount2 = 1640, kCount2Label = 1639,
               kStart2Edit = 1641, kStart2Spin = 1642, kStart2Label = 1643, kStart2Unit = 1667,
               kLength2Edit = 1644, kLength2Spin = 1645, kLength2Label = 1646, kLength2Unit = 1668,
               kTime2 = 1732, kResultEdit = 1629, kResultSpin = 1630, kResultLabel = 1628, kBestFit = 1723,
               kAuto = 1734;
// General form.
constexpr UINT kBits1 = 1640, kBits1Label = 1639, kMin1Edit = 1642, kMin1Spin = 1643, kMin1Label = 1641,
               kMin1Unit = 1661, kMax1Edit = 1645, kMax1Spin = 1646, kMax1Label = 1644, kMax1Unit = 1662,
               kBits2 = 1654, kBits2Label = 1647, kMin2Edit = 1648, kMin2Spin = 1649, kMin2Label = 1650,
               kMin2Unit = 1663, kMax2Edit = 1651, kMax2Spin = 1652, kMax2Label = 1653, kMax2Unit = 1664,
               kEightBit = 1659, kTwelveBit = 1660, kSixteenBit = 1665, kMaximum = 1724, kAverage = 1725;

// Builds the items of one of the three templates; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);
} // namespace MergingFormTemplates

// The factor and its prefix letter that the unit labels of a range from a to b show: 10 to a multiple of
// 3 chosen by the range's size (by b alone for an empty range), and a blank for factor 1.
struct SMergeUnitPrefix {
    double factor = 1.0;
    CString letter = L" ";
    static SMergeUnitPrefix FromRange(double a, double b);
};

// What the channel and dimension forms share: the record of the "Dimensions" list they show, unfolded
// into their own subject, "IsEnabled", and the nested group of image 2's start, which "Append" locks.
class CApp_FormView_ImageTool_Merging : public CApp_FormView_ImageTool {
public:
    // One image's own extent along the dimension.
    struct SDimInfo {
        double origin = 0.0;
        double length = 0.0;
        int32_t elementCount = 0;
        CString unit;
        friend bool operator==(const SDimInfo&, const SDimInfo&) = default;
    };

    CApp_FormView_ImageTool_Merging(UINT templateId, CApp_HelpTipMap* helpTipMap);

    // The container's element with that own id, unfolded into this form's parameters, and the
    // container's enabling parameter (0: none).
    void ObserveParameters(uint32_t key, uint32_t enabledId);
    uint32_t GetKey() const { return m_key; }
    void SetPosition(int position) { m_position = position; }
    int GetPosition() const { return m_position; }

    void UpdateControls() override;
    void UpdateControlStates() override;

protected:
    // The id of the own parameter of that name; 0 without one.
    uint32_t IdOf(const wchar_t* name) const;
    int NestedGroup() const { return m_nestedGroup; }
    // The record "OriginalData1" (image 1) or "OriginalData2"; false when it cannot be read.
    bool ReadExtent(int image, SDimInfo& extent) const;
    // Makes the validator the own change manager's, gives it its ids and runs one cycle.
    void StartValidator(CLSubjectValidator& validator);

private:
    uint32_t m_key = 0;
    int m_position = -1;
    int m_nestedGroup = -1;
};

class CApp_Validator_Merging_Channel : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t start1 = 0, originalData1 = 0, start2 = 0, originalData2 = 0, resultElements = 0, append = 0;
    };
    void SetIds(const SIds& ids);

protected:
    // An appended image 2 starts after image 1's channels; the result has at least one channel.
    void Check() override;

private:
    SIds m_ids;
};

class CApp_FormView_ImageTool_Merging_Channel : public CApp_FormView_ImageTool_Merging {
public:
    explicit CApp_FormView_ImageTool_Merging_Channel(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_Merging_Channel() override;

    void UpdateControls() override;
    void UpdateControlStates() override;
    // The resets bring an image's start back to its first channel.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    CApp_Validator_Merging_Channel m_validator;
};

class CApp_Validator_Merging_Dimension : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t start1 = 0, length1 = 0, factor1 = 0, powerUnit1 = 0, originalData1 = 0;
        uint32_t start2 = 0, length2 = 0, factor2 = 0, powerUnit2 = 0, originalData2 = 0;
        uint32_t useBestFit = 0, resultElements = 0, append = 0, lastWarning = 0;
    };
    static constexpr const wchar_t* kZeroLengthWarning = L"Can't append images with a length of 0 !";

    void SetIds(const SIds& ids);

protected:
    // An appended image 2 starts where image 1 ends (refused, with a warning, for a length of 0); the
    // unit prefixes while their factors are 0; the best-fit element count.
    void Check() override;

private:
    SIds m_ids;
};

class CApp_FormView_ImageTool_Merging_Dimension : public CApp_FormView_ImageTool_Merging {
public:
    // The acquisition start of each image as text, and the origin each image takes along the time axis.
    struct STimeInfo {
        CString startTime1;
        CString startTime2;
        double timeOrigin1 = 0.0;
        double timeOrigin2 = 0.0;
        friend bool operator==(const STimeInfo&, const STimeInfo&) = default;
    };

    explicit CApp_FormView_ImageTool_Merging_Dimension(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_Merging_Dimension() override;

    void UpdateControls() override;
    // Element counts and unit labels, the result group, the time stamps of the time record, and a
    // pending warning in the box "Warning!" once.
    void UpdateControlStates() override;
    // The resets bring an image's part back to its whole extent; "Auto" places both by their times.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    void ShowTimeStamps();

    CApp_Validator_Merging_Dimension m_validator;
    uint32_t m_seenTimeInfoCount = 0;
    int m_resultGroup = -1;
};

class CApp_Validator_Merging_General : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t min1 = 0, max1 = 0, factor1 = 0, unit1 = 0, min2 = 0, max2 = 0, factor2 = 0, unit2 = 0;
    };
    void SetIds(const SIds& ids);

protected:
    // Both unit prefixes from the amplitude ranges, in every cycle.
    void Check() override;

private:
    SIds m_ids;
};

class CApp_FormView_ImageTool_Merging_General : public CApp_FormView_ImageTool {
public:
    // The intensity data of one image as read from it.
    struct SImageAmplitude {
        double minimum = 0.0;
        double maximum = 0.0;
        int32_t bitsPerSample = 8;
        CString unit;
        friend bool operator==(const SImageAmplitude&, const SImageAmplitude&) = default;
    };
    struct SAmpiltudeInfo {
        SImageAmplitude image1;
        SImageAmplitude image2;
        friend bool operator==(const SAmpiltudeInfo&, const SAmpiltudeInfo&) = default;
    };

    explicit CApp_FormView_ImageTool_Merging_General(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_Merging_General() override;

    // The application's ids in this order, then its enabling parameter (0: none).
    void ObserveParameters(uint32_t min1Id, uint32_t max1Id, uint32_t min2Id, uint32_t max2Id,
                           uint32_t overlapId, uint32_t resolutionId, uint32_t voxelInfoId,
                           uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override;
    // The overlap buttons set their rule; the resets bring an image's range back to the one read.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    CApp_Validator_Merging_General m_validator;
    uint32_t m_enabledId, m_min1Id, m_max1Id, m_min2Id, m_max2Id, m_overlapId, m_resolutionId, m_factor1Id,
        m_unit1Id, m_factor2Id, m_unit2Id, m_voxelInfoId;
};

// The merging application's tab container: a general page under its name, then a page per record, the
// channel form for the channels and the dimension form for the others.
class CApp_AutoFormViewTabCtrlContainer_Merging : public CApp_AutoFormViewTabCtrlContainer {
public:
    CApp_AutoFormViewTabCtrlContainer_Merging(const CString& name, CApp_HelpTipMap* helpTips);

    // Null before the container is created.
    CApp_PageWnd* GetGeneralPage() const { return m_generalPage; }
    // The pages follow the records; the tabs' tips follow the pages into the help-tip map.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

protected:
    void OnCreated() override;
    uint32_t GetFormKey(CLFormViewEx* form) const override;
    CLFormViewEx* CreateForm(CApp_PageWnd& page, uint32_t key, int position) override;
    void SetFormPosition(CLFormViewEx* form, int position) override;
    // The tip of "__MergeDimension"; the record's name as the caption.
    bool GetPageTexts(uint32_t key, CString& caption, CString& tip) override;

private:
    CString m_name;
    CApp_PageWnd* m_generalPage = nullptr;
};
