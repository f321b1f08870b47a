/*
 * Exercises the path text that names an image among the open experiments, in both directions. The
 * fixture puts one image directly into an experiment and another into a collection, so the tests
 * see paths of two depths. The paths come from the analyser's listing, from MakeImagePath and from
 * the application's selection text, and FindInExperiments leads from text back to the image
 * pointer. The second test closes the experiments near its end, so what needs the fixture's images
 * has to come before that.
 */
#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "imagemodel/NDDegreeOfFreedom.h"

#include <gtest/gtest.h>

namespace {

using documents_testing::DocumentsTest;

class ExperimentsAnalyserTest : public DocumentsTest {
protected:
    // An experiment holding the image "Top" and the collection "Series" with the image "Deep".
    void SetUp() override {
        DocumentsTest::SetUp();
        m_experiment = &AddExperiment();
        m_top = &AddImage(*m_experiment, L"Top", {{NDKind::X, 4}, {NDKind::Y, 4}});
        m_series = new CNDImageCollection;
        m_series->SetNameAndComment(L"Series", L"");
        // The smart pointer gives up the image here because the collection receives the raw
        // pointer on the next line; the fixture itself never deletes it.
        m_deep = MakeImage(L"Deep", {{NDKind::X, 4}, {NDKind::Y, 4}}, 1, {}).release();
        m_series->Add(m_deep);
        m_experiment->GetImageCollection()->Add(m_series);
    }

    CModelExperiment* m_experiment = nullptr;
    CNDAImage* m_top = nullptr;
    CNDImageCollection* m_series = nullptr;
    CNDAImage* m_deep = nullptr;
};

TEST_F(ExperimentsAnalyserTest, PathsResolveByNameOrFullPathWithWholeSegmentsOnly) {
    CSpezExperimentsAnalyser analyser;
    const CString name = m_experiment->GetName();
    const CString full = m_experiment->GetPathName();
    struct SCase {
        CString path;
        CNDAImage* expected;
    };
    // A path resolves only to an image, so the experiment alone and the collection alone give
    // null. Segments must match whole: an experiment name one character short or with an added "x"
    // finds nothing, and "/To" does not find "Top".
    const SCase cases[] = {
        {name + L"/Series/Deep", m_deep}, {full + L"/Series/Deep", m_deep},
        {full + L"/Top", m_top},          {name, nullptr},
        {name + L"/Series", nullptr},     {name.Left(name.GetLength() - 1) + L"/Top", nullptr},
        {name + L"x/Top", nullptr},       {name + L"/To", nullptr},
    };
    for (const SCase& item : cases)
        EXPECT_EQ(analyser.FindInExperiments(item.path), item.expected) << item.path.ToUtf8();
}

TEST_F(ExperimentsAnalyserTest, ListsImagePathsFindsIdentifiersAndHasNoROIsWithoutExperiments) {
    CSpezExperimentsAnalyser analyser;
    std::vector<CString> paths;
    EXPECT_TRUE(analyser.ListImagePaths(paths, false));
    const CString name = m_experiment->GetName();
    // The listing puts "Top" before the image inside the collection, which is why the deep path
    // has index 1 below.
    EXPECT_EQ(paths, (std::vector<CString>{name + L"/Top", name + L"/Series/Deep"}));
    EXPECT_EQ(CSpezExperimentsAnalyser::IndexOfName(paths, name + L"/Series/Deep"), 1);
    EXPECT_EQ(CSpezExperimentsAnalyser::IndexOfName(paths, L"top"), -1);
    EXPECT_EQ(CSpezExperimentsAnalyser::MakeImagePath(m_experiment, m_top),
              m_experiment->GetPathName() + L"/Top");
    // The application names the image as the tree publishes its selection; a collection is no image.
    EXPECT_EQ(CModelApplication::GetSelectionText(m_top, m_experiment),
              m_experiment->GetPathName() + L"/Top");
    EXPECT_EQ(CModelApplication::GetSelectionText(m_series, m_experiment), CString());
    // An image in a collection is named through it, so that the text finds it again.
    const CString deep = CModelApplication::GetSelectionText(m_deep, m_experiment);
    EXPECT_EQ(deep, m_experiment->GetPathName() + L"/Series/Deep");
    EXPECT_EQ(analyser.FindInExperiments(deep), m_deep);
    EXPECT_EQ(CModelApplication::GetSelectionText(m_top, nullptr), CString());
    EXPECT_EQ(CModelApplication::GetSelectionText(nullptr, m_experiment), CString());
    EXPECT_TRUE(analyser.ContainsImageId(m_deep->GetID()));
    EXPECT_FALSE(analyser.ContainsImageId(m_series->GetID()));

    std::vector<CString> sets;
    analyser.ListROISetPaths(sets, true);
    EXPECT_TRUE(sets.empty());
    // An open experiment without ROI sets gives an empty list, but no experiment at all gives one
    // placeholder text, so an entry is not always a path.
    Experiments().CloseAll();
    analyser.ListROISetPaths(sets, true);
    EXPECT_EQ(sets, std::vector<CString>{L"No ROIs Available"});
}

} // namespace
