#pragma once
// The common window of the quantification applications (profile, histogram, stack profile, material):
// the parameters through which its tab window, views, dialogs and validators talk to each other, the
// title band, the tab window with the four views, the status it publishes to the manager, and the
// XML report made on request through "m_ReportNow". A kind adds its calculation, its validator and its
// ROI calculation.

#include "Applications/core/QuantSettings.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"

#include <QPointer>

#include <filesystem>
#include <memory>

class CApp_PersistentInformation_Quantification;
class CApp_QuantCalcROI;
class CNDMultiDimImage;
class CApp_Quantification_TabWnd;
class CApp_Report;
class CApp_Validator_Quantification;
class CITParamValidator;

class CApp_Application_Quantification : public CApp_ApplicationFrameWnd {
public:
    static constexpr const wchar_t* kReportBaseName = L"QuantReport";
    static constexpr const wchar_t* kAboutBlank = L"about:blank";

    // The parameters in their order, their ids written into the table. The persistent record keeps the
    // same but for "QuantifyButtons", "IsSystemScanning", "ScanEndCount" and "FrameEndCount".
    static void AddQuantificationParams(CLSubject& subject, SApp_QuantParamIDs& ids, bool forRecord);
    // The private folder of this user's reports under the temp path, made 0700 on first use; empty when
    // a folder of that name is not the user's own and closed to others.
    static std::filesystem::path ReportFolder();

    explicit CApp_Application_Quantification(const SApplicationDescription& description);
    ~CApp_Application_Quantification() override;

    // 0 in the base; the kinds answer 1 to 4.
    virtual int GetQuantificationKind() const { return 0; }
    // The name of the kind's record of remembered values; none in the base.
    virtual CString GetRecordName() const { return CString(); }
    CApp_PersistentInformation_Quantification* GetRecord() const { return m_record; }
    // The windows go, then the subject's values are saved into the kind's record.
    void Destroy() override;
    void PublishStatus(CLSubject& target) override;
    void OnReset() override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // The title band with the row of the report and tab buttons, and the shown view's tool panel: a
    // panel opened over the page leaves them in sight where it can, and a press on the window brings
    // them in front of an image window that the person called over them.
    std::vector<SPagePart> GetPageParts() const override;

    const SApp_QuantParamIDs& GetIds() const { return m_ids; }
    uint32_t GetReportNowId() const { return m_reportNowId; }
    CApp_Quantification_TabWnd* GetTabWindow() const { return m_tabWindow; }
    CApp_Validator_Quantification* GetQuantValidator() const { return m_quantValidator.get(); }
    CApp_QuantCalcROI* GetROICalculation() const { return m_roiCalculation.get(); }
    CApp_Report* GetReport() const { return m_report.get(); }
    uint8_t GetViewerFlag() const { return m_viewerFlag; }

protected:
    // The base is never set up alone: the kinds set up their chain and answer true.
    bool OnApplicationHook() override { return false; }
    // The values remembered of the kind's last window come back, then the tab window and the four
    // views are made and the floating views reopen.
    bool CreateApplicationForms() override;
    void OnOwnSubjectChanged() override;

    // Copies the document tree's selection into the parameter now and whenever it changes; 0 stops.
    void ConnectSourceImage(uint32_t ownId);
    // The shared part of the kinds' set-up; the calculation description is the kind's.
    bool SetUpCalculationChain(const class CApp_QuantiCalculationDescription& calculation, uint32_t fifthId);
    // The tab window goes first, so that it stores its floating records in the subject.
    void DestroyWindowParts();
    void SetViewerFlag(uint8_t flag) { m_viewerFlag = flag; }
    CITParamValidator& GetParamValidator() { return *m_paramValidator; }
    // Writes the path into the manager's application selection, which opens that tool.
    void SelectApplicationPath(const CString& path);
    CNDMultiDimImage* GetViewerImage() const;
    // What the title band adds to the tool's text about the part of the image it measures; none here.
    virtual CString DescribeMeasuredPart() const { return CString(); }

    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceTabWindow();
    // The tool's text in the title band, with the part of the image it measures.
    void ShowMeasuredPartInHeader();
    void OnReportRequest(int32_t request);
    void RemoveReport();

    SApp_QuantParamIDs m_ids;
    uint32_t m_reportNowId = 0;
    int32_t m_lastReportRequest = 0;
    uint8_t m_viewerFlag = 0;
    uint32_t m_sourceImageId = 0;
    std::unique_ptr<CITParamValidator> m_paramValidator;
    std::unique_ptr<CApp_Validator_Quantification> m_quantValidator;
    std::unique_ptr<CApp_QuantCalcROI> m_roiCalculation;
    std::unique_ptr<CApp_Report> m_report;
    CApp_PersistentInformation_Quantification* m_record = nullptr; // the manager's
    CApp_Quantification_TabWnd* m_tabWindow = nullptr;             // a child window
};
