#pragma once
// The PSF analyser: a floating application that averages a ROI of the active image into a profile, lets
// the PSF calculation find the main peak and its side lobes, shows the peaks as graph markers and a
// floating statistics table and its graph beside the image, writes an XML report with their pictures and
// hands the side lobes to the 4Pi deconvolution filter as its factor and distance. Its ROIs and settings
// outlive the window for the program run.

#include "Applications/analysers/App_AnalyserFloatingFrame.h"
#include "Applications/analysers/App_FormView_PSF_Analyser.h"
#include "Applications/analysers/App_Validator_PSF_Analyser.h"
#include "Applications/core/App_Application.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "Applications/framework/App_ButtonContainers.h"
#include "Applications/quantification/gui/App_FloatingWndRegistration.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"

#include <QPointer>

#include <filesystem>
#include <memory>

class CApp_AnalyserImageView;
class CApp_ScanStopObserver;
class CApp_PersistentInformation_PSF_Analyser;
class CApp_ViewerDecorator_ROI;
class CApp_QuantFrameWnd;
class CITParamValidator;

class CApp_Application_PSF_Analyser : public CApp_ApplicationFrameWnd, public CApp_FloatingWndRegistration {
public:
    static constexpr const wchar_t* kClassName = L"CApp_Application_PSF_Analyser";
    static constexpr const wchar_t* kDeconvolutionLeaf = L"__4PI_Deconv_Filter";
    static constexpr int32_t kDeconvolutionTool = 42029;

    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_PSF_Analyser(const SApplicationDescription& description);
    ~CApp_Application_PSF_Analyser() override;

    // The tree path with its last element replaced by the deconvolution filter's leaf; unchanged
    // without a backslash after the first character.
    static CString DeconvolutionTreePath(const CString& path);
    // Where a report chosen as this file is written: a new file goes into a folder of its own title
    // beside it, an existing one stays where it is.
    static std::filesystem::path ReportPath(const std::filesystem::path& chosen);

    void PublishStatus(CLSubject& target) override;
    void Destroy() override;
    void RegisterFloatingWnd(QWidget*, int) override {}
    void UnregisterFloatingWnd(int frameId) override;

    CApp_FormView_PSF_Analyser* GetForm() const { return m_form; }
    CApp_Validator_PSF_Analyser* GetValidator() const { return m_validator.get(); }
    CApp_QuantFrameWnd* GetStatisticsFrame() const { return m_statisticsFrame.Get(); }
    CApp_AnalyserImageView* GetImageView() const { return m_imageView.get(); }
    CApp_QuantView_Graph* GetGraphView() const { return m_graph; }
    CApp_Button_Container_List* GetContinuousScanBar() const { return m_continuousBar; }
    CApp_ViewerDecorator_ROI* GetROIDecorator() const { return m_roiDecorator.get(); }
    CApp_PersistentInformation_PSF_Analyser& GetRecord() const { return *m_record; }

    // The report with the brief "PSF_Analyser" at the path; false when it could not be saved.
    bool WriteReport(const std::filesystem::path& path);

protected:
    bool OnApplicationHook() override;
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void OnOwnSubjectChanged() override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddParameters();
    // The record of the program run, the settings it holds and the validator that keeps it.
    void TakeRecord();
    void ConnectSourceImage();
    void RunReport();
    void HandOverToDeconvolution();
    void LayoutViews();

    CApp_PersistentInformation_PSF_Analyser* m_record = nullptr; // the manager's, or the own one
    std::unique_ptr<CApp_PersistentInformation_PSF_Analyser> m_ownRecord;
    std::unique_ptr<CITParamValidator> m_paramValidator;
    std::unique_ptr<CApp_Validator_PSF_Analyser> m_validator;
    std::unique_ptr<CApp_ViewerDecorator_ROI> m_roiDecorator;
    std::unique_ptr<CApp_AnalyserImageView> m_imageView;
    QPointer<CApp_FormView_PSF_Analyser> m_form;
    QPointer<CApp_QuantView_Graph> m_graph;               // a child window
    QPointer<CApp_Button_Container_List> m_continuousBar; // a child window
    std::unique_ptr<CApp_ScanStopObserver> m_scanObserver;
    CApp_AnalyserFloatingFrame m_statisticsFrame;
    CApp_Validator_PSF_Analyser::SParamIds m_validatorIds{};
    uint32_t m_sourceImageId = 0;
    uint32_t m_commandId = 0;
    uint32_t m_showTableViewId = 0;
};
