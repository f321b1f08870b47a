/*
 * Builds the surroundings of a viewer window for its tests. ViewerHost fills its own subject with
 * named parameters and keeps their ids, through which a test writes with Set and reads with Get.
 * RecordingLayouter passes Attach and Detach on to the real layouter after counting them, and
 * hands out its two interactors, whose counters show which side an event reached.
 */
#pragma once
// What the viewer tests share: a host subject with the parameters a slice layouter hands its viewer,
// a layouter and interactors that record what the window gives them.

#include "foundation/LSubjectOwner.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include <vector>

// For fixtures whose members are widgets: the application exists before they are made.
class WindowFixture : public platform::testing::WidgetsTest {
protected:
    // A base class constructor runs before the members of the derived fixture are constructed,
    // which is why the call stands here and not in SetUp.
    WindowFixture() { platform::testing::EnsureWidgetsApplication(); }
};

// A subject of mixed parameters, written as an application writes its own.
struct TestSubject : CLSubjectOwner {
    TestSubject() : CLSubjectOwner(true) {}
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    // The value starts out value-initialized, so a number reads as 0 if GetValue leaves it
    // untouched.
    template <typename T> T Get(uint32_t id) {
        T value{};
        GetOwnSubject().GetValue(id, value);
        return value;
    }
};

struct ViewerHost : TestSubject {
    ViewerHost() {
        CLSubject& own = GetOwnSubject();
        dataStatus = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
        position = own.AddParamTyped<CLSubject>(L"Position", CLSubject());
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
        enabled = own.AddParamTyped<bool>(L"IsEnabled", true);
        childSize = own.AddParamTyped<CSize>(L"ChildViewerSize", CSize());
        progress = own.AddParamTyped<CLSubject>(L"ProgressValue", CLSubject());
        dataAtMouse = own.AddParamTyped<CApp_StatusBarWnd::SPositionalData>(L"DataAtMousePosition", {});
    }

    // Set by the constructor from what AddParamTyped returns; pass these to Set and Get instead of
    // the names.
    uint32_t dataStatus, position, channels, enabled, childSize, progress, dataAtMouse;
};

inline CLSubject Coordinates(std::initializer_list<std::pair<const wchar_t*, uint32_t>> values) {
    CLSubject subject;
    for (const auto& [name, value] : values)
        subject.AddParamTyped<uint32_t>(name, value);
    return subject;
}

// The handlers that return bool count first and then answer true through the comma operator.
struct RecordingInteractor : CApp_ViewerInteractor {
    bool OnLButtonDown(QWidget*, const RECT&, UINT, POINT) override { return ++buttonDowns, true; }
    bool OnMouseMove(QWidget*, const RECT&, UINT, POINT) override { return ++moves, true; }
    bool OnSetCursor(QWidget*, const RECT&, UINT, UINT, POINT) override { return ++cursors, true; }
    void OnVScroll(QWidget*, UINT, UINT, QWidget*) override { ++scrolls; }
    int buttonDowns = 0;
    int moves = 0;
    int cursors = 0;
    int scrolls = 0;
};

// Offers the left interactor left of x 200 and the right one elsewhere.
struct RecordingLayouter : CApp_ViewerLayouter {
    // The flag is not owned and is written in the destructor, so it must outlive the layouter;
    // null means nobody asks.
    explicit RecordingLayouter(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~RecordingLayouter() override {
        if (m_deleted)
            *m_deleted = true;
    }
    void Attach(CApp_ViewerWnd* window, const RECT& rect) override {
        ++attaches;
        CApp_ViewerLayouter::Attach(window, rect);
    }
    void Detach() override {
        ++detaches;
        CApp_ViewerLayouter::Detach();
    }
    // Paints nothing; it keeps the clip box of each call, so a test can tell a partial repaint
    // from a full one.
    void Draw(CDC& dc) override { drawnClips.push_back(dc.GetClipBox()); }
    void Scroll(bool, UINT) override { ++scrolls; }
    void DrawPending() override { ++pendingDraws; }
    // The boundary belongs to the right side: x 199 gives the left interactor, x 200 the right
    // one.
    CApp_ViewerInteractor* GetInteractorAt(POINT point) override { return point.x < 200 ? &left : &right; }
    CApp_ViewerInteractor* GetInteractor() override { return &left; }
    void OnUpdate(const std::vector<uint32_t>&) override {}

    RecordingInteractor left;
    RecordingInteractor right;
    int attaches = 0;
    int detaches = 0;
    int scrolls = 0;
    int pendingDraws = 0;
    std::vector<RECT> drawnClips;
    bool* m_deleted;
};
