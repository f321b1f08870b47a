/*
 * Tests the combo boxes that list an image's dimensions, its positions and the experiment's
 * images, first filled directly and then bound to parameters of a subject. The fixture prepares an
 * image with only x and y, one that adds z and t, and a dialog with a single combo box that a test
 * wraps in the list class it needs. Direct tests compare the wrapper's answers with the Qt
 * widget's state. Automatic ones write a parameter and look at the widget, or send the dialog a
 * selection message and read the parameter back.
 */
#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoLists.h"

#include "Applications/core/App_ROISets.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/tests/ExchangeTest.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "platform/gui_queue/GuiQueue.h"

#include <QComboBox>
#include <chrono>
#include <thread>

namespace {

using documents_testing::DocumentsTest;

constexpr UINT kCombo = 1417;

class ExchangeComboBoxListsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Qt needs its application object before the first widget, and the dialog below is one.
        platform::testing::EnsureWidgetsApplication();
        experiment = &AddExperiment();
        plane = &AddImage(*experiment, L"Plane", {{NDKind::X, 4}, {NDKind::Y, 4}});
        // The expected results rest on these sizes: z and t are the two dimensions beyond the
        // plane, and z has three positions.
        stack = &AddImage(*experiment, L"Stack",
                          {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 3}, {NDKind::T, 2}});
        dialog = std::make_unique<ExchangeDialog>();
        combo = &dialog->AddItem<QComboBox>(kCombo);
    }
    void TearDown() override {
        // The list controls go with the dialog while the images they were filled from still exist;
        // the base class cleans up afterwards.
        dialog.reset();
        DocumentsTest::TearDown();
    }
    // The control is created and kept by the dialog's exchanger, so a test gets only a reference
    // and must not use it once the dialog is reset. Box has to be the type that its own SInitInfo
    // creates.
    template <class Box> Box& Add(const typename Box::SInitInfo& info) {
        return *dynamic_cast<Box*>(dialog->Exchanger().AddControl(info));
    }
    // Reads the records by selecting each item in turn, which leaves the last item selected. Check
    // the current index before calling this, or after another Fill.
    std::vector<std::pair<std::wstring, int>> Items(TCLExchangeComboBoxWithValueTable<int>& box) {
        std::vector<std::pair<std::wstring, int>> items;
        for (int i = 0; i < box.GetCount(); ++i) {
            box.SetCurSel(i);
            TCLExchangeComboBoxWithValueTable<int>::SRecord record;
            box.GetSelectedRecord(record);
            items.emplace_back(record.text, record.value);
        }
        return items;
    }
    // Builds the key by which the image list and the Source parameters name an image: the
    // experiment's path, a slash and the image's name.
    CString Key(const wchar_t* name) { return experiment->GetPathName() + L"/" + name; }

    CModelExperiment* experiment = nullptr;
    CNDMultiDimImage* plane = nullptr;
    CNDMultiDimImage* stack = nullptr;
    std::unique_ptr<ExchangeDialog> dialog;
    QComboBox* combo = nullptr;
};

TEST_F(ExchangeComboBoxListsTest, TheDimensionListOffersWhatLiesBeyondThePlane) {
    auto& box = Add<CExchangeComboBoxDOFSelection>(CExchangeComboBoxDOFSelection::SInitInfo(kCombo));
    // With x and y as the only dimensions nothing is left to offer, so Fill reports failure and
    // the list stays empty.
    EXPECT_FALSE(box.Fill(plane, NDKind::Z));
    EXPECT_EQ(box.GetCount(), 0);
    // Of x, y, z and t the first two span the plane, leaving z at index 0 and t at index 1, where
    // the selection lands.
    EXPECT_TRUE(box.Fill(stack, NDKind::T));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "z");
    EXPECT_EQ(combo->currentIndex(), 1);
    EITCOMDegreeOfFreedom value = eITCVoid;
    // The same selection can be read and set in the COM enumeration: t reads back as eITCTime, and
    // eITCZ selects index 0 below.
    ASSERT_TRUE(box.GetSelectedCOMDegreeOfFreedom(value));
    EXPECT_EQ(value, eITCTime);
    EXPECT_TRUE(box.FillByCOMDegreeOfFreedom(stack, eITCZ));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(box.Fill(nullptr, NDKind::Z));
}

TEST_F(ExchangeComboBoxListsTest, PositionListsNumberFromOneAndMarkAllAndAMissingDimension) {
    // The last argument adds the "All" item with the value -1. Positions are shown from one but
    // valued from zero, so asking for 1 selects the item reading "2".
    auto& all = Add<CExchangeComboBoxOneDimSelection>(
        CExchangeComboBoxOneDimSelection::SInitInfo(kCombo, NDKind::Z, true));
    EXPECT_TRUE(all.Fill(stack, 1));
    EXPECT_EQ(Items(all),
              (std::vector<std::pair<std::wstring, int>>{{L"All", -1}, {L"1", 0}, {L"2", 1}, {L"3", 2}}));

    // The stack has no such dimension, so a lone "No Entry" item stands in for the positions.
    // Asking for kNoEntry finds it; asking for position 0 fails, yet the item stays selected.
    all.SetDegreeOfFreedom(NDKind::Lambda);
    EXPECT_TRUE(all.Fill(stack, CExchangeComboBoxOneDimSelection::kNoEntry));
    EXPECT_EQ(Items(all), (std::vector<std::pair<std::wstring, int>>{{L"No Entry", -2}}));
    EXPECT_FALSE(all.Fill(stack, 0));
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ExchangeComboBoxListsTest, TheImageListKeysByPathAndTellsAKeyOfAnotherCaseApart) {
    auto& box = Add<CExchangeComboBoxImageNameList>(CExchangeComboBoxImageNameList::SInitInfo(kCombo, false));
    EXPECT_TRUE(box.Fill(Key(L"Stack")));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    // The shown text starts with the experiment's name, whereas the key starts with its path.
    EXPECT_EQ(combo->itemText(1), QString::fromStdWString((experiment->GetName() + L"/Stack").GetString()));
    EXPECT_EQ(box.GetSelectedImage(), stack);
    // An unmatched key makes Fill return false and fall back to the first item, so only the return
    // value tells this from a real match.
    EXPECT_FALSE(box.Fill(Key(L"STACK")));
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ExchangeComboBoxListsTest, TheGreyRawListYieldsNoColourImage) {
    stack->GetDescription()->GetSampleDescription().SetKind(30);
    auto& raw = Add<CExchangeComboBoxImageNameList>(CExchangeComboBoxImageNameList::SInitInfo(kCombo, true));
    // Fill succeeds for both keys, so the stack is still listed; its changed sample kind shows
    // only when the selected image is asked for.
    ASSERT_TRUE(raw.Fill(Key(L"Stack")));
    EXPECT_EQ(raw.GetSelectedImage(), nullptr);
    ASSERT_TRUE(raw.Fill(Key(L"Plane")));
    EXPECT_EQ(raw.GetSelectedImage(), plane);
}

class Subject : public CLSubjectOwner {
public:
    Subject() : CLSubjectOwner(true) {}
};

TEST_F(ExchangeComboBoxListsTest, AutomaticListsFollowTheImageNamedByTheirParameter) {
    Subject subject;
    subject.GetOwnSubject().AddParamTyped(L"Source", Key(L"Stack"));
    subject.GetOwnSubject().AddParamTyped(L"Slice", 2);
    // Declared after the subject so that it is destroyed first, as it is given a pointer to the
    // subject's change manager.
    CITDlgEx_AutoElement_List list(&dialog->Exchanger(), &subject.GetOwnChangeManager());
    ASSERT_NE(list.AddOneDimOption(
                  L"Slice", CExchangeComboBoxOneDimSelection::SInitInfo(kCombo, NDKind::Z, false), L"Source"),
              nullptr);
    // Adding the option already fills the box from the stack and selects the position held by
    // Slice: value 2 is the third item, as there is no "All" here.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 2);
    combo->setCurrentIndex(0);
    // The control hears of a choice through the dialog's WM_COMMAND, with the item id in the low
    // word and the notification in the high word.
    SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(WORD(kCombo), WORD(CBN_SELCHANGE)), 0);
    int slice = -1;
    subject.GetOwnSubject().GetValueByName(L"Slice", slice);
    EXPECT_EQ(slice, 0);
    // Another image refills the list with its positions.
    subject.GetFullAccess()->SetValueByName(L"Source", Key(L"Plane"));
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "No Entry");
}

TEST_F(ExchangeComboBoxListsTest, AnAutomaticDirectionListKeepsTheDimensionAsAnAutomationValue) {
    Subject subject;
    subject.GetOwnSubject().AddParamTyped(L"Source", Key(L"Stack"));
    // The parameter holds an automation enumeration value, not a list index: eITDoFTime shows as
    // index 1, and choosing index 0 writes eITDoFZ.
    const uint32_t direction = subject.GetOwnSubject().AddParamTyped(L"Direction", eITDoFTime);
    CITDlgEx_AutoElement_List list(&dialog->Exchanger(), &subject.GetOwnChangeManager());
    ASSERT_TRUE(list.AddDirectionOption(L"Direction", kCombo, L"Source"));
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(WORD(kCombo), WORD(CBN_SELCHANGE)), 0);
    EITDegreeOfFreedom value = eITDoFNone;
    subject.GetOwnSubject().GetValue(direction, value);
    EXPECT_EQ(value, eITDoFZ);
    // Without an image of that name the list keeps what it showed and nothing is written.
    subject.GetFullAccess()->SetValueByName(L"Source", CString(L"none/such"));
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(ExchangeComboBoxListsTest, AnAutomaticChannelListOfAnImageWithoutChannelsOffersNoEntry) {
    Subject subject;
    subject.GetOwnSubject().AddParamTyped(L"Source", Key(L"Plane"));
    subject.GetOwnSubject().AddParamTyped(L"Channel", 0);
    CITDlgEx_AutoElement_List list(&dialog->Exchanger(), &subject.GetOwnChangeManager());
    ASSERT_TRUE(list.AddChannelOption(L"Channel", kCombo, L"Source"));
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "No Entry");
}

TEST_F(ExchangeComboBoxListsTest, TheROISetListRefillsWhenTheSetsChangeDecoupled) {
    // The change message travels through the router to the main queue, so both are in place before
    // the list is added.
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    CLSubscriptionRouter::CreateInstance();
    Subject subject;
    subject.GetOwnSubject().AddParamTyped(L"ROISet", CString());
    {
        // This object ends with the block, but the control it added stays with the dialog and
        // still has to answer the message below.
        CITDlgEx_AutoElement_List list(&dialog->Exchanger(), &subject.GetOwnChangeManager());
        ASSERT_TRUE(list.AddROISetNameList(L"ROISet", L"", kCombo, 1974, -1));
    }
    // The open experiment has no ROI sets: the list is empty; a stale item shows whether it refills.
    EXPECT_EQ(combo->count(), 0);
    combo->addItem(QStringLiteral("stale"));
    // Published on another thread, the message reaches the list on this one, the GUI thread.
    std::thread publisher([] { CLPublisher::PublishNew(new CApp_ROISets::TM_ROISetsChanged); });
    EXPECT_TRUE(queue->WaitForMessage(std::chrono::seconds(10)));
    // Runs the waiting message on this thread, where the widget may be touched; until then the
    // stale item remains.
    queue->Drain();
    publisher.join();
    EXPECT_EQ(combo->count(), 0);
    // Done here and not left to TearDown, so that the control is gone before the router is
    // destroyed.
    dialog.reset();
    CLSubscriptionRouter::DestroyInstance();
    platform::GuiQueue::SetMain(nullptr);
}

} // namespace
