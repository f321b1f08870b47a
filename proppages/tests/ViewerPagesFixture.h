#pragma once
// The viewer option pages' tests: the application with experiments in the real store, a registered
// command dispatcher whose command logic records what the pages queue, and an active image window
// on a new image.

#include "automation/documents/tests/DocumentsTestSupport.h"
#include "commands/core/CommandDispatcher.h"

#include <string>
#include <vector>

class CModelImageViewer;

class ViewerPagesTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The active window of a new experiment showing a new image of those dimensions.
    CModelImageViewer& ActiveViewer(const std::vector<documents_testing::SDimension>& dimensions,
                                    int32_t bytesPerSample = 1);
    // Two channels of 16 x 16.
    CModelImageViewer& TwoChannelViewer();
    int Queued() const;
    // Runs the queued commands and answers their descriptions, less "CCmd", in order.
    std::vector<std::wstring> RunQueued();

    CCommandDispatcher m_dispatcher;

private:
    std::vector<std::wstring> m_recorded;
};
