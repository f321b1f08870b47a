/*
 * Checks how a validator keeps the parameters of a viewer consistent: the running position, the
 * coordinates per dimension, the number of positions, the channels and the gallery flag. Load puts
 * a new preview and validator behind a host that lives for the whole test, then raises the data
 * status so that the validator runs. The tests set one parameter through the host and read the
 * others the validator derived from it. Because the host outlives a Load, its values carry over,
 * which the reload tests depend on. The last tests call the static helpers for comparing and
 * labelling dimensions directly.
 */
#include "viewer/appviewer/App_Validator_Layouter.h"

#include "foundation/LSubjectOwner.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct LayouterSubject : TestSubject {
    LayouterSubject() {
        CLSubject& own = GetOwnSubject();
        dataStatus = own.AddParamTyped<uint32_t>(L"PreViewDataStatusOriginal", 0);
        coordinates = own.AddParamTyped<CLSubject>(L"CoorPosition", CLSubject());
        position = own.AddParamTyped<int>(L"Position", 1);
        numberOfPositions = own.AddParamTyped<int>(L"NumberOfPositions", 1);
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
        dataAtMouse = own.AddParamTyped<CApp_StatusBarWnd::SPositionalData>(L"DataAtMousePosition", {});
        gallery = own.AddParamTyped<bool>(L"ShowGallery", true);
        progress = own.AddParamTyped<CLSubject>(L"ProgressValue", CLSubject());
    }
    // The value starts at 0 and the result of the lookup is ignored, so this can't tell a missing
    // dimension from one at 0. Where the difference matters, count the parameters of the
    // coordinates instead.
    uint32_t Coordinate(const wchar_t* name) {
        uint32_t value = 0;
        Get<CLSubject>(coordinates).GetValueByName(name, value);
        return value;
    }

    uint32_t dataStatus, coordinates, position, numberOfPositions, channels, dataAtMouse, gallery, progress;
};

// A z or t of 0 leaves that dimension out, while the channel dimension is there in every case and
// comes last. A pixel and a z step are one micrometre, a time step is one second.
std::vector<CNDDimensionSingle> Dimensions(uint32_t z, uint32_t t, uint32_t channels) {
    std::vector<CNDDimensionSingle> dimensions{MakeDimension(NDKind::X, 8, 8e-6, L"m"),
                                               MakeDimension(NDKind::Y, 8, 8e-6, L"m")};
    if (z)
        dimensions.push_back(MakeDimension(NDKind::Z, z, z * 1e-6, L"m"));
    if (t)
        dimensions.push_back(MakeDimension(NDKind::T, t, t * 1.0, L"s"));
    dimensions.push_back(MakeDimension(NDKind::Channel, channels, channels, L""));
    return dimensions;
}

class App_Validator_LayouterTest : public testing::Test {
protected:
    void Load(std::vector<CNDDimensionSingle> dimensions) {
        // The validator holds a plain pointer to the preview, so it has to go before the preview
        // is replaced.
        m_validator.reset();
        m_preview = std::make_unique<ArrayPreView>(std::move(dimensions));
        m_validator = std::make_unique<CApp_Validator_Layouter>(m_preview.get());
        m_validator->SetParameterIds(m_host.dataStatus, m_host.coordinates, m_host.position,
                                     m_host.numberOfPositions, m_host.channels, m_host.dataAtMouse,
                                     m_host.gallery, m_host.progress);
        ASSERT_TRUE(m_host.GetOwnChangeManager().SetValidator(m_validator.get()));
        // The counter makes each status differ from the last, so that every Load is a change to
        // the host even when the dimensions are the same.
        m_host.Set(m_host.dataStatus, ++m_status);
    }

    // Members are destroyed from the bottom up: the validator before the preview it points to, and
    // both before the host.
    LayouterSubject m_host;
    std::unique_ptr<ArrayPreView> m_preview;
    std::unique_ptr<CApp_Validator_Layouter> m_validator;
    uint32_t m_status = 0;
};

TEST_F(App_Validator_LayouterTest, PositionsCountTheOtherDimensionsWithTheFirstVaryingFastest) {
    Load(Dimensions(10, 5, 2));
    EXPECT_EQ(m_host.Get<int>(m_host.numberOfPositions), 50);
    EXPECT_TRUE(m_host.Get<bool>(m_host.gallery));

    m_host.Set(m_host.coordinates, Coordinates({{L"z", 3}, {L"t", 2}}));
    // Positions count from 1 and coordinates from 0: 1 + 3 + 2 * 10 = 24, with the 10 planes of z
    // as the stride of t.
    EXPECT_EQ(m_host.Get<int>(m_host.position), 24);

    // The coordinates already belong to position 24. Going to 1 first makes sure that those read
    // below were computed from the position and aren't left over.
    m_host.Set(m_host.position, 1);
    m_host.Set(m_host.position, 24);
    EXPECT_EQ(m_host.Coordinate(L"z"), 3u);
    EXPECT_EQ(m_host.Coordinate(L"t"), 2u);
}

TEST_F(App_Validator_LayouterTest, APositionOutsideTheRangeIsCorrectedToTheNearestEnd) {
    Load(Dimensions(10, 5, 1));
    // The valid range is 1 to 10 * 5 = 50. The pair {50, 50} has to stay last, because the
    // coordinates checked after the loop belong to it: 49 steps from the start are z 9 and t 4.
    for (const auto& [given, corrected] : {std::pair{0, 1}, {51, 50}, {-7, 1}, {50, 50}}) {
        m_host.Set(m_host.position, given);
        EXPECT_EQ(m_host.Get<int>(m_host.position), corrected) << given;
    }
    EXPECT_EQ(m_host.Coordinate(L"z"), 9u);
    EXPECT_EQ(m_host.Coordinate(L"t"), 4u);
}

TEST_F(App_Validator_LayouterTest, ASliceWithoutFurtherDimensionsHasOnePositionAndNoGallery) {
    Load(Dimensions(0, 0, 3));
    EXPECT_EQ(m_host.Get<int>(m_host.numberOfPositions), 1);
    EXPECT_EQ(m_host.Get<int>(m_host.position), 1);
    EXPECT_FALSE(m_host.Get<bool>(m_host.gallery));
    EXPECT_EQ(m_host.Get<CLSubject>(m_host.channels).GetParamCount(), 3);
}

// A slice shown after a time series keeps no frame of the series, which would name a dimension the
// slice lacks.
TEST_F(App_Validator_LayouterTest, ASliceShownAfterATimeSeriesKeepsNoCoordinateOfIt) {
    Load(Dimensions(0, 5, 2));
    m_host.Set(m_host.position, 3);
    ASSERT_EQ(m_host.Coordinate(L"t"), 2u);

    Load(Dimensions(0, 0, 2));
    // Counted rather than read by name, since Coordinate would give 0 for a leftover t at 0 as
    // well.
    EXPECT_EQ(m_host.Get<CLSubject>(m_host.coordinates).GetParamCount(), 0);
    EXPECT_EQ(m_host.Get<int>(m_host.position), 1);
}

// The channels are a nested subject with one flag per channel, named from \"1\" on. The second
// Load changes z from 4 to 6 but keeps three channels, so the switched-off one stays off; the
// third has two channels and starts with both on.
TEST_F(App_Validator_LayouterTest, TheChannelSelectionSurvivesAReloadWithTheSameChannelCountOnly) {
    Load(Dimensions(4, 0, 3));
    CLSubject selection = m_host.Get<CLSubject>(m_host.channels);
    ASSERT_TRUE(selection.SetValueByName(L"2", false));
    m_host.Set(m_host.channels, selection);

    Load(Dimensions(6, 0, 3));
    // Starts as the opposite of the expected value, so a lookup that finds nothing fails the test.
    bool second = true;
    m_host.Get<CLSubject>(m_host.channels).GetValueByName(L"2", second);
    EXPECT_FALSE(second);

    Load(Dimensions(6, 0, 2));
    const CLSubject all = m_host.Get<CLSubject>(m_host.channels);
    ASSERT_EQ(all.GetParamCount(), 2);
    for (const wchar_t* name : {L"1", L"2"}) {
        bool on = false;
        all.GetValueByName(name, on);
        EXPECT_TRUE(on) << name;
    }
}

TEST_F(App_Validator_LayouterTest, TheDisplayFollowsTheComputationAndRefreshesTheValuesAtTheMouse) {
    Load(Dimensions(10, 5, 1));
    const size_t asked = m_preview->m_axesCalls.size();
    m_host.Set(m_host.progress, Coordinates({{L"z", 4}, {L"y", 3}}));
    // Position 5 is z 4 plus 1, with t at 0; the y of the progress has no part in it.
    EXPECT_EQ(m_host.Get<int>(m_host.position), 5);
    EXPECT_EQ(m_host.Coordinate(L"z"), 4u);
    // Proves that the values were asked for again after the change; without it the next line could
    // be looking at a call made by Load.
    ASSERT_GT(m_preview->m_axesCalls.size(), asked);
    EXPECT_FALSE(m_preview->m_axesCalls.back().withCoordinates);
}

// A preview computed anew is a new picture at the same position: no pointer rests on it yet.
TEST_F(App_Validator_LayouterTest, ANewPictureLeavesTheValuesAtTheMouseBlank) {
    Load(Dimensions(4, 0, 2));
    const size_t asked = m_preview->m_axesCalls.size();
    m_host.Set(m_host.dataStatus, ++m_status);
    ASSERT_GT(m_preview->m_axesCalls.size(), asked);
    EXPECT_FALSE(m_preview->m_axesCalls.back().withCoordinates);
    // The stand-in preview answers -1 for a line without coordinates.
    const auto shown = m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse);
    ASSERT_EQ(shown.m_positionalValues.size(), 1u);
    EXPECT_EQ(shown.m_positionalValues[0].m_value, -1.0);
}

TEST_F(App_Validator_LayouterTest, DimensionListsCompareWithSizesOfOneAsAbsent) {
    const CLSubject withZ = Coordinates({{L"x", 8}, {L"z", 1}, {L"ch", 2}});
    const CLSubject withoutZ = Coordinates({{L"x", 8}, {L"ch", 3}});
    // The two lists differ in z, where 1 counts as absent, and in ch, 2 against 3. The last
    // argument set to true leaves the channels out of the comparison, so only with false do the
    // lists differ.
    EXPECT_TRUE(CApp_Validator_Layouter::SameDimensions(withZ, withoutZ, true));
    EXPECT_FALSE(CApp_Validator_Layouter::SameDimensions(withZ, withoutZ, false));
    EXPECT_FALSE(CApp_Validator_Layouter::SameDimensions(withZ, Coordinates({{L"x", 8}, {L"z", 2}}), true));
    EXPECT_TRUE(
        CApp_Validator_Layouter::DimensionsContained(Coordinates({{L"z", 1}}), Coordinates({}), false));

    int position = 0;
    // Neither an empty subject nor a dimension unknown to the list gives a position: both are
    // reported by the return value.
    EXPECT_FALSE(CApp_Validator_Layouter::CoordinatesToPosition(CLSubject(), withZ, position, true));
    EXPECT_FALSE(
        CApp_Validator_Layouter::CoordinatesToPosition(Coordinates({{L"qq", 3}}), withZ, position, true));
}

TEST_F(App_Validator_LayouterTest, PositionLabelsAreThePhysicalCoordinates) {
    Load(Dimensions(11, 0, 1));
    CLSubject labels;
    // The step is one micrometre, so plane 5 has to carry a 5 in its label. Only the digit is
    // looked for, which leaves the format and the unit free.
    ASSERT_TRUE(CApp_Validator_Layouter::MakePositionLabels(*m_preview, Coordinates({{L"z", 5}}), labels));
    CString text;
    ASSERT_TRUE(labels.GetValueByName(L"z", text));
    EXPECT_NE(text.Find(L"5"), -1) << text.ToUtf8();
    // This preview has no t, and asking for a label of it fails as a whole.
    EXPECT_FALSE(CApp_Validator_Layouter::MakePositionLabels(*m_preview, Coordinates({{L"t", 1}}), labels));
}

} // namespace
