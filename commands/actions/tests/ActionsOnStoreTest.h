#pragma once
// The GUI actions' tests: the documents' fixture with the user environment, a registered command
// dispatcher and the program's GUI-action table installed in it; Qt widgets for the panels.

#include "commands/actions/GuiActionRows.h"
#include "commands/core/CommandDispatcher.h"

#include "automation/core/UserEnvironment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "platform/testing/QtTestApp.h"

class ActionsOnStoreTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        CUserEnvironment::GetInstance().Initialize(true);
        CCommandDispatcher::Register(&m_dispatcher);
        InstallGuiActionRows();
        m_dispatcher.GetCommandManager()->CreateGuiActions();
    }
    void TearDown() override {
        CCommandManager::SetTableRows({});
        CUserEnvironment::ReleaseInstance();
        DocumentsTest::TearDown();
    }

    CCommandDispatcher m_dispatcher;
};
