#pragma once
// Threshold: one interval per channel of the source image, fractions of the channel's full scale, set
// by hand on a page of lower bounds and a page of upper bounds, copied from one channel to all, or
// suggested from each channel's histogram by entropy maximisation or within-group variance
// minimisation (the third page). The histograms with their intervals show above the pages and the
// thresholded image beside the source. The histogram frame and viewer serve the baseline correction
// too.

#include "Applications/framework/App_AutoFormViewContainers.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"
#include "Applications/imagetool_forms/core/HistogrammViewer.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QTabBar;

class CITThresholdValidator : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t channels = 0;
        uint32_t setAllMin = 0;
        uint32_t setAllMax = 0;
        uint32_t suggestOption = 0;
        uint32_t suggestMin = 0;
        uint32_t suggestMax = 0;
    };
    // "SuggestOption" 1 chooses the variance method; any other value the entropy method.
    static constexpr int32_t kVarianceOption = 1;

    void Configure(const SIds& ids);
    // Per channel of the image's histograms (reduced to 256 bins) the threshold bin t of the method as
    // t / 255; nothing for a channel without a histogram, an empty list without histograms.
    static std::vector<std::optional<double>> SuggestBounds(CNDMultiDimImage* image, int32_t option);

protected:
    void Check() override;

private:
    // Replaces the lower or upper bounds by the suggestion; nothing unless there is one per entry.
    void ApplySuggestion(CNDMultiDimImage* image, CLSubject& list, bool lower) const;
    // The first entry whose bounds differ from those the validator last wrote; 0 when none does.
    int EditedEntry(const CLSubject& list) const;

    SIds m_ids;
    CString m_imageName;
    // The list as the validator last built or spread it: an entry that differs was edited since.
    CLSubject m_lastWritten{true};
};

// One channel's lower (edits "DomainMin") or upper ("DomainMax") bound, stored 0 to 1 and shown from 0
// to the source's largest value.
class CApp_FormView_ImageTool_Threshold_Channel : public CApp_FormView_ImageTool {
public:
    CApp_FormView_ImageTool_Threshold_Channel(bool upperBound, CApp_HelpTipMap* helpTipMap);

    // The container's entry of the key and its "MaximumValue" and "IsEnabled".
    void Connect(uint32_t key, uint32_t maximumId, uint32_t enabledId);
    uint32_t GetElementKey() const { return m_key; }
    void SetElementPosition(int position);
    int GetElementPosition() const { return m_position; }
    bool IsUpperBound() const { return m_upperBound; }

    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    void ShowCaption();

    uint32_t m_maximumId;
    uint32_t m_enabledId;
    uint32_t m_key = 0;
    int m_position = -1;
    bool m_upperBound;
    CITDlgEx_Auto_ControledEdit* m_edit = nullptr;
};

class CApp_AutoFormViewScrollContainer_Threshold : public CApp_AutoFormViewScrollContainer {
public:
    CApp_AutoFormViewScrollContainer_Threshold(bool upperBound, CApp_HelpTipMap* helpTips);

    void Connect(uint32_t listId, uint32_t maxIntensityId, uint32_t enabledId);
    bool IsUpperBound() const { return m_upperBound; }

protected:
    uint32_t GetFormKey(CLFormViewEx* form) const override;
    CLFormViewEx* CreateForm(uint32_t key, int position) override;
    void SetFormPosition(CLFormViewEx* form, int position) override;

private:
    bool m_upperBound;
    uint32_t m_maximumId;
};

class CApp_TransferFunctionViewer_Threshold;

// The histogram frame, with its "Log" box writing the logarithm parameter.
class CApp_FormView_ImageTool_Threshold_Position : public CApp_FormViewPosition {
public:
    struct SInitInfo {
        uint32_t enableId = 0;
        uint32_t logId = 0;
        CString labelText;
        CString helpKey;
    };

    explicit CApp_FormView_ImageTool_Threshold_Position(CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    // Once the frame is made: the histogram viewer of the parameters in the frame, registered with the
    // application's change manager and updated once. The frame owns it.
    CApp_TransferFunctionViewer_Threshold* CreateViewer(CLChangeManager& manager, uint32_t sourceId,
                                                        uint32_t channelsId, uint32_t enabledId);
    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_logId = 0;
};

// The method of the suggestion.
class CApp_FormView_ImageTool_Threshold_Advanced : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_Threshold_Advanced(CApp_HelpTipMap* helpTipMap);

    // Enabled id 0: always enabled.
    void Connect(uint32_t optionId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { OnRadioButton(id); }

private:
    uint32_t m_optionId;
    uint32_t m_enabledId;
};

// Every channel's histogram of the source image (logarithmic on request) with its interval.
class CApp_TransferFunctionViewer_Threshold : public CHistogrammViewer, public CLObserver {
public:
    explicit CApp_TransferFunctionViewer_Threshold(QWidget* parent = nullptr) : CHistogrammViewer(parent) {}

    void SetParameterIds(uint32_t sourceId, uint32_t channelsId, uint32_t logId, uint32_t enabledId);
    // Activates the observer and runs one update, as the window's creation does.
    void Start();
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

private:
    uint32_t m_sourceId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_logId = 0;
    uint32_t m_enabledId = 0;
};

// The tool chooser's thumbnail: every channel cut at its variance threshold.
class CPreviewImageCreating_Threshold : public CPreviewImageCreating {
public:
    CPreviewImageCreating_Threshold() : CPreviewImageCreating(nullptr) {}
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override;
};

class CApp_Application_ImageTool_Threshold : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        int GetOperationId() const override { return 42016; }
    };
    static constexpr UINT kTabControlId = 12;

    explicit CApp_Application_ImageTool_Threshold(const SAppDescription& description);
    ~CApp_Application_ImageTool_Threshold() override;

    CApp_AutoFormViewScrollContainer_Threshold* GetBoundForms(bool upper) const {
        return upper ? m_upperForms.get() : m_lowerForms.get();
    }
    CApp_TabDialogCtrl_PageWnd& GetPages() { return m_pages; }
    QTabBar* GetTabControl() const { return m_tabs; }
    CApp_TransferFunctionViewer_Threshold* GetHistogramViewer() const { return m_histograms; }

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    struct SIds {
        uint32_t maxIntensity = 0;
        uint32_t setAllMax = 0;
        uint32_t setAllMin = 0;
        uint32_t suggestOption = 0;
        uint32_t suggestMax = 0;
        uint32_t suggestMin = 0;
        uint32_t isLog = 0;
        uint32_t viewerImageDescription = 0;
        uint32_t source = 0;
        uint32_t channels = 0;
    };

    // The page of one bound; the container of its channel forms.
    std::unique_ptr<CApp_AutoFormViewScrollContainer_Threshold> AddBoundPage(bool upper);

    SIds m_ids;
    CITThresholdValidator m_toolValidator;
    CApp_TabDialogCtrl_PageWnd m_pages;
    QPointer<QTabBar> m_tabs;
    std::unique_ptr<CApp_AutoFormViewScrollContainer_Threshold> m_upperForms;
    std::unique_ptr<CApp_AutoFormViewScrollContainer_Threshold> m_lowerForms;
    CApp_TransferFunctionViewer_Threshold* m_histograms = nullptr;
};
