#pragma once
// The applications' tests on the real store: an application manager that hosts its applications in a
// document area and gets its closing notices back as the main frame hands them on, message boxes
// recorded.

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_Application_Tree.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "Applications/imagetools/tests/DocumentAreaHost.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <memory>

class ApplicationManagerTest : public documents_testing::DocumentsTest, public CApp_NotificationTarget {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(queue);
        CApp_ImageManager::CreateInstance();
        CITParamValidator::RememberedImages().fill(CString());
        host = std::make_unique<DocumentAreaHost>();
        host->resize(1000, 800);
        host->show();
        manager = std::make_unique<CApp_ApplicationManager>(this, host.get());
    }
    void TearDown() override {
        manager.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        DocumentsTest::TearDown();
    }
    BOOL OnNotify(WPARAM, const NMHDR* header) override {
        if (manager && header)
            manager->OnFrameNotify(header->code);
        return TRUE;
    }
    // The posted commands, then the manager's closing notices.
    void Deliver() {
        QCoreApplication::sendPostedEvents();
        queue->Drain();
    }
    void WriteManager(uint32_t id, const CString& value) {
        manager->GetSubjectFullAccess()->SetValue(id, value);
        Deliver();
    }
    // With the experiment tree's selection at the source, the application of the node of that tree
    // id, opened by its path as the tree view writes it; null when it is not of that class.
    template <class App> App* Open(const wchar_t* treeId, const CString& source = CString()) {
        WriteManager(manager->GetParamIds().documentTreeSel, source);
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), treeId);
        EXPECT_NE(node, nullptr) << treeId;
        if (!node)
            return nullptr;
        WriteManager(manager->GetParamIds().applicationTreeSel, manager->GetTree().GetNodePath(node));
        return dynamic_cast<App*>(manager->GetCurrentApplication());
    }
    // The experiment's image of that name; null when it has none.
    static CNDMultiDimImage* ImageNamed(CModelExperiment& experiment, const CString& name) {
        CNDImageCollection* images = experiment.GetImageCollection();
        for (int32_t i = 0; i < images->GetCount(); ++i)
            if (images->GetAt(i)->GetName() == name)
                return images->GetAt(i)->AsMultiDimImage();
        return nullptr;
    }
    // A parameter of the application's own subject, read or written with its update run.
    template <typename V> static V Read(CApp_Application_ImageTool& app, const wchar_t* name) {
        V value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValueByName(name, value)) << name;
        return value;
    }
    template <typename V>
    static void Write(CApp_Application_ImageTool& app, const wchar_t* name, const V& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValueByName(name, value)) << name;
        app.GetOwnChangeManager().Update();
    }
    static const CApp_Application_Tree::SNode* Find(const CApp_Application_Tree::SNode* node,
                                                    const wchar_t* id) {
        if (node->data.treeId == id)
            return node;
        for (const auto& child : node->children)
            if (const CApp_Application_Tree::SNode* found = Find(child.get(), id))
                return found;
        return nullptr;
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<DocumentAreaHost> host;
    std::unique_ptr<CApp_ApplicationManager> manager;
    platform::testing::MessageBoxRecorder boxes;
};
