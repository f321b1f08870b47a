/*
 * Drives a bar of ROI buttons against a host subject that plays the application, and checks the
 * link between them in both directions. The host's parameters reach the bar through SetSubjects
 * and an observer registration. A shape mode set at the host shows in the buttons' checked state,
 * and a notification handed to OnNotify shows in the host's values. The fixture owns one bar at a
 * time, and Make and Drop keep its registration with the host's change manager in step with its
 * lifetime.
 */
#include "viewer/appviewer/App_ROI_Buttons.h"

#include "Applications/core/ResourceManager.h"
#include "controls/Button.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"
#include "workspace/core/DescriptorControl.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

class CApp_ROISet;

namespace {

using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using ETrigger = CApp_ViewerDecorator_ROI::ETriggerMode;

// The decorator's parameters as an application keeps them.
struct ROIHost : TestSubject {
    // The ids go to SetSubjects as one array, so their order here is part of the contract with the
    // bar. The tests rely on it too: index 0 is the shape mode and index 5 the trigger.
    ROIHost() {
        CLSubject& own = GetOwnSubject();
        ids[0] = own.AddParamTyped<EShape>(L"ShapeMode", CApp_ViewerDecorator_ROI::eLine);
        ids[1] = own.AddParamTyped<bool>(L"Editable", true);
        ids[2] = own.AddParamTyped<bool>(L"CanCopy", false);
        ids[3] = own.AddParamTyped<bool>(L"CanPaste", false);
        ids[4] = own.AddParamTyped<bool>(L"Shown", true);
        ids[5] = own.AddParamTyped<ETrigger>(L"Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
        ids[6] = own.AddParamTyped<TCApp_ResourceManager<CApp_ROISet>::SResourceDescription>(L"ROISet", {});
    }
    uint32_t ids[7];
};

class ROIButtonsTest : public WindowFixture {
protected:
    // Connects the bar before Create and returns it as its own type, although m_bar holds the base
    // class. Call Drop before a second Make: the assignment alone destroys the old bar without
    // taking it off the observers.
    template <class Bar> Bar& Make(std::unique_ptr<Bar> made) {
        m_bar = std::move(made);
        m_bar->SetSubjects(m_host.ids, 0);
        m_host.GetOwnChangeManager().AddObserver(m_bar.get());
        m_parent.resize(320, 40);
        m_bar->Create(&m_parent, RECT{0, 0, 320, 40});
        return static_cast<Bar&>(*m_bar);
    }
    // Takes the bar off the observers while it still exists, and does nothing when there is no
    // bar.
    void Drop() {
        if (m_bar)
            m_host.GetOwnChangeManager().RemoveObserver(m_bar.get());
        m_bar.reset();
    }
    void TearDown() override {
        Drop();
        WindowFixture::TearDown();
    }
    std::vector<UINT> Commands() const {
        std::vector<UINT> commands;
        for (const auto& [button, name] : m_bar->GetButtons())
            commands.push_back(button->GetCommandId());
        return commands;
    }
    // The result follows the order of the bar, not the order of the presses.
    std::vector<UINT> Pressed() const {
        std::vector<UINT> pressed;
        for (const auto& [button, name] : m_bar->GetButtons())
            if (button->GetState() == CDescriptorControl::kStateChecked)
                pressed.push_back(button->GetCommandId());
        return pressed;
    }

    ROIHost m_host;
    QWidget m_parent;
    std::unique_ptr<CApp_ROI_Buttons> m_bar;
};

TEST_F(ROIButtonsTest, EachBarHasItsButtonsInOrder) {
    Make(std::make_unique<CApp_ROI_Buttons>(false, nullptr));
    EXPECT_EQ(Commands(), (std::vector<UINT>{30010, 30011, 30003, 30004}));
    Drop();
    Make(std::make_unique<CApp_ROI_Buttons_XT>(nullptr));
    EXPECT_EQ(Commands(), (std::vector<UINT>{30010, 30011, 30003, 30004, 30018}));
}

TEST_F(ROIButtonsTest, SevenButtonsSitFlushRightAndFollowTheShapeMode) {
    Make(std::make_unique<CApp_ROI_Buttons>(true, nullptr));
    EXPECT_EQ(Commands(), (std::vector<UINT>{30010, 30011, 30003, 30004, 30013, 30014, 30015}));
    EXPECT_EQ(m_bar->GetButtons().front().first->GetRect().left, 28);
    // The bar is 320 wide, so a right edge of 310 leaves 10 pixels free; the row of seven spans
    // 282 pixels from 28.
    EXPECT_EQ(m_bar->GetButtons().back().first->GetRect().right, 310);
    // Line, the start: no button of the bar draws lines.
    EXPECT_TRUE(Pressed().empty());
    m_host.Set(m_host.ids[0], CApp_ViewerDecorator_ROI::eEllipse);
    EXPECT_EQ(Pressed(), (std::vector<UINT>{30014}));
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_parent.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/roi-buttons.png"));
    m_host.Set(m_host.ids[0], CApp_ViewerDecorator_ROI::eLine);
    EXPECT_TRUE(Pressed().empty());
}

TEST_F(ROIButtonsTest, APressWritesItsValueAndAnyPressRunsTheCycle) {
    Make(std::make_unique<CApp_ROI_Buttons>(true, nullptr));
    m_bar->OnNotify(NMHDR{nullptr, 30013, CLButton::CLBN_CHECKED});
    EXPECT_EQ(m_host.Get<EShape>(m_host.ids[0]), CApp_ViewerDecorator_ROI::eRectangle);
    m_bar->OnNotify(NMHDR{nullptr, 30004, CLButton::CLBN_CHECKED});
    EXPECT_EQ(m_host.Get<ETrigger>(m_host.ids[5]), CApp_ViewerDecorator_ROI::eTriggerDeleteAll);
    // 30013 was pressed first but comes second, because Pressed walks the bar from left to right.
    EXPECT_EQ(Pressed(), (std::vector<UINT>{30004, 30013}));

    // A value set on the bar's own subject without a cycle reaches the application only with the
    // next cycle, which a press of a command without a meaning runs as well.
    m_bar->GetOwnSubject().SetValue(m_bar->GetTriggerId(), CApp_ViewerDecorator_ROI::eTriggerNone);
    // 30007 is none of the seven commands of this bar, so the change seen below can come only from
    // the cycle, not from a value of the press.
    m_bar->OnNotify(NMHDR{nullptr, 30007, CLButton::CLBN_CHECKED});
    EXPECT_EQ(m_host.Get<ETrigger>(m_host.ids[5]), CApp_ViewerDecorator_ROI::eTriggerNone);
    EXPECT_EQ(m_host.Get<EShape>(m_host.ids[0]), CApp_ViewerDecorator_ROI::eRectangle);
    EXPECT_EQ(Pressed(), (std::vector<UINT>{30013}));
    // A release writes nothing.
    m_bar->OnNotify(NMHDR{nullptr, 30010, CLButton::CLBN_RELEASED});
    EXPECT_EQ(m_host.Get<EShape>(m_host.ids[0]), CApp_ViewerDecorator_ROI::eRectangle);
}

} // namespace
