/*
 * Runs the quantification validator and the two view validators against one shared subject and
 * checks the lists, charts and tables they write back. The fixture poses as application and image
 * viewer, so the validators find its small two-channel image as the shown one. `Build` wires the
 * validators to the parameter ids, and `Validate` runs the quantification first because the views
 * read its result. Tests change parameters directly in the subject and validate again.
 */
#include "Applications/core/App_QuantiMathTool.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_Profile.h"
#include "Applications/quantification/App_Validator_QuantView.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

namespace {

using namespace analysis_testing;
using SSelectionList = std::vector<SQuantSelection>;
using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

// Unselected rows get the suffix " (off)", so one comparison covers the names, their order and the
// selection state.
std::vector<std::string> Names(const SSelectionList& list) {
    std::vector<std::string> names;
    for (const SQuantSelection& row : list)
        names.push_back(row.name.ToUtf8() + (row.selected ? "" : " (off)"));
    return names;
}

// Lists the parameters in their stored order, which for the chart subject is the order of the
// charts.
std::vector<std::string> Names(const CLSubject& subject) {
    std::vector<std::string> names;
    for (int i = 0; i < subject.GetParamCount(); ++i)
        names.push_back(subject.GetNameAt(i).ToUtf8());
    return names;
}

// A section "Head" with the given value, then "A" and "B"; no curve.
class CSectionCalculation : public CApp_QuantiCalculation_OneImageStandard {
public:
    bool EvaluateResults(const CImageAnalyser&, uint32_t, uint32_t, const CImageAnalyser&, CLSubject&,
                         SQuantCalcSettings&) override {
        return true;
    }
    bool CalculateImage(const CImageAnalyser&, uint32_t, uint32_t, CResultImageAnalyser&, CNDLUTDescription&,
                        CLSubject& values, SQuantCalcSettings&) override {
        values.AddParamTyped<bool>(L"Head", false);
        values.AddParamTyped<CString>(L"A", L"1");
        values.AddParamTyped<CString>(L"B", L"2");
        // False says that there is no curve image; the values added above are still used for the
        // table.
        return false;
    }
};

// A tool that asks for no input and adds no values, so that it contributes nothing but its own
// chart entry.
class CNoInputTool : public CApp_QuantiMathTool {
public:
    // With an empty list there is no calculation the tool has to wait for.
    std::vector<uint32_t> GetInputIds() const override { return {}; }
    bool Compute(const CApp_Quantification&, SImageHandleList&, CNDLUTDescription&, CLSubject&) override {
        return true;
    }
};

class CNoInputToolDescription : public CApp_QuantiMathToolDescription {
public:
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification&) const override {
        return std::make_unique<CNoInputTool>();
    }
};

// Implements the two interfaces itself, so the path from application to viewer to image ends at
// `m_image`.
class QuantValidatorsTest : public QuantificationFixture<AnalysisTest>,
                            public CMirellApplicationFace,
                            public CModelImageViewerFace {
protected:
    void SetUp() override {
        QuantificationFixture<AnalysisTest>::SetUp();
        CApp_QuantificationManager::CreateInstance();
        CApp_TableManager::CreateInstance();
        // Makes the fixture the current application. This must be undone in `TearDown`, since the
        // pointer would otherwise outlive the test.
        CMirellApplicationFace::Set(this);
        // The two channels are what later appear as "Channel 1" and "Channel 2" in the selections.
        m_image = RawImage({{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Channel, 2}}, 1, 8);
        WriteSamples<uint8_t>(*m_image, [](size_t i) { return i % 7; });
        // The parameters are added before `Build` hands their ids to the validators. They start
        // with empty descriptions and lists, so what a test reads later was written by a validator
        // or by the test itself.
        ids.ViewerTempImageDescription =
            m_subject.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
        ids.ROI_ROISetDesc = m_subject.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{});
        ids.ViewerCoorPosition = m_subject.AddParamTyped(L"ViewerCoorPosition", CLSubject(true));
        ids.QuantificationDescription =
            m_subject.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
        ids.GraphsAndStatitic = m_subject.AddParamTyped(L"GraphsAndStatitic", STableDescription{});
        ids.FrameEndCount = m_subject.AddParamTyped<int32_t>(L"FrameEndCount", 0);
        ids.ChartChanSelection = m_subject.AddParamTyped(L"ChartChanSelection", SSelectionList{});
        ids.ChartRoiSelection = m_subject.AddParamTyped(L"ChartRoiSelection", SSelectionList{});
        ids.GraphChannelSortState = m_subject.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
        ids.TableChanSelection = m_subject.AddParamTyped(L"TableChanSelection", SSelectionList{});
        ids.TableRoiSelection = m_subject.AddParamTyped(L"TableRoiSelection", SSelectionList{});
        ids.TableEntries = m_subject.AddParamTyped(L"TableEntries", SSelectionList{});
        // The outputs of the two views. They are kept apart from `ids` and passed to the view
        // validators one by one.
        m_chartsId = m_subject.AddParamTyped(L"Charts", CLSubject(true));
        m_tableId = m_subject.AddParamTyped(L"Table", STableDescription{});
    }
    void TearDown() override {
        // The views go first, then the quantification they read. All three are gone before the
        // managers are released and before the image is destroyed.
        m_table.reset();
        m_graph.reset();
        m_validator.reset();
        CMirellApplicationFace::Set(nullptr);
        CApp_TableManager::ReleaseInstance();
        CApp_QuantificationManager::ReleaseInstance();
        m_image.reset();
        QuantificationFixture<AnalysisTest>::TearDown();
    }
    // There is neither an experiment nor a document, so the active viewer is the one source of an
    // image.
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    CModelImageViewerFace* GetActiveImageViewer() const override {
        // The interface asks for a mutable viewer from a const method. The cast is valid because
        // the fixture object itself is not const.
        return const_cast<QuantValidatorsTest*>(this);
    }
    CNDAImage* GetImage() override { return m_image.get(); }
    CModel* GetDocument() override { return nullptr; }

    // The kind's set-up: the validator "Quant" with its single-image sub-validator and the calculation,
    // three regions, and the two view validators.
    template <class Calculation> void Build() {
        m_validator = std::make_unique<CApp_Validator_Quantification>(L"Quant", 1);
        m_validator->SetParamIds(ids);
        m_validator->Attach(&m_subject);
        auto sub = std::make_unique<CApp_SubValidator_QuantOneSingleImage>();
        // The sub-validator shares the image, region, position and quantification parameters with
        // its parent, so both see the same values in the subject.
        sub->SetParamIds(ids.ViewerTempImageDescription, ids.ROI_ROISetDesc, ids.ViewerCoorPosition,
                         ids.QuantificationDescription, 0);
        // Kept before the move so that tests can add math tools later; the parent owns the object.
        m_sub = sub.get();
        m_validator->SetSubValidator(std::move(sub));
        ASSERT_TRUE(m_sub->AddCalculationDescription(TCApp_QuantiCalculationDescription<Calculation>()));
        // Three boxes, each 2 wide and 3 high, side by side at x = 0, 2 and 4. They cover x from 0
        // to 6 and fit into the 8 x 6 image.
        for (const auto& [name, x] :
             {std::pair{L"left", 0.0}, std::pair{L"middle", 2.0}, std::pair{L"right", 4.0}}) {
            auto roi = Box(x, 0, x + 2, 3);
            roi->SetName(name);
            m_validator->GetROISet().GetROIContainer().AddROI(roi.release());
        }
        // The graph view gets the chart selections and the table view the table selections, so a
        // choice made in one does not affect the other. Both read the same quantification
        // description.
        m_graph = std::make_unique<CApp_Validator_QuantView_Graph>();
        m_graph->SetParamIds(ids.QuantificationDescription, ids.ChartRoiSelection, ids.ChartChanSelection,
                             m_chartsId, ids.GraphChannelSortState);
        m_graph->Attach(&m_subject);
        m_table = std::make_unique<CApp_Validator_QuantView_Table>();
        m_table->SetParamIds(ids.QuantificationDescription, ids.TableRoiSelection, ids.TableChanSelection,
                             m_tableId, ids.TableEntries);
        m_table->Attach(&m_subject);
    }
    void Validate() {
        // The order matters: this call fills in the image and computes the quantification that the
        // two views then list.
        m_validator->Validate();
        m_graph->Validate();
        m_table->Validate();
    }
    template <class Value> Value Read(uint32_t id) const {
        // Starts from a default value, so a parameter that cannot be read gives an empty
        // description or list.
        Value value{};
        m_subject.GetValue(id, value);
        return value;
    }

    // Filled in `SetUp` and passed as a whole to the quantification validator, in parts to the
    // others.
    SApp_QuantParamIDs ids;
    uint32_t m_chartsId = 0, m_tableId = 0;
    CLSubject m_subject{true};
    std::unique_ptr<CNDMultiDimImage> m_image;
    std::unique_ptr<CApp_Validator_Quantification> m_validator;
    // Not owned; valid as long as `m_validator` lives.
    CApp_SubValidator_QuantOneSingleImage* m_sub = nullptr;
    std::unique_ptr<CApp_Validator_QuantView_Graph> m_graph;
    std::unique_ptr<CApp_Validator_QuantView_Table> m_table;
};

// The operator's choice is tied to the row's name. Channel 2 stays off after a new calculation,
// but the deselected third region is renamed, so it counts as new and comes back selected.
TEST_F(QuantValidatorsTest, SelectionsListEveryChannelAndROIAndKeepTheOperatorsChoice) {
    Build<CApp_QuantiCalculation_Profile>();
    Validate();
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Names(Read<SSelectionList>(ids.ChartChanSelection)), (Rows{"Channel 1", "Channel 2"}));
    EXPECT_EQ(Names(Read<SSelectionList>(ids.ChartRoiSelection)), (Rows{"left", "middle", "right"}));
    // With sort state 0 there is one chart per channel.
    EXPECT_EQ(Names(Read<CLSubject>(m_chartsId)), (Rows{"Channel 1", "Channel 2"}));

    // The list is read as a copy, so a change takes effect after it is written back.
    SSelectionList channels = Read<SSelectionList>(ids.ChartChanSelection);
    channels[1].selected = false;
    m_subject.SetValue(ids.ChartChanSelection, channels);
    SSelectionList rois = Read<SSelectionList>(ids.ChartRoiSelection);
    rois[2].selected = false;
    m_subject.SetValue(ids.ChartRoiSelection, rois);
    (*std::next(m_validator->GetROISet().GetROIContainer().GetROIs()->begin(), 2))->SetName(L"renamed");
    // The end of a frame makes the validator calculate again, which brings in the new region name.
    m_subject.SetValue<int32_t>(ids.FrameEndCount, 1);
    Validate();
    EXPECT_EQ(Names(Read<SSelectionList>(ids.ChartChanSelection)), (Rows{"Channel 1", "Channel 2 (off)"}));
    EXPECT_EQ(Names(Read<SSelectionList>(ids.ChartRoiSelection)), (Rows{"left", "middle", "renamed"}));

    // Sort state 1 turns the arrangement round: one chart per selected region, with the selected
    // channels inside.
    m_subject.SetValue<int32_t>(ids.GraphChannelSortState, 1);
    Validate();
    const CLSubject charts = Read<CLSubject>(m_chartsId);
    EXPECT_EQ(Names(charts), (Rows{"left", "middle", "renamed"}));
    CLSubject left(true);
    // Channel 2 is off, so the chart of this region holds Channel 1 alone.
    charts.GetValueByName(L"left", left);
    EXPECT_EQ(left.GetParamCount(), 1) << "only the selected channel";

    // The same tool is added twice. Charts of tools follow those of the regions, and the second
    // gets the suffix "_2" because names in the subject serve as keys.
    m_sub->AddMathTool(CNoInputToolDescription());
    m_sub->AddMathTool(CNoInputToolDescription());
    Validate();
    EXPECT_EQ(Names(Read<CLSubject>(m_chartsId)),
              (Rows{"left", "middle", "renamed", "Calculation", "Calculation_2"}));
}

// The shown image never changes here. Only the frame counter does, and that must be enough to
// renew the image description, because a finished frame can alter the pixels behind the same
// image.
TEST_F(QuantValidatorsTest, TheImageDescriptionFollowsTheShownImageAndTheEndOfEveryFrame) {
    Build<CApp_QuantiCalculation_Profile>();
    Validate();
    const SImageDescription first = Read<SImageDescription>(ids.ViewerTempImageDescription);
    // The reference in the description resolves to the fixture's own image, so the viewer's image
    // was taken over and not a copy.
    EXPECT_EQ(SImageHandle(first.firstReference).GetImage(), m_image.get());
    EXPECT_EQ(Read<SROISetDescription>(ids.ROI_ROISetDesc).id, m_validator->GetROISetId());
    // The description starts with stamp 0, so any other value shows that a calculation was
    // published.
    EXPECT_NE(Read<SQuantificationDescription>(ids.QuantificationDescription).stamp, 0u);
    m_subject.SetValue<int32_t>(ids.FrameEndCount, 4);
    Validate();
    EXPECT_NE(Read<SImageDescription>(ids.ViewerTempImageDescription), first);
}

// Covers how a table keeps an earlier choice while new rows follow their header, and when it is
// left alone.
TEST_F(QuantValidatorsTest, TheTableIgnoresUnrelatedChangesAndAFalseHeaderStartsItsGroupUnselected) {
    Build<CSectionCalculation>();
    // A choice stored before the table was first built: "A" is on. "Head" takes its own value
    // false, and "B", which has no stored choice, follows the header and starts off.
    m_subject.SetValue(ids.TableEntries, SSelectionList{{L"A", true, 0, false}});
    Validate();
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Names(Read<SSelectionList>(ids.TableEntries)), (Rows{"Head (off)", "A", "B (off)"}));
    const STableDescription built = Read<STableDescription>(m_tableId);
    EXPECT_NE(built.stamp, 0u);

    // The sort state belongs to the graph view and is not among the ids given to the table, so
    // validating the table must keep id and stamp as they were.
    m_subject.SetValue<int32_t>(ids.GraphChannelSortState, 1);
    m_table->Validate();
    EXPECT_EQ(Read<STableDescription>(m_tableId), built) << "an unrelated change builds nothing";
}

} // namespace
