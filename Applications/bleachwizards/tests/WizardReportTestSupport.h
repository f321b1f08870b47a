#pragma once
// The wizard report and configuration-saving tests: the managers a report needs, the save and name
// dialogs answered by the recorder, the shell's opening recorded, the user's folders inside the test's
// own home, and the tagged images of a measurement shown in the wizard's viewer.

#include "Applications/bleachwizards/tests/WizardApplicationTestSupport.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_Application_Wizard.h"
#include "automation/core/UserEnvironment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/testing/DialogRecorder.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

class WizardReportTest : public WizardApplicationTest {
protected:
    void SetUp() override {
        WizardApplicationTest::SetUp();
        CApp_ImageManager::CreateInstance();
        CApp_TableManager::CreateInstance();
        m_previousOpener = SetLinkOpener([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdWString());
            return true;
        });
        folder = std::filesystem::path(UserSettings()).parent_path() / "reports";
        // The user's folders inside the test's own home.
        const char* home = std::getenv("HOME");
        m_home = home ? home : "";
        const std::filesystem::path testHome = folder.parent_path() / "home";
        std::filesystem::create_directories(testHome);
        setenv("HOME", testHome.c_str(), 1);
        CUserEnvironment::GetInstance().Initialize(true);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        SetLinkOpener(m_previousOpener);
        setenv("HOME", m_home.c_str(), 1);
        Close();
        CApp_TableManager::ReleaseInstance();
        CApp_ImageManager::DestroyInstance();
        // The drawn pictures' colour tables live in the store that goes with the test.
        CDBLookUpTables::DestroyInstance();
        scanner->shownImage = nullptr;
        scanner->images.clear();
        WizardApplicationTest::TearDown();
    }
    // The wizard of the tree's leaf, its viewer showing one channel and the regions.
    template <class Application> Application* OpenReporting(const wchar_t* treeId, uint32_t nodeId) {
        Application* opened = OpenLeaf<Application>(treeId, nodeId);
        if (opened == nullptr)
            return nullptr;
        app = opened;
        const int32_t setId = GetROISetManager().RegisterName(L"regions");
        GetROISetManager().SetObject(setId, &regions);
        Write(app->GetCommonIds()[SWizardCommonIds::eROISetDesc],
              TCApp_ResourceManager<CApp_ROISet>::SResourceDescription{setId, 1});
        CLSubject channels(true);
        channels.AddParamTyped(L"Channel 1", true);
        Write(app->GetCommonIds()[SWizardCommonIds::eViewerChannels], channels);
        return opened;
    }
    template <typename T> void Write(uint32_t id, const T& value) {
        EXPECT_TRUE(app->GetOwnSubject().SetValue(id, value)) << id;
        app->GetOwnChangeManager().Update();
    }
    // An 8 x 8 image of the measurement "M1" in the role; the first one is shown in the viewer, whose
    // image description and measurement parameters the ids name.
    CNDMultiDimImage* AddMeasurementImage(DWORD role, const CString& kind, uint32_t imageDescriptionId,
                                          uint32_t measurementId) {
        auto image = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t i) { return uint8_t(i * 4); });
        image->GetDescription()->SetExperimentInformation(kind, L"M1", role);
        scanner->images.push_back(std::move(image));
        CNDMultiDimImage* added = scanner->images.back().get();
        if (m_viewerHandle == 0) {
            m_viewerHandle = CApp_ImageManager::GetInstance()->RegisterImage(L"viewer");
            CApp_ImageManager::GetInstance()->SetImage(m_viewerHandle, added);
            Write(imageDescriptionId, SImageDescription(L"image", m_viewerHandle, 1));
            Write(measurementId, CString(L"M1"));
        }
        return added;
    }
    // The report command with the file chosen in the save dialog.
    template <class Command> void Report(const std::filesystem::path& chosen, uint32_t doCommandId, Command report) {
        dialogs.AnswerPath(chosen.wstring());
        Write(doCommandId, report);
    }
    static std::string Text(const std::filesystem::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The "Brief" texts of the report's image links in their order.
    static std::vector<std::string> Pictures(const std::string& xml) {
        std::vector<std::string> briefs;
        for (size_t at = xml.find("<Link "); at != std::string::npos; at = xml.find("<Link ", at + 1)) {
            const size_t brief = xml.find("Brief=\"", at) + 7;
            briefs.push_back(xml.substr(brief, xml.find('"', brief) - brief));
        }
        return briefs;
    }

    CApp_Application_Wizard* app = nullptr;
    CApp_ROISet regions{L"regions", 0};
    platform::testing::DialogRecorder dialogs;
    std::filesystem::path folder;
    std::vector<std::wstring> opened;

private:
    LinkOpener m_previousOpener;
    std::string m_home;
    LONG m_viewerHandle = 0;
};
