/*
 * Checks how a link label is created or attached to an existing label, which targets a click
 * passes on, and how the colour records success. The fixture replaces the link opener with one
 * that stores each URL and answers with m_opens, so no browser is started. Message boxes are read
 * back from a recorder. Opener and string lookup outlast a single link, so TearDown has to reset
 * them.
 */
#include "foundation/gui/HyperlinkStatic.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/tests/ChartTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <QTest>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPurple = RGB(128, 0, 128);

class HyperlinkStaticTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        m_dialog = std::make_unique<QWidget>();
        m_dialog->resize(300, 100);
        // Plain pixels, so that the drawn colours are the link's colours exactly.
        QFont font = m_dialog->font();
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPixelSize(14);
        m_dialog->setFont(font);
        // The function captures the fixture, so it must not stay installed after the test;
        // TearDown removes it.
        SetLinkOpener([this](const QUrl& url) {
            m_opened.push_back(url.toString().toStdString());
            return m_opens;
        });
    }
    void TearDown() override {
        SetLinkOpener(nullptr);
        CStaticLink::SetStringResourceLookup(nullptr);
        m_dialog.reset();
        ChartTest::TearDown();
    }

    // How many pixels of the label have the colour, as it paints itself.
    static int PixelsOf(QLabel* label, COLORREF color) {
        QImage image(label->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // Renders the label into an image, so the dialog never has to be shown.
        label->render(&image);
        return CountColor(image, image.rect(), color);
    }

    platform::testing::MessageBoxRecorder m_boxes;
    std::unique_ptr<QWidget> m_dialog;
    std::vector<std::string> m_opened;
    // The opener's answer: false plays a desktop that could not open the link.
    bool m_opens = true;
};

TEST_F(HyperlinkStaticTest, AClickedLinkOpensItsTargetAndTurnsPurple) {
    CStaticLink link;
    ASSERT_TRUE(link.Create(L"Varnok on the web", 1, RECT{10, 10, 210, 40}, m_dialog.get(), 1042,
                            L"https://www.example.org/varnok"));
    QLabel* label = link.Label();
    ASSERT_NE(label, nullptr);
    // The RECT gives edges and QRect a size: 210 - 10 = 200 wide and 40 - 10 = 30 high.
    EXPECT_EQ(label->geometry(), QRect(10, 10, 200, 30));
    EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(link.SetLinkCursor(QCursor(Qt::PointingHandCursor)).shape(), Qt::PointingHandCursor);
    // The hand set before stays: a later call with another shape returns the hand and leaves the
    // label's cursor alone.
    EXPECT_EQ(link.SetLinkCursor(QCursor(Qt::CrossCursor)).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    // The number of glyph pixels depends on the installed font, so only a lower bound is checked.
    EXPECT_GT(PixelsOf(label, kBlue), 20);
    EXPECT_EQ(PixelsOf(label, kPurple), 0);

    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_TRUE(m_opened.empty());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://www.example.org/varnok"});
    EXPECT_EQ(link.GetColor(), CStaticLink::kVisitedColor);
    EXPECT_GT(PixelsOf(label, kPurple), 20);
    EXPECT_EQ(PixelsOf(label, kBlue), 0);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(HyperlinkStaticTest, ALinkThatCannotBeOpenedSaysSoAndStaysBlue) {
    const struct {
        std::wstring target;
        bool opens;
        // Tells a target the opener failed to open from one that is refused before the opener is
        // asked. The refused cases have opens set to true, so a target slipping through would turn
        // the link purple.
        bool reachesOpener;
    } cases[] = {
        {L"https://www.example.org", false, true}, // the desktop could not open it
        {L"/usr/bin/xterm", true, false},          // programs and files are never opened
        {L"file:///etc/passwd", true, false},
        {L"javascript:alert(1)", true, false},
        {L"http://", true, false},
    };
    for (const auto& c : cases) {
        m_opens = c.opens;
        m_opened.clear();
        CStaticLink link;
        ASSERT_TRUE(link.Create(L"link", 0, RECT{0, 0, 100, 20}, m_dialog.get(), 7, c.target));
        QTest::mouseClick(link.Label(), Qt::LeftButton);
        EXPECT_EQ(m_opened.size(), c.reachesOpener ? 1u : 0u);
        EXPECT_EQ(link.GetColor(), CStaticLink::kUnvisitedColor);
        EXPECT_GT(PixelsOf(link.Label(), kBlue), 0);
    }
    const auto boxes = m_boxes.Shown();
    // One box per case. The assertion stops the test on a wrong count, before boxes[0] is read.
    ASSERT_EQ(boxes.size(), std::size(cases));
    EXPECT_EQ(boxes[0].text, L"Can't navigate the link !");
    EXPECT_EQ(boxes[0].style, MB_OK);
}

TEST_F(HyperlinkStaticTest, ALinkWithoutTargetTakesItsStringResourceOrElseItsText) {
    auto* mail = new QLabel("info@example.org", m_dialog.get());
    // SubclassDlgItem finds the label by this number, so it has to be set first.
    SetDlgCtrlID(*mail, 1043);
    auto* web = new QLabel("www.example.org", m_dialog.get());
    SetDlgCtrlID(*web, 1044);
    CStaticLink::SetStringResourceLookup([](UINT id) -> std::optional<std::wstring> {
        // Only the mail label has a string resource; for the web label the lookup finds nothing
        // and its text becomes the target.
        if (id == 1043)
            return L"mailto:info@example.org?subject=Varnok";
        return std::nullopt;
    });
    CStaticLink mailLink;
    CStaticLink webLink;
    CStaticLink missing;
    ASSERT_TRUE(mailLink.SubclassDlgItem(1043, m_dialog.get()));
    ASSERT_TRUE(webLink.SubclassDlgItem(1044, m_dialog.get()));
    // No control in the dialog has the number 1045, so there is nothing to attach to.
    EXPECT_FALSE(missing.SubclassDlgItem(1045, m_dialog.get()));
    EXPECT_TRUE(mail->font().underline());

    QTest::mouseClick(mail, Qt::LeftButton);
    QTest::mouseClick(web, Qt::LeftButton);
    EXPECT_EQ(m_opened,
              (std::vector<std::string>{"mailto:info@example.org?subject=Varnok", "http://www.example.org"}));
    EXPECT_EQ(mailLink.GetTarget(), L"mailto:info@example.org?subject=Varnok");
    EXPECT_EQ(webLink.GetColor(), CStaticLink::kVisitedColor);
}

TEST_F(HyperlinkStaticTest, ALinkMadeToDeleteItselfGoesWithItsLabel) {
    // The QPointer turns null when the link is destroyed, so the check below never touches a
    // deleted object.
    QPointer<CStaticLink> link = new CStaticLink(true);
    ASSERT_TRUE(link->Create(L"link", 0, RECT{0, 0, 100, 20}, m_dialog.get(), 9, L"https://example.org"));
    delete link->Label();
    EXPECT_TRUE(link.isNull());

    // A link kept by its creator outlives its label harmlessly.
    CStaticLink kept;
    ASSERT_TRUE(kept.Create(L"link", 0, RECT{0, 0, 100, 20}, m_dialog.get(), 10, L"https://example.org"));
    // This link lives on the stack and was not made to delete itself; it must only forget its
    // label.
    delete kept.Label();
    EXPECT_EQ(kept.Label(), nullptr);
    // Opening needs no label: the target is still passed on and the colour still changes.
    EXPECT_TRUE(kept.Navigate());
    EXPECT_EQ(kept.GetColor(), CStaticLink::kVisitedColor);
}

TEST_F(HyperlinkStaticTest, OnlyTextLabelsAreTextStatics) {
    QLabel text("text", m_dialog.get());
    QLabel picture(m_dialog.get());
    // A label showing a picture is a QLabel too, so the class alone does not decide; a plain
    // widget and a null pointer are also answered with false.
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    picture.setPixmap(pixmap);
    QWidget plain(m_dialog.get());
    EXPECT_TRUE(IsTextStatic(&text));
    EXPECT_FALSE(IsTextStatic(&picture));
    EXPECT_FALSE(IsTextStatic(&plain));
    EXPECT_FALSE(IsTextStatic(nullptr));
    EXPECT_FALSE(OpenWithShell(L""));
}

} // namespace
