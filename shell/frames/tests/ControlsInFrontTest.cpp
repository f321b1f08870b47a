#include "shell/frames/ControlsInFront.h"
#include "platform/testing/QtTestApp.h"
#include "shell/views/WndBackground.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A document area whose background hosts an application with a column of controls at its left, 300 of
// its 800 pixels wide, and an image window lying partly over the column.
class ControlsInFrontTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(800, 600);
        m_area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_area.get()));
        m_background = new CWndBackground(m_area->viewport());
        m_background->setGeometry(m_area->viewport()->rect());
        m_background->lower();
        m_background->show();
        auto* application = new QWidget(m_background);
        m_controls = new QWidget(application);
        m_controls->setGeometry(0, 0, 300, 600);
        m_button = new QPushButton(QStringLiteral("Single"), m_controls);
        m_button->setGeometry(150, 20, 100, 30);
        m_background->SetHostedWindow(application);
        application->show();
        m_image = Window(QRect(100, 0, 400, 300));
        m_shown = m_controls;
        m_inFront = std::make_unique<CControlsInFront>(*m_area, *m_background, [this] { return m_shown; });
        m_inFront->BringControlsInFront();
    }

    void TearDown() override {
        m_inFront.reset();
        m_area.reset();
        WidgetsTest::TearDown();
    }
    // An image window at the place in the area; its content.
    QWidget* Window(const QRect& place) {
        auto* content = new QWidget;
        QMdiSubWindow* window = m_area->addSubWindow(content);
        window->setGeometry(place);
        window->show();
        return content;
    }
    // The widget that a click at the point of the area's viewport reaches.
    QWidget* Under(QPoint point) { return m_area->childAt(m_area->viewport()->mapTo(m_area.get(), point)); }
    // Whether a click at the point reaches the first image window.
    bool InImage(QPoint point) {
        QWidget* hit = Under(point);
        return hit == m_image || m_image->parentWidget()->isAncestorOf(hit) || hit == m_image->parentWidget();
    }
    QPoint ButtonMiddle() const { return m_button->mapTo(m_area->viewport(), m_button->rect().center()); }

    std::unique_ptr<QMdiArea> m_area;
    CWndBackground* m_background = nullptr;
    QWidget* m_controls = nullptr;
    const QWidget* m_shown = nullptr;
    QPushButton* m_button = nullptr;
    QWidget* m_image = nullptr;
    std::unique_ptr<CControlsInFront> m_inFront;
};

TEST_F(ControlsInFrontTest, TheColumnLiesOverTheWindowsWhichShowBesideItAndTheApplicationElsewhere) {
    EXPECT_EQ(Under(ButtonMiddle()), m_button);
    EXPECT_TRUE(InImage(QPoint(400, 150)));
    EXPECT_TRUE(m_background->isAncestorOf(Under(QPoint(700, 500)))) << Under(QPoint(700, 500));
}

TEST_F(ControlsInFrontTest, AClickBringsTheWindowInFrontUntilAClickOnTheApplicationOrANewWindow) {
    QTest::mouseClick(m_image, Qt::LeftButton, {}, m_image->mapFrom(m_area->viewport(), QPoint(400, 150)));
    EXPECT_TRUE(InImage(ButtonMiddle())) << "the window the person clicked lies behind the column";

    QTest::mouseClick(m_background->GetHostedWindow(), Qt::LeftButton, {}, QPoint(20, 580));
    EXPECT_EQ(Under(ButtonMiddle()), m_button);

    QTest::mouseClick(m_image, Qt::LeftButton, {}, m_image->mapFrom(m_area->viewport(), QPoint(400, 150)));
    ASSERT_TRUE(InImage(ButtonMiddle()));
    // A window that a scan opens, the person's window raised from the program or the Window menu.
    Window(QRect(500, 300, 200, 200));
    EXPECT_EQ(Under(ButtonMiddle()), m_button);
    m_image->parentWidget()->raise();
    EXPECT_EQ(Under(ButtonMiddle()), m_button);
    // A window moved uncovers the application where it lay.
    m_image->parentWidget()->move(300, 300);
    EXPECT_TRUE(m_background->isAncestorOf(Under(QPoint(400, 150)))) << Under(QPoint(400, 150));
}

TEST_F(ControlsInFrontTest, WithoutControlsTheWindowsLieOverTheApplication) {
    m_shown = nullptr;
    m_inFront->BringControlsInFront();
    EXPECT_TRUE(InImage(ButtonMiddle()));
    EXPECT_TRUE(m_background->mask().isEmpty());
}

} // namespace
