#include "Applications/core/App_ApplicationManager.h"

#include "foundation/LObserver.h"
#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class RecordingHost : public CApplicationHost {
public:
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        calls.push_back("host");
    }
    void SetHostedExtent(SIZE extent) override {
        this->extent = extent;
        calls.push_back("extent");
    }
    void ReleaseHostedWindow(bool repaint) override {
        hosted = nullptr;
        calls.push_back(repaint ? "release repaint" : "release");
    }
    QWidget* GetHostedWindow() const override { return hosted; }

    QWidget* hosted = nullptr;
    SIZE extent{0, 0};
    std::vector<std::string> calls;
};

class NameObserver : public CLObserver {
public:
    void OnUpdate(const std::vector<uint32_t>& changed) override { updates.push_back(changed); }
    std::vector<std::vector<uint32_t>> updates;
};

class AppApplicationManagerTest : public platform::testing::WidgetsTest {
protected:
    RecordingHost host;
    CApp_ApplicationManager manager{&host};
};

TEST_F(AppApplicationManagerTest, TheGlobalSubjectStartsWithNoApplicationAndTheDefaultShowCommands) {
    const auto& ids = manager.GetParamIds();
    CString name = L"x";
    EXPECT_TRUE(manager.GetSubject().GetValue(ids.applicationName, name));
    EXPECT_TRUE(name.IsEmpty());
    for (auto [id, expected] : {std::pair{ids.viewerMode, 7u}, std::pair{ids.activeViewer, 5u},
                                std::pair{ids.hardwareControl, 0u}, std::pair{ids.hardwareStatus, 0u}}) {
        UINT value = 99;
        EXPECT_TRUE(manager.GetSubject().GetValue(id, value));
        EXPECT_EQ(value, expected);
    }
}

TEST_F(AppApplicationManagerTest, ShowingAnApplicationHidesThePreviousWindowAndTellsTheObservers) {
    NameObserver observer;
    observer.AddObservedID(manager.GetParamIds().applicationName);
    manager.RegisterObserver(&observer);
    QWidget frame;
    QWidget first(&frame), second(&frame);
    first.show();
    manager.ShowApplication(L"FRAP", &first, {640, 480});
    manager.ShowApplication(L"FRET", &second, {800, 600});
    EXPECT_TRUE(first.isHidden());
    EXPECT_EQ(host.hosted, &second);
    EXPECT_EQ(host.extent.cx, 800);
    CString name;
    manager.GetSubject().GetValue(manager.GetParamIds().applicationName, name);
    EXPECT_EQ(name, CString(L"FRET"));
    EXPECT_EQ(observer.updates.size(), 2u);

    manager.CloseApplication();
    EXPECT_EQ(host.calls.back(), "release repaint");
    manager.GetSubject().GetValue(manager.GetParamIds().applicationName, name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(observer.updates.size(), 3u);
}

} // namespace
