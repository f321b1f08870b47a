#pragma once
// The spectrometer view: a floating application that has the spectrum analyser record an emission
// spectrum, or a noise spectrum with the laser shutters closed, and shows the spectrum, the noise or
// their difference as an image beside its graph, with a floating statistics table. The graph's scale
// comes back at the next opening while the program runs.

#include "Applications/analysers/App_AnalyserFloatingFrame.h"
#include "Applications/analysers/App_Validator_Spectrometer_View.h"
#include "Applications/core/App_Application.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "Applications/quantification/gui/App_FloatingWndRegistration.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "foundation/LSubscriber.h"
#include "store/base/XML_DOMDocument.h"

#include <QPointer>

#include <memory>

class CApp_AnalyserImageView;
class CApp_FormView_Spectrometer_View;
class CApp_PersistentInformation_Spectrometer;
class CApp_ScanStopObserver;
class CITParamValidator;

class CApp_Application_Spectrometer_View : public CApp_ApplicationFrameWnd,
                                           public CApp_FloatingWndRegistration,
                                           public CLSubscriber {
public:
    static constexpr const wchar_t* kClassName = L"CApp_Application_Spectrometer_View";

    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_Spectrometer_View(const SApplicationDescription& description);
    ~CApp_Application_Spectrometer_View() override;

    void PublishStatus(CLSubject& target) override;
    void Destroy() override;
    void RegisterFloatingWnd(QWidget*, int) override {}
    void UnregisterFloatingWnd(int frameId) override;
    // A frame of the spectrum analyser, delivered on the GUI thread.
    void OnMessage(CLSubscriptive* message) override;
    // The statistics table under the node; false when there is none.
    bool FillReport(KetraVessamo::CXML_DOMNode& node);

    CApp_FormView_Spectrometer_View* GetForm() const { return m_form; }
    CApp_Validator_Spectrometer_View* GetValidator() const { return m_validator.get(); }
    CApp_QuantFrameWnd* GetStatisticsFrame() const { return m_statisticsFrame.Get(); }
    CApp_AnalyserImageView* GetImageView() const { return m_imageView.get(); }
    CApp_QuantView_Graph* GetGraphView() const { return m_graph; }

protected:
    bool OnApplicationHook() override;
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void OnOwnSubjectChanged() override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddParameters();
    void TakeRecordedScale();
    void LayoutViews();

    CApp_PersistentInformation_Spectrometer* m_record = nullptr; // the manager's; null without one
    std::unique_ptr<CITParamValidator> m_paramValidator;
    std::unique_ptr<CApp_Validator_Spectrometer_View> m_validator;
    std::unique_ptr<CApp_ScanStopObserver> m_scanObserver;
    std::unique_ptr<CApp_AnalyserImageView> m_imageView;
    QPointer<CApp_FormView_Spectrometer_View> m_form;
    QPointer<CApp_QuantView_Graph> m_graph;
    CApp_AnalyserFloatingFrame m_statisticsFrame;
    uint32_t m_showTableViewId = 0;
    uint32_t m_scaleId = 0;
};
