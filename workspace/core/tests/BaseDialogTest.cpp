/*
 * Exercises the base dialog through a small dialog built on it, which names itself, asks the base
 * for its captions and lets the base paint the framed background. The fixture writes a help file
 * into a temporary share folder before each test, and a dialog looks its texts up there under its
 * own name while it is being initialised. The tests then read the captions, the inner rectangle
 * and single pixels of the grabbed picture. One test rewrites the help file between dialogs to pin
 * down when new texts are taken up.
 */
#include "workspace/core/BaseDialog.h"

#include "platform/testing/QtTestApp.h"
#include "workspace/core/tests/DialogHelpFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// A dialog as the program's dialogs are made on the base: named, captions from the help file, drawn
// with the base's framed background.
class SampleDialog : public CBaseDialog {
public:
    explicit SampleDialog(const wchar_t* name) : CBaseDialog(0, nullptr), m_name(name) { resize(320, 200); }

    QLabel* label = nullptr;
    QCheckBox* check = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;

protected:
    bool OnInitDialog() override {
        CBaseDialog::OnInitDialog();
        // The name is set before the first GetHelpText, since the texts are looked up under it; a
        // name the file lacks gives empty captions.
        SetDialogName(m_name);
        label = Own(new QLabel(QString::fromStdWString(GetHelpText(L"__Static_Text_List").Str()), this),
                    QRect(20, 20, 200, 24));
        check = Own(new QCheckBox(QString::fromStdWString(GetHelpText(L"__Check_Active").Str()), this),
                    QRect(20, 50, 200, 24));
        button = Own(new QPushButton(QString::fromStdWString(GetHelpText(L"__Button_Text_OK").Str()), this),
                     QRect(20, 150, 80, 30));
        edit = Own(new QLineEdit(this), QRect(20, 80, 200, 24));
        return true;
    }
    void paintEvent(QPaintEvent*) override {
        CDC dc(*this);
        const RECT client = ClientRect();
        DrawBackgroundFrame(dc, client, GetInnerRect());
    }

private:
    // Controls that would paint a red background of their own.
    template <class Control> Control* Own(Control* control, QRect geometry) {
        control->setGeometry(geometry);
        // Red and yellow are colours the base does not use, so a sampled pixel tells who painted
        // it. The label and the check box must lose their red to the light background, while the
        // line edit keeps its yellow Base.
        control->setAutoFillBackground(true);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::Base, Qt::yellow);
        control->setPalette(palette);
        control->show();
        return control;
    }

    const wchar_t* m_name;
};

class BaseDialogTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        SetFolder("VARNOK_SHARE_DIR", Root() / "share");
        m_file.emplace(Root() / "share");
        // There is no entry for __Check_Active, so the check box covers the case of a known dialog
        // with an unknown id: its caption stays empty.
        m_file->WriteDialogs(R"(<Dialog ID="Dialog_Edit_Legend_Entries">)"
                             R"(<Help ID="__Static_Text_List"><Text>List</Text></Help>)"
                             R"(<Help ID="__Button_Text_OK"><Text>OK</Text></Help></Dialog>)");
    }
    void TearDown() override {
        m_file.reset();
        WidgetsTest::TearDown();
    }
    // The control pointers are null until OnInitDialog has run; the tests use them as soon as this
    // returns.
    static std::unique_ptr<SampleDialog> Opened(const wchar_t* name) {
        auto dialog = std::make_unique<SampleDialog>(name);
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    std::optional<DialogHelpFile> m_file;
};

TEST_F(BaseDialogTest, CaptionsComeFromTheFileByTheDialogsName) {
    auto named = Opened(L"Dialog_Edit_Legend_Entries");
    EXPECT_EQ(named->label->text(), "List");
    EXPECT_EQ(named->button->text(), "OK");
    EXPECT_EQ(named->check->text(), "");
    // The client is 320 by 200. The inner rectangle keeps 10 pixels on the left, top and right and
    // 60 at the bottom, so the button at y 150 lies below it.
    const RECT inner = named->GetInnerRect();
    EXPECT_EQ(inner.left, 10);
    EXPECT_EQ(inner.top, 10);
    EXPECT_EQ(inner.right, 310);
    EXPECT_EQ(inner.bottom, 140);

    auto missing = Opened(L"Dialog_Bleach");
    EXPECT_EQ(missing->label->text(), "");
    EXPECT_EQ(missing->button->text(), "");
}

TEST_F(BaseDialogTest, StaticsShowTheLightBackgroundOtherControlsKeepTheirOwn) {
    auto dialog = Opened(L"Dialog_Edit_Legend_Entries");
    const QImage picture = dialog->grab().toImage();
    const auto colourAt = [&](const QWidget* control) {
        // Samples near the right end at half height, clear of the short caption: the label at (20,
        // 20) of 200 by 24 gives (216, 32).
        const QPoint point = control->geometry().topRight() + QPoint(-3, control->height() / 2);
        return FromQColor(picture.pixelColor(point));
    };
    EXPECT_EQ(colourAt(dialog->label), dialog->GetLightBackgroundColor());
    EXPECT_EQ(colourAt(dialog->check), dialog->GetLightBackgroundColor());
    EXPECT_EQ(colourAt(dialog->edit), FromQColor(Qt::yellow));
    EXPECT_EQ(dialog->GetLightBackgroundColor(), 0xDFE3E6u);
    EXPECT_EQ(dialog->GetFrameColor(), 0x778B95u);
}

TEST_F(BaseDialogTest, TheTextureIsLaidFromTheOriginWhateverTheRectanglesCorner) {
    auto dialog = Opened(L"Dialog_Edit_Legend_Entries");
    const QColor untouched(1, 2, 3);
    // Both rectangles are 150 by 80 and differ in their corner alone, so the same pixels must be
    // painted for both.
    for (const RECT rect : {RECT{0, 0, 150, 80}, RECT{100, 60, 250, 140}}) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(untouched);
        {
            // The inner scope ends the device context before the image is read.
            CDC dc(image);
            dialog->TileBackground(dc, rect);
        }
        // 3 x 2 copies of the 75 x 75 texture from (0, 0).
        EXPECT_NE(image.pixelColor(0, 0), untouched) << rect.left;
        EXPECT_NE(image.pixelColor(224, 149), untouched) << rect.left;
        EXPECT_EQ(image.pixelColor(225, 10), untouched) << rect.left;
        EXPECT_EQ(image.pixelColor(10, 150), untouched) << rect.left;
    }
}

TEST_F(BaseDialogTest, AnEditedFileShowsItsTextsInTheNextDialogAfterOneWasDestroyed) {
    auto first = Opened(L"Dialog_Edit_Legend_Entries");
    m_file->WriteDialogs(R"(<Dialog ID="Dialog_Edit_Legend_Entries">)"
                         R"(<Help ID="__Static_Text_List"><Text>Entries</Text></Help></Dialog>)");
    auto second = Opened(L"Dialog_Edit_Legend_Entries");
    // The file already says "Entries", but with the first dialog still alive the second one gets
    // the text read earlier. Only when both are gone does the next dialog read the file again.
    EXPECT_EQ(second->label->text(), "List");
    first.reset();
    second.reset();
    EXPECT_EQ(Opened(L"Dialog_Edit_Legend_Entries")->label->text(), "Entries");
}

} // namespace
