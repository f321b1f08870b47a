// The physiology pages over a two-channel image window: the dye found for a KD, the calibration
// values limited as they are stored, and the LUT button's selection dialog.

#include "proppages/PropPagePhysiology.h"
#include "proppages/tests/ViewerPagesFixture.h"

#include "automation/windows/ModelImageViewer.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/testing/DialogDriver.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Calibration = CPropPagePhysiologyCalibration;
using Segmentation = CPropPagePhysiologySegmenation;

// The helpers find a page's controls by item id and cast them without a check, so an id given to
// Combo or Edit must belong to a control of that Qt type on that page.
class PhysiologyPagesTest : public ViewerPagesTest {
protected:
    // Returns a reference into the viewer's state, so a Set call through it changes the live
    // settings. A page already open is brought up to date with RefreshPage.
    static CPhysiologySettings& Settings(CModelImageViewer& viewer) {
        return viewer.GetState().GetPhysiologySettings();
    }
    static QComboBox& Combo(const QWidget& page, UINT id) {
        return *qobject_cast<QComboBox*>(GetDlgItem(page, id));
    }
    static QLineEdit& Edit(const QWidget& page, UINT id) {
        return *qobject_cast<QLineEdit*>(GetDlgItem(page, id));
    }
    // setCurrentIndex alone does not raise Qt's activated signal, which stands for a user's
    // choice. Emitting it by hand lets the page react as it would to a real pick.
    static void Choose(const QWidget& page, UINT id, int index) {
        Combo(page, id).setCurrentIndex(index);
        emit Combo(page, id).activated(index);
    }
    // setText does not raise textEdited, so filling the fields this way does not count as typing;
    // the tests call OnOK afterwards to store the values.
    static void Type(const QWidget& page, std::initializer_list<std::pair<UINT, const char*>> texts) {
        for (const auto& [id, text] : texts)
            Edit(page, id).setText(QString::fromLatin1(text));
    }
};

TEST_F(PhysiologyPagesTest, BothPagesAreMadeByTheirClassNames) {
    for (const char* name : {"CPropPagePhysiologyCalibration", "CPropPagePhysiologySegmenation"}) {
        // The unique_ptr takes ownership of the new object. A null result fails the expectation
        // too, since dynamic_cast of null gives null.
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(name));
        EXPECT_NE(dynamic_cast<CPropPageBase*>(made.get()), nullptr) << name;
    }
}

TEST_F(PhysiologyPagesTest, TheDyeListShowsTheDyeOfTheKDAndOtherwiseOffersTheKDEdit) {
    CModelImageViewer& viewer = TwoChannelViewer();
    // Calcium has to be chosen first, because with no calibration the dye list and the KD edit are
    // both disabled.
    Settings(viewer).SetCalibration(CPhysiologySettings::kCalibrationCalcium);
    // A KD that belongs to a dye locks the KD edit: 145 gives Fura-2. One unit more, 146, matches
    // no dye, so the list reads [other] and the edit opens for a free value.
    struct Case {
        double kd;
        const char* dye;
        bool kdEditable;
    } cases[] = {{145, "Fura-2", false},
                 {146, "[other]", true},
                 {370, "Bis-fura", false},
                 {25000, "Mag-Fura-2", false}};
    Calibration page;
    page.show();
    for (const Case& c : cases) {
        // The KD is changed behind the page's back, so it is RefreshPage that has to find the dye
        // again.
        Settings(viewer).SetKD(c.kd);
        page.RefreshPage();
        EXPECT_EQ(Combo(page, Calibration::kDye).currentText(), c.dye) << c.kd;
        EXPECT_EQ(Edit(page, Calibration::kKD).isEnabled(), c.kdEditable) << c.kd;
        EXPECT_TRUE(Combo(page, Calibration::kDye).isEnabled());
    }
}

TEST_F(PhysiologyPagesTest, OfTwoDyesOfOneKDTheLastChosenStays) {
    CModelImageViewer& viewer = TwoChannelViewer();
    Settings(viewer).SetCalibration(CPhysiologySettings::kCalibrationCalcium);
    Calibration page;
    page.show();
    // Tex Red/Cal-Green and Bis-fura share the KD 370. The name must stay as picked and not jump
    // to the other dye with the same value.
    Choose(page, Calibration::kDye, 8); // Tex Red/Cal-Green
    EXPECT_DOUBLE_EQ(Settings(viewer).GetKD(), 370.0);
    EXPECT_EQ(Combo(page, Calibration::kDye).currentText(), "Tex Red/Cal-Green");
    Choose(page, Calibration::kDye, 1); // BTC
    EXPECT_DOUBLE_EQ(Settings(viewer).GetKD(), 7000.0);
    // The dye shown now is BTC with 7000, which does not fit 370. With no matching choice to keep,
    // the refresh settles on Bis-fura.
    Settings(viewer).SetKD(370);
    page.RefreshPage();
    EXPECT_EQ(Combo(page, Calibration::kDye).currentText(), "Bis-fura");
    // The second argument is the index chosen so far; it is kept when its dye has the given KD, so
    // 8 stays 8.
    EXPECT_EQ(Calibration::DyeIndexFor(370, 8), 8);
    EXPECT_EQ(Calibration::DyeIndexFor(370.005, 0), 0);
}

// The inner block ends the first page before a viewer exists, so its disabled controls show the
// state without a window. The second page is created after the viewer and starts with the
// calibration "None".
TEST_F(PhysiologyPagesTest, WithoutCalciumTheDyeAndKDAreOffAndWithoutAWindowTheWholePage) {
    {
        Calibration page;
        page.show();
        EXPECT_FALSE(Combo(page, Calibration::kCalibration).isEnabled());
        EXPECT_FALSE(GetDlgItem(page, Calibration::kEstimate)->isEnabled());
    }
    TwoChannelViewer();
    Calibration page;
    page.show();
    EXPECT_EQ(Combo(page, Calibration::kCalibration).currentText(), "None");
    EXPECT_TRUE(Combo(page, Calibration::kCalibration).isEnabled());
    EXPECT_FALSE(Combo(page, Calibration::kDye).isEnabled());
    EXPECT_FALSE(Edit(page, Calibration::kKD).isEnabled());
    // No refresh follows, so the page's own handling of the choice must enable the dye list.
    Choose(page, Calibration::kCalibration, 1);
    EXPECT_TRUE(Combo(page, Calibration::kDye).isEnabled());
}

TEST_F(PhysiologyPagesTest, TheLUTButtonsChoiceBecomesTheRatioLUT) {
    CModelImageViewer& viewer = TwoChannelViewer();
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // Entry 1 is read next, so the catalogue needs at least two LUTs.
    ASSERT_GT(catalogue->GetLUTCount(), 1);
    const CString chosen = catalogue->GetLUTDescription(1).GetFullName();
    std::vector<UINT> asked;
    // The handler answers the dialog in place of a user, and the previous one is kept to be put
    // back. The lambda holds references to asked and chosen, so it must not stay installed after
    // this test returns.
    const platform::DialogHandler previous =
        platform::SetDialogHandler([&](const platform::DialogRequest& request) {
            asked.push_back(request.id);
            return platform::DialogAnswer{IDOK, {{CDlgLutSelect::kItemLUT, chosen.Str()}}};
        });
    Calibration page;
    page.show();
    // click() runs the button's slots before it returns, so the dialog has been answered by the
    // time the old handler is restored.
    qobject_cast<QPushButton*>(GetDlgItem(page, Calibration::kLUT))->click();
    platform::SetDialogHandler(previous);
    // Comparing the whole list also proves that the dialog was requested exactly once.
    EXPECT_EQ(asked, (std::vector<UINT>{CDlgLutSelect::kId}));
    EXPECT_EQ(Settings(viewer).GetLUT().GetFullName(), chosen);
}

TEST_F(PhysiologyPagesTest, TheCalibrationValuesAreLimitedByTheBackgroundAndTheGreyValues) {
    CModelImageViewer& deep = ActiveViewer({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}}, 2);
    {
        Segmentation page;
        page.show();
        // Background -5 is raised to 0. Saturated 300 lies below its background of 500 and is
        // raised to 500, while 900 passes unchanged. Free 600 and 100 are both above their
        // backgrounds and stay.
        Type(page, {{Segmentation::kBackground1, "500"},
                    {Segmentation::kBackground2, "-5"},
                    {Segmentation::kSaturated1, "300"},
                    {Segmentation::kSaturated2, "900"},
                    {Segmentation::kFree1, "600"},
                    {Segmentation::kFree2, "100"}});
        page.OnOK();
        EXPECT_EQ(Settings(deep).GetBackground(), std::make_pair(500, 0));
        EXPECT_EQ(Settings(deep).GetSaturatedDye(), std::make_pair(500, 900)) << "not below the background";
        EXPECT_EQ(Settings(deep).GetFreeDye(), std::make_pair(600, 100));
    }
    CModelImageViewer& viewer = TwoChannelViewer(); // 8 bits
    Segmentation page;
    page.show();
    // The second saturated value equals its background of 20, which is allowed and kept. The
    // saturated ratio then reads kNoRatio.
    Type(page, {{Segmentation::kBackground1, "10"},
                {Segmentation::kBackground2, "20"},
                {Segmentation::kSaturated1, "1000"},
                {Segmentation::kSaturated2, "20"},
                {Segmentation::kFree1, "30"},
                {Segmentation::kFree2, "40"}});
    page.OnOK();
    EXPECT_EQ(Settings(viewer).GetSaturatedDye(), std::make_pair(256, 20)) << "at most 2^8";
    EXPECT_EQ(Settings(viewer).GetSaturatedRatio(), CPhysiologySettings::kNoRatio);
    page.RefreshPage();
    EXPECT_TRUE(Edit(page, Segmentation::kBackground1).isEnabled());
    EXPECT_FALSE(Edit(page, Segmentation::kSaturatedRatio).isEnabled());

    // The unreadable second background keeps its whole pair from being stored, and the valid 200
    // for the saturated dye is not stored either. The settings remain as the previous OnOK left
    // them.
    Type(page, {{Segmentation::kBackground1, "1"},
                {Segmentation::kBackground2, "abc"},
                {Segmentation::kSaturated1, "200"}});
    page.OnOK();
    EXPECT_EQ(Settings(viewer).GetBackground(), std::make_pair(10, 20)) << "nothing stored";
    EXPECT_EQ(Settings(viewer).GetSaturatedDye(), std::make_pair(256, 20));
    // Here the unreadable text is in the free pair. Background and saturated dye are stored before
    // it, but the readable 50 is dropped along with its partner, leaving 30 and 40.
    Type(page, {{Segmentation::kBackground1, "5"},
                {Segmentation::kBackground2, "6"},
                {Segmentation::kSaturated1, "200"},
                {Segmentation::kSaturated2, "210"},
                {Segmentation::kFree1, "x"},
                {Segmentation::kFree2, "50"}});
    page.OnOK();
    EXPECT_EQ(Settings(viewer).GetBackground(), std::make_pair(5, 6));
    EXPECT_EQ(Settings(viewer).GetSaturatedDye(), std::make_pair(200, 210));
    EXPECT_EQ(Settings(viewer).GetFreeDye(), std::make_pair(30, 40)) << "the free pair stays";
}

TEST_F(PhysiologyPagesTest, ATestSheetShowsBothPagesOverThePhysiologyWindow) {
    CModelImageViewer& viewer = TwoChannelViewer();
    // The settings are filled before the pages exist, so both pages show them from their first
    // display.
    Settings(viewer).SetCalibration(CPhysiologySettings::kCalibrationCalcium);
    Settings(viewer).SetKD(145);
    Settings(viewer).SetErrorColor(RGB(255, 0, 255));
    Settings(viewer).SetLUT(CDBLookUpTables::GetInstance()->GetLUTDescription(0));
    Settings(viewer).SetBackground({10, 12});
    Settings(viewer).SetSaturatedDye({200, 100});
    Settings(viewer).SetFreeDye({50, 120});
    // The sheet is declared before the pages, which become its children through the layout. Locals
    // are destroyed in reverse order, so the pages detach themselves first and the sheet does not
    // try to delete objects on the stack.
    QWidget sheet;
    auto* layout = new QHBoxLayout(&sheet);
    Calibration calibration;
    Segmentation segmentation;
    for (CPropPageBase* page : std::initializer_list<CPropPageBase*>{&calibration, &segmentation}) {
        // Fixing the minimum at the page's own size keeps the layout from squeezing it.
        page->setMinimumSize(page->size());
        layout->addWidget(page);
    }
    sheet.show();
    EXPECT_EQ(Combo(calibration, Calibration::kDye).currentText(), "Fura-2");
    platform::testing::DialogDriver::Screenshot(sheet, PROPPAGES_ARTIFACT_DIR,
                                                QStringLiteral("physiology-pages.png"));
}

} // namespace
