#include "Applications/bleachwizards/App_Application_BleachWizard.h"

#include "Applications/core/App_ApplicationManager.h"
#include "panels/ips/IPSLaserControlView.h"
#include "workspace/core/DescriptorControl.h"

#include <algorithm>

namespace {

constexpr SIZE kButtonSize{48, 48};
constexpr UINT kLaserViewId = 40;

void AddBarButton(CApp_Button_Container_List& bar, const CApp_Application_BleachWizard::SBarButton& button) {
    CDescriptorControl probe;
    probe.SetCommandId(button.commandId);
    if (probe.IsKnownToButtonPool())
        bar.AddCommandButton(button.commandId, button.helpKey, CApp_Button_Container_List::eSameRow);
    else
        bar.AddItem(CApp_Button_Container::MakeStandardButton(button.commandId, kButtonSize, button.caption,
                                                              0, false),
                    button.helpKey, CApp_Button_Container_List::eSameRow);
}

} // namespace

CApp_Application_BleachWizard::CApp_Application_BleachWizard(const SApplicationDescription& description)
    : CApp_Application_Wizard(description), m_scanner(CApp_WizardInstrument::Create()) {
    if (m_scanner)
        m_timingErrorAtOpening = m_scanner->IsTimingErrorEnabled();
}

CApp_PageWnd* CApp_Application_BleachWizard::AddPage(uint32_t stepId) {
    auto* page = new CApp_PageWnd(int(stepId));
    GetPageContainer()->AddPage(page);
    return page;
}

CApp_Button_Container_List*
CApp_Application_BleachWizard::CreateButtonBar(CApp_PageWnd& page, std::span<const SBarButton> buttons) {
    auto* bar = new CApp_Button_Container_List(this, &GetHelpTipMap());
    bar->SetStatusId(GetCommonIds()[SWizardCommonIds::eGlobalButtonStatus]);
    GetOwnChangeManager().AddObserver(bar);
    bar->Create(&page, RECT{0, 0, GetFormWidth(), 100});
    CApp_Wiz_UI_DescriptionMap::SDescription& description = GetDescriptions()[uint32_t(page.GetPageId())];
    for (const SBarButton& button : buttons) {
        if (button.commandId == 0)
            AddButtonHint(*bar, description, button.helpKey);
        else
            AddBarButton(*bar, button);
    }
    int top = 0;
    int bottom = 0;
    const int height = bar->GetRowExtent(top, bottom) ? bottom + 5 : 5;
    page.Place(bar, GetFormWidth(), height, false, false);
    bar->show();
    return bar;
}

CIPSLaserControlView* CApp_Application_BleachWizard::AddLaserView(CApp_PageWnd& page, uint32_t pageId,
                                                                  const CString& hintKey) {
    auto* laser = new CIPSLaserControlView;
    laser->SetBackgroundColor(RGB(240, 240, 240));
    laser->Create(RECT{0, 0, GetFormWidth(), CIPSLaserControlView::kHeight}, &page, kLaserViewId);
    laser->resize(std::max(laser->GetRequiredWidth(), GetFormWidth()), CIPSLaserControlView::kHeight);
    page.AddWindow(laser);
    AddWindowHint(laser, GetDescriptions()[pageId], hintKey);
    return laser;
}

CApp_FormViewCheckBox* CApp_Application_BleachWizard::AddCheckBox(CApp_PageWnd& page, uint32_t valueId,
                                                                  uint32_t enableId,
                                                                  const CString& labelKey) {
    auto* box = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo info;
    info.valueId = valueId;
    info.enableId = enableId;
    info.checkBoxHelpKey = labelKey;
    box->SetInitInfo(info);
    return PlaceForm(page, box);
}

void CApp_Application_BleachWizard::DescribePages(std::span<const wchar_t* const> keys,
                                                  std::span<const uint32_t> pageIds) {
    for (size_t step = 0; step < keys.size() && step < pageIds.size(); ++step) {
        CString caption;
        CString text;
        if (const CApp_ApplicationManager* manager = GetManager())
            manager->GetContextHelpText(keys[step], caption, text);
        GetDescriptions()[pageIds[step]].text = text;
    }
}

void CApp_Application_BleachWizard::EvaluateOffline(uint32_t offlineModeId, uint32_t evaluationStep) {
    GetOwnSubject().SetValue(offlineModeId, true);
    GetOwnSubject().SetValue(GetCommonIds()[SWizardCommonIds::eStepID], evaluationStep);
}

void CApp_Application_BleachWizard::TakeScanner() {
    if (m_scanner)
        IgnoringScannerErrors([this] { m_scanner->SetTMinimize(false); });
}

void CApp_Application_BleachWizard::GiveMinimizeBack() {
    if (m_scanner)
        IgnoringScannerErrors([this] { m_scanner->SetTMinimize(true); });
}

void CApp_Application_BleachWizard::GiveScannerBack() {
    if (m_scanner)
        IgnoringScannerErrors([this] {
            m_scanner->SetApplicationMode(0);
            m_scanner->EnableTimingError(m_timingErrorAtOpening);
        });
}
