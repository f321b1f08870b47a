#pragma once
// The base of the point-profile analysers: the analysed image with a movable point, one or two lines
// through it along which the quantification computes the profiles of every channel, the profile
// statistics in the form, the profiles in a floating graph window, an XML report, and the commands of
// the derived forms (Suggest, Graph, Close, Report).

#include "Applications/analysers/App_AnalyserFloatingFrame.h"
#include "Applications/analysers/App_Validator_SimpleGraphAnalyser.h"
#include "Applications/core/App_Application.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "Applications/quantification/gui/App_FloatingWndRegistration.h"
#include "store/base/XML_DOMDocument.h"

#include <QPointer>

#include <filesystem>
#include <memory>
#include <utility>

class CApp_AnalyserImageView;
class CApp_QuantFrameWnd;
class CApp_ViewerDecorator_PointPosition_Position;
class CITParamValidator;
class CLSubjectValidator;

enum ESimpleAnalyserCommand : int32_t {
    eSimpleCommandNone = 0,
    eSimpleCommandSuggest = 1,
    eSimpleCommandGraph = 2,
    eSimpleCommandClose = 3,
    eSimpleCommandReport = 4,
};

class CApp_Application_SimpleGraphAnalyser : public CApp_ApplicationFrameWnd,
                                             public CApp_FloatingWndRegistration {
public:
    static constexpr const wchar_t* kBriefName = L"FindXYOffset";

    explicit CApp_Application_SimpleGraphAnalyser(const SApplicationDescription& description);
    ~CApp_Application_SimpleGraphAnalyser() override;

    void PublishStatus(CLSubject& target) override;
    void Destroy() override;
    void RegisterFloatingWnd(QWidget*, int) override {}
    void UnregisterFloatingWnd(int frameId) override;

    // Moves the point; nothing in the base.
    virtual void Suggest() {}
    // Whether a horizontal and a vertical line go through the point.
    virtual std::pair<bool, bool> GetLineFlags() const = 0;
    // Lets the statistics table write itself into the brief; false without one.
    virtual bool FillReport(KetraVessamo::CXML_DOMNode& brief);
    // The report with the brief at the path; false when it could not be saved.
    bool WriteReport(const std::filesystem::path& path);
    // Closes the application when it is the one of the tree's selection, else steps back once.
    void Close();

    CApp_QuantFrameWnd* GetGraphFrame() const { return m_graphFrame.Get(); }
    CApp_ViewerDecorator_PointPosition_Position* GetPointDecorator() const { return m_pointDecorator.get(); }
    QWidget* GetForm() const { return m_form; }
    uint32_t OwnId(const wchar_t* name);

protected:
    bool OnApplicationHook() override;
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void OnOwnSubjectChanged() override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void resizeEvent(QResizeEvent* event) override;

    // The derived application's form, shown beside the image; made by CreateForm.
    virtual QWidget* CreateForm() = 0;
    // The derived application's validator, checked under the parameter validator.
    void SetValidator(CLSubjectValidator* validator);
    // The ids the point-profile validator works on.
    CApp_Validator_SimpleGraphAnalyser::SParamIds GetAnalyserIds();

private:
    void ShowGraphWindow();
    void RunReport();
    void LayoutImageView();

    std::unique_ptr<CITParamValidator> m_paramValidator;
    std::unique_ptr<CApp_ViewerDecorator_PointPosition_Position> m_pointDecorator;
    std::unique_ptr<CApp_AnalyserImageView> m_imageView;
    QPointer<QWidget> m_form;
    CApp_AnalyserFloatingFrame m_graphFrame;
    uint32_t m_sourceImageId = 0;
    uint32_t m_commandId = 0;
};
