/*
 * Drives the collection of open experiments, partly through late-bound calls by name, as a script
 * would make them, and partly through the C++ objects behind them. Experiments are added, found,
 * enumerated, opened and closed, and the tests then compare counts, interface pointers and error
 * texts. Later tests cover the checksum, the state stamp and the image counter, which depend on
 * what earlier steps did to the same experiments, so the order of those steps matters.
 */
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "numerics/core/Crc32.h"
#include "platform/com/EnumVariant.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using documents_testing::DispatchOf;
using documents_testing::DocumentsTest;
using documents_testing::SDimension;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;

// A result that is not a string becomes an empty text, so a failed call shows up as a mismatch in
// the comparison and the wrong member of the variant is never read.
std::wstring Text(const Outcome& outcome) {
    return outcome.result.vt == VT_BSTR ? CString::FromUtf16(platform::BstrView(outcome.result.bstrVal)).Str()
                                        : std::wstring();
}

// The text of the code's message that names the open document.
std::wstring AlreadyOpenText(const CString& document) {
    // The expected text is built from the same error code and parameter through the message
    // manager, so the tests do not depend on the wording of the message.
    return CLErrorPtr(CLMessageManager::GetInstance()
                          ->AddErrorGeneral(E_DOCUMENTALREADYOPEN, L"test", 1)
                          ->AddParam(document))
        ->GetText()
        .Str();
}

using ExperimentsTest = DocumentsTest;

TEST_F(ExperimentsTest, AddNumbersTheExperimentsInTheCurrentFolderAndTheLastIsActive) {
    CComPtr<IDispatch> experiments = ExperimentsDispatch();
    // These are assertions that end the test, since the lines below index the experiments 0 and 1
    // and need both to exist.
    ASSERT_EQ(CallByName(experiments.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    ASSERT_EQ(CallByName(experiments.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(GetProperty(experiments.Get(), u"Count").result.lVal, 2);

    const std::filesystem::path folder = std::filesystem::current_path();
    EXPECT_EQ(Text(GetProperty(DispatchOf(Experiments().GetExperiment(0)).Get(), u"FullName")),
              (folder / "Experiment1.xvk").wstring());
    EXPECT_EQ(Text(GetProperty(DispatchOf(Experiments().GetExperiment(1)).Get(), u"FullName")),
              (folder / "Experiment2.xvk").wstring());
    EXPECT_EQ(Text(GetProperty(DispatchOf(Experiments().GetExperiment(1)).Get(), u"Name")),
              L"Experiment2.xvk");
    EXPECT_EQ(Text(GetProperty(DispatchOf(Experiments().GetExperiment(1)).Get(), u"Path")), folder.wstring());

    Outcome active = GetProperty(RootDispatch(), u"ActiveExperiment");
    ASSERT_EQ(active.hr, S_OK);
    EXPECT_EQ(active.result.pdispVal, DispatchOf(Experiments().GetExperiment(1)).Get());
}

TEST_F(ExperimentsTest, ANewExperimentReadsNoFileThatHappensToCarryItsDefaultName) {
    // The current folder belongs to the whole process. It is put back before the first assertion,
    // because a failing ASSERT returns at once and would leave later tests in the wrong folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(platform::testing::HermeticTest::Root());
    // Nine files occupy the names Experiment1.xvk to Experiment9.xvk, so the test does not depend
    // on which of these numbers Add picks.
    for (int n = 1; n <= 9; ++n)
        std::ofstream("Experiment" + std::to_string(n) + ".xvk") << "someone else's file";
    const Outcome added = CallByName(ExperimentsDispatch().Get(), u"Add", DISPATCH_METHOD, {});
    std::filesystem::current_path(previous);
    ASSERT_EQ(added.hr, S_OK);
    ASSERT_EQ(Experiments().GetChildCount(), 1);
    EXPECT_EQ(Experiments().GetExperiment(0)->GetImages()->GetChildCount(), 0);
}

TEST_F(ExperimentsTest, ItemTakesOneBasedIndexesTheirLowWordsAndPathsWithoutCase) {
    CModelExperiment& first = AddExperiment();
    AddExperiment();
    CComPtr<IDispatch> experiments = ExperimentsDispatch();
    const CComPtr<IDispatch> firstDispatch = DispatchOf(&first);

    struct SCase {
        COleVariant which;
        HRESULT expected;
        bool findsFirst;
    };
    const std::wstring upper = CString(first.GetPathName()).MakeUpper().Str();
    // Two experiments are open. 65537 is 0x10001, whose low word 1 finds the first; 65539 is
    // 0x10003, whose low word 3 is past the end. An unknown path answers S_FALSE, which is not a
    // failure code, while a double is refused even when its value is whole.
    const SCase cases[] = {
        {COleVariant(LONG(0)), E_INVALIDARG, false},
        {COleVariant(LONG(1)), S_OK, true},
        {COleVariant(LONG(65537)), S_OK, true},
        {COleVariant(LONG(65539)), E_INVALIDARG, false},
        {COleVariant(SHORT(1)), S_OK, true},
        {COleVariant(upper.c_str()), S_OK, true},
        {COleVariant(L"/nowhere/Experiment9.xvk"), S_FALSE, false},
        {COleVariant(1.0), E_INVALIDARG, false},
    };
    for (const SCase& item : cases) {
        Outcome outcome = GetProperty(experiments.Get(), u"Item", {item.which});
        // A failing member reaches a late-bound client as an exception carrying its code.
        const HRESULT answer = outcome.hr == DISP_E_EXCEPTION ? outcome.scode : outcome.hr;
        EXPECT_EQ(answer, item.expected) << item.which.vt << " " << item.which.lVal;
        if (item.findsFirst) {
            EXPECT_EQ(outcome.result.pdispVal, firstDispatch.Get());
        }
    }
}

TEST_F(ExperimentsTest, NewEnumWalksACopyOfTheListInOrder) {
    CModelExperiment& first = AddExperiment();
    CModelExperiment& second = AddExperiment();
    Outcome outcome = GetProperty(ExperimentsDispatch().Get(), u"_NewEnum");
    ASSERT_EQ(outcome.hr, S_OK);
    CComPtr<IEnumVARIANT> enumerator = CComPtr<IEnumVARIANT>::Query(outcome.result.punkVal, IID_IEnumVARIANT);
    ASSERT_TRUE(enumerator);
    // The first experiment closes after the enumerator exists, and two items are still fetched
    // below, since the enumerator walks its own list.
    first.CloseModel();
    VARIANT items[3] = {};
    ULONG fetched = 0;
    // Asking for three items when two are left gives S_FALSE, and the fetched count tells how many
    // entries are filled.
    EXPECT_EQ(enumerator->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[1].pdispVal, DispatchOf(&second).Get());
    // The caller owns the references that Next hands out, so each fetched variant has to be
    // cleared.
    for (ULONG i = 0; i < fetched; ++i)
        VariantClear(&items[i]);
}

TEST_F(ExperimentsTest, OpeningAnOpenFileIsRefusedWhateverTheCase) {
    CModelExperiment& first = AddExperiment();
    const std::wstring upper = CString(first.GetPathName()).MakeUpper().Str();
    Outcome outcome =
        CallByName(ExperimentsDispatch().Get(), u"Open", DISPATCH_METHOD, {COleVariant(upper.c_str())});
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    // The message names the document as the open experiment spells it, not in the upper case that
    // the caller passed.
    EXPECT_EQ(outcome.description, AlreadyOpenText(first.GetPathName()));
    EXPECT_EQ(Experiments().GetChildCount(), 1);
}

TEST_F(ExperimentsTest, ClosingActivatesTheFirstRemainingExperimentAndTheLastLeavesNone) {
    CModelExperiment& first = AddExperiment();
    AddExperiment();
    CModelExperiment& third = AddExperiment();
    // The third experiment was added last and is therefore the active one. Closing it activates
    // the first, not its neighbour, the second.
    third.CloseModel();
    EXPECT_EQ(Root().GetActiveDocument(), &first);
    Experiments().CloseAll();
    EXPECT_EQ(Experiments().GetChildCount(), 0);
    EXPECT_EQ(Root().GetActiveDocument(), nullptr);
    // Without an active experiment the C++ call returns null, but the property fails with an
    // exception.
    EXPECT_EQ(GetProperty(RootDispatch(), u"ActiveExperiment").hr, DISP_E_EXCEPTION);
}

TEST(DocumentPathTest, TheFolderEndsBeforeTheLastSeparatorAfterTheFirstCharacter) {
    // A separator at position 0 does not count, so "/run1.xvk" comes back whole, just like a name
    // without a separator. In "/a/b/c.xvk" the last separator is at position 4, and the four
    // characters before it, "/a/b", are the folder.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"/data/run1.xvk", L"/data"},
        {L"run1.xvk", L"run1.xvk"},
        {L"/run1.xvk", L"/run1.xvk"},
        {L"/a/b/c.xvk", L"/a/b"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(CModelDocument::FolderOfPath(path), CString(folder)) << path;
}

TEST_F(ExperimentsTest, TheRootOpensExperimentFilesOnceAndOffersTheOpenFormats) {
    const std::filesystem::path file = RealVessamoServiceTest::Root() / "run.xvk";
    Root().OpenDocument(CString(file.wstring()));
    ASSERT_EQ(Experiments().GetChildCount(), 1);
    std::wstring refused;
    // The direct call reports the refusal by throwing. If nothing is thrown, the text stays empty
    // and the comparison below fails.
    try {
        Root().OpenDocument(CString(file.wstring()).MakeUpper());
    } catch (const CLErrorPtr& error) {
        refused = error->GetText().Str();
    }
    EXPECT_EQ(refused, AlreadyOpenText(CString(file.wstring())));
    // A file with another extension neither throws nor adds an experiment.
    Root().OpenDocument(L"/data/notes.txt");
    EXPECT_EQ(Experiments().GetChildCount(), 1);

    const std::wstring filter = CModelApplication::GetOpenFileFilter().Str();
    // The filter is a row of description and pattern pairs split by bars and closed by a double
    // bar. Searching backwards from position 0 can only match at the start, so this tests the
    // prefix.
    EXPECT_EQ(filter.rfind(L"Experiment files (*.xvk)|*.xvk|", 0), 0u) << filter;
    EXPECT_TRUE(filter.ends_with(L"Annotation Files (*.ano)|*.ano||")) << filter;
}

TEST_F(ExperimentsTest, TheSignatureOfAnEmptyCollectionCoversTheCountAndAHundredEmptyPairs) {
    // The 201 words are one count and 100 pairs of two words, all zero, which makes 804 bytes for
    // the checksum.
    const std::vector<uint32_t> zeros(201, 0);
    CCrc32 crc;
    crc.Update(zeros.data(), zeros.size() * sizeof(uint32_t));
    EXPECT_EQ(Experiments().GetCheckSum(0), crc.GetValue());
    AddExperiment();
    EXPECT_NE(Experiments().GetCheckSum(0), crc.GetValue());
}

TEST_F(ExperimentsTest, TheStateStampMovesWithEveryChangeOfTheOpenExperimentsAndTheirImagesAndOnlyThen) {
    CModelExperiment* experiment = nullptr;
    CNDMultiDimImage* image = nullptr;
    const std::vector<SDimension> plane{{NDKind::X, 8}, {NDKind::Y, 8}};
    // The steps build on each other and must keep their order: the first two set the pointers that
    // the later ones use through their captures. Each step has to change something on its own,
    // because the loop compares the stamp after every one of them.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"an experiment opens", [&] { experiment = &AddExperiment(); }},
        {"an image arrives", [&] { image = &AddImage(*experiment, L"Cell", plane); }},
        {"the image is renamed", [&] { image->SetNameAndComment(L"Nucleus", image->GetComment()); }},
        {"the experiment's changes are marked saved",
         [&] {
             // Clearing the modified marks has to move the stamp too, although no image or name
             // changes here.
             experiment->MarkAllModified(false);
             experiment->SetModified(false);
         }},
        {"the experiment is renamed", [&] { experiment->SetName(L"Renamed.xvk"); }},
        {"another image of the same name replaces it",
         [&] {
             // The new image has the same name and size as the old one, so a stamp made from these
             // alone would not move. The pointer is replaced at once because the next steps must
             // not work on the removed image.
             ASSERT_TRUE(experiment->RemoveImage(image, true));
             image = &AddImage(*experiment, L"Nucleus", plane);
         }},
        {"a second experiment opens", [&] { AddExperiment(); }},
        {"the first closes", [&] { experiment->CloseModel(); }},
    };
    // Each stamp is compared only with the one before it; the test does not say that a stamp can
    // never return to an earlier value.
    uint32_t stamp = Experiments().GetStateStamp();
    for (const auto& change : changes) {
        change.make();
        const uint32_t next = Experiments().GetStateStamp();
        EXPECT_NE(next, stamp) << change.change;
        EXPECT_EQ(Experiments().GetStateStamp(), next) << "read again after: " << change.change;
        stamp = next;
    }
    // Reading the stamp leaves the modified marks as they are.
    CModelExperiment& changed = *Experiments().GetExperiment(0);
    // The first experiment has closed by now, so index 0 is the second one. The added image sets
    // its modified mark, which gives the reading below something to disturb.
    AddImage(changed, L"Fresh", plane);
    ASSERT_TRUE(changed.IsModified());
    Experiments().GetStateStamp();
    EXPECT_TRUE(changed.IsModified());
}

// A failed scan's image, gone again, gives its number back to the next scan; a number a later image took
// stays taken, as does a name another image holds, and a name without a number of its own gives none.
TEST_F(ExperimentsTest, AnImageGoneAfterAFailedScanGivesBackItsNumberOnlyWhileNoOtherTookOneOrHoldsItsName) {
    const std::vector<SDimension> plane{{NDKind::X, 8}, {NDKind::Y, 8}};
    // With Image001 and Image002 added the counter stands at 3, and giving back Image002 takes it
    // to 2. Once Image003 exists the counter is 4 and stays there, since going back to 2 would
    // lead to a number already in use. The other two rows give nothing back and stay at 3.
    const struct {
        const char* why;
        std::vector<const wchar_t*> added;
        const wchar_t* removed; // none: the name stays held
        const wchar_t* givenBack;
        LONG next;
    } cases[] = {
        {"the latest number", {L"Image001", L"Image002"}, L"Image002", L"Image002", 2},
        {"a later image took one", {L"Image001", L"Image002", L"Image003"}, L"Image002", L"Image002", 4},
        {"its name still held", {L"Image001", L"Image002"}, nullptr, L"Image002", 3},
        {"no number of its own", {L"Image001", L"Pos001_S001"}, L"Pos001_S001", L"Pos001_S001", 3},
    };
    for (const auto& c : cases) {
        CModelExperiment& experiment = AddExperiment();
        CNDMultiDimImage* removed = nullptr;
        for (const wchar_t* name : c.added) {
            CNDMultiDimImage& image = AddImage(experiment, name, plane);
            // The null check comes first because a wide string must not be compared with a null
            // pointer.
            if (c.removed && std::wstring(name) == c.removed)
                removed = &image;
        }
        if (removed) {
            ASSERT_TRUE(experiment.RemoveImage(removed, true)) << c.why;
        }
        // The removal has to come before this call, since a name that an image still holds gives
        // nothing back.
        experiment.GiveBackImageNumber(c.givenBack);
        EXPECT_EQ(experiment.GetImageCounter(), c.next) << c.why;
        // Each row gets an experiment of its own, so the counter of one row does not carry over
        // into the next.
        experiment.CloseModel();
    }
}

} // namespace
