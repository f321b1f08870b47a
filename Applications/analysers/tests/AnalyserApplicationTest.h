/*
 * Gives the analyser tests a fixture that builds the managers, shows a synthetic image and opens
 * an analyser on it. A test usually calls ShownImage for a path, hands that to OpenAnalyser, and
 * then alternates Set and Value on the application's own subject. OpenAnalyser and Set both run
 * the change manager before they return, so a value read afterwards reflects the change.
 */
#pragma once
// The analyser applications' tests: the application manager on the real store with the quantification,
// table and marker managers, and an experiment whose active window shows a synthetic image.

#include "Applications/core/QuantificationManager.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/ControlId.h"

#include <QPushButton>

#include <filesystem>

class AnalyserApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        CApp_QuantificationManager::CreateInstance();
        CApp_TableManager::CreateInstance();
        CApp_ExperimentActionManager::CreateInstance();
    }
    void TearDown() override {
        // The manager goes first, while the singletons created in SetUp still exist.
        manager.reset();
        // Objects given to deleteLater wait for an event loop that a finished test no longer runs.
        // Sending the events here destroys them before the managers are released, in the reverse
        // order of their creation.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CApp_ExperimentActionManager::ReleaseInstance();
        CApp_TableManager::ReleaseInstance();
        CApp_QuantificationManager::ReleaseInstance();
        ApplicationManagerTest::TearDown();
    }
    // An experiment with the image, shown in its active window; the image and its path.
    CString ShownImage(const wchar_t* name, const std::vector<documents_testing::SDimension>& dimensions,
                       int32_t bytesPerSample, const documents_testing::SampleFill& fill) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, name, dimensions, bytesPerSample, fill);
        // Relies on the new experiment having a window at index 0; neither the cast nor the window
        // is checked.
        auto& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        window.SelectImage(name);
        window.Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(&experiment, ImageNamed(experiment, name));
    }
    template <class App> App* OpenAnalyser(const wchar_t* treeId, const CString& source) {
        auto* app = Open<App>(treeId, source);
        // ASSERT_NE cannot be used in a function that returns a value, so the caller has to check
        // the result for null.
        EXPECT_NE(app, nullptr) << treeId;
        if (app)
            app->GetOwnChangeManager().Update();
        return app;
    }
    template <typename V> static V Value(CApp_Application& app, const wchar_t* name) {
        // An unknown name fails the test and returns the zero or empty value, so the test carries
        // on.
        V value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValueByName(name, value)) << name;
        return value;
    }
    template <typename V> static void Set(CApp_Application& app, const wchar_t* name, const V& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValueByName(name, value)) << name;
        app.GetOwnChangeManager().Update();
    }
    static QPushButton* Button(QWidget& form, UINT id) {
        // Searches nested children too, and goes by control id, so a changed caption does not
        // matter. Without a match the result is null.
        for (QPushButton* button : form.findChildren<QPushButton*>())
            if (GetDlgCtrlID(*button) == id)
                return button;
        return nullptr;
    }
    static void SaveArtifact(QWidget& window, const char* name) {
        const std::filesystem::path folder(ARTIFACT_DIR);
        std::filesystem::create_directories(folder);
        // Grabbing renders the widget itself, so it need not be uncovered on the screen.
        window.grab().save(QString::fromStdString((folder / name).string()));
    }
    CString ManagerText(uint32_t id) const {
        CString text;
        manager->GetSubject().GetValue(id, text);
        return text;
    }
};
