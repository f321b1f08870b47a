#pragma once
// The bleach wizards' windows as the operator opens them from the tree of operations: the document
// area that hosts them, the application manager on it, and the opening and closing as the tree and the
// main frame do them, on the FRAP tests' instrument.

#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "Applications/core/App_Application_Tree.h"
#include "Applications/core/App_ManagerFaces.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

// The document area: the hosted window fills it.
class WizardHost : public QWidget, public CApplicationHost {
public:
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        window->setParent(this);
        window->setGeometry(rect());
    }
    void SetHostedExtent(SIZE) override {}
    void ReleaseHostedWindow(bool) override { hosted = nullptr; }
    QWidget* GetHostedWindow() const override { return hosted; }

    QPointer<QWidget> hosted;
};

class WizardApplicationTest : public FrapTest {
protected:
    void SetUp() override {
        platform::testing::EnsureWidgetsApplication();
        FrapTest::SetUp();
        // The window makes its own wizard.
        CloseWizard();
        manager.reset();
        host = std::make_unique<WizardHost>();
        host->resize(1100, 800);
        host->show();
        manager = std::make_unique<CApp_ApplicationManager>(&frame, host.get());
        DrainNotices();
    }
    void TearDown() override {
        // The window goes before the manager that keeps the wizard's record.
        Close();
        manager.reset();
        host.reset();
        FrapTest::TearDown();
    }

    // Opens the leaf as the tree of operations does; the leaf carries its node id and the wizards' icon.
    template <class Application> Application* OpenLeaf(const wchar_t* treeId, uint32_t nodeId) {
        const CApp_Application_Tree::SNode* node = Find(tree.GetRoot(), treeId);
        EXPECT_NE(node, nullptr);
        if (!node || !node->data.description)
            return nullptr;
        EXPECT_EQ(node->data.nodeId, nodeId);
        EXPECT_EQ(node->data.imageIndex, 1046);
        manager->SelectApplication(node->data.description);
        queue->Drain();
        return dynamic_cast<Application*>(manager->GetCurrentApplication());
    }
    // Closes the window as the main frame does on the manager's closing notice.
    void Close() {
        manager->ResetApplications();
        queue->Drain();
        manager->OnFrameNotify(CApp_ApplicationManager::kClosingNotice);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue->Drain();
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
    // The window as a picture in the build's artifacts folder.
    void SaveScreenshot(const char* name) {
        QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
        EXPECT_TRUE(host->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/" + name));
    }
    template <class Form> static Form* FindForm(QWidget& window) {
        for (QWidget* child : window.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<Form*>(child))
                return form;
        return nullptr;
    }

    CApp_Application_Tree tree{CApp_Application_Tree::SHardware{100, false, false}};
    std::unique_ptr<WizardHost> host;
};
