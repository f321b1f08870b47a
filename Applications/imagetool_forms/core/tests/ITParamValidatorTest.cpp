/*
 * Runs a parameter validator against a parameter subject and checks what it writes back. A test
 * adds parameters to a CLSubject, hands their ids to the validator as rules, attaches the subject,
 * calls Validate and reads the parameters again. The angle and bit-depth tests need nothing but a
 * subject, while the fixture tests also open experiments with images and need the image manager.
 * Image choices are remembered in static storage that outlives a validator, so the fixture empties
 * it before each test.
 */
#include "Applications/imagetool_forms/core/ITParamValidator.h"

#include "Applications/core/ImageDescription.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <gtest/gtest.h>

namespace {

using documents_testing::DocumentsTest;

TEST(ITParamValidatorAngles, AnglesFoldIntoPlusMinus180) {
    // Pairs of input and expected result, folded by whole turns: 725 - 2 * 360 = 5 and 190 - 360 =
    // -170. Both ends of the range are kept with their sign, so 540 gives 180 but -540 gives -180.
    const std::vector<std::pair<double, double>> cases{{540, 180}, {-540, -180}, {190, -170}, {-190, 170},
                                                       {725, 5},   {-725, -5},   {180, 180},  {-45, -45}};
    CLSubject subject(true);
    CITParamValidator validator;
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < cases.size(); ++i) {
        ids.push_back(
            subject.AddParamTyped(CString(L"Angle") + CString(std::to_wstring(i).c_str()), cases[i].first));
        validator.AddAngle(ids.back());
    }
    validator.Attach(&subject);
    validator.Validate();
    for (size_t i = 0; i < cases.size(); ++i) {
        double value = 0;
        ASSERT_TRUE(subject.GetValue(ids[i], value));
        EXPECT_DOUBLE_EQ(value, cases[i].second) << cases[i].first;
    }
}

TEST(ITParamValidatorOption, AnOptionBeyondTwelveBitsBecomesEightBits) {
    CLSubject subject(true);
    const uint32_t option = subject.AddParamTyped(L"ConverterOption", eITC_16_Bit);
    CITParamValidator validator;
    validator.SetOptionId(option);
    validator.Attach(&subject);
    validator.Validate();
    // Starts at the refused value, so the comparison below passes only if the read really
    // delivered the corrected one.
    EITBitConverterOptionTyp value = eITC_16_Bit;
    ASSERT_TRUE(subject.GetValue(option, value));
    EXPECT_EQ(value, eITC__8_Bit);
    // Twelve bits is the largest depth still accepted, so a second Validate on the same validator
    // must leave it alone.
    subject.SetValue(option, eITC_12_Bit);
    validator.Validate();
    subject.GetValue(option, value);
    EXPECT_EQ(value, eITC_12_Bit);
}

// Offers one subject with a parameter for each output a rule can publish. A test binds only the
// ids it needs; an id of 0 in a rule stands for no parameter.
class ITParamValidatorTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        CApp_ImageManager::CreateInstance();
        // Both stores are static: a choice left by an earlier test would otherwise become the
        // default image here and change the result.
        CITParamValidator::RememberedImages().fill(CString());
        CITParamValidator::OwnChoices().clear();
        imageId = subject.AddParamTyped(L"Source_Image", CString());
        // The three flags start true, so a false one read later was written by the validation.
        validId = subject.AddParamTyped(L"ApplicationDataValid", true);
        editId = subject.AddParamTyped(L"ApplicationEditAllowed", true);
        bothId = subject.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
        bitsId = subject.AddParamTyped(L"Resolution", int32_t{0});
        largestId = subject.AddParamTyped(L"Largest", int32_t{0});
        descriptionId = subject.AddParamTyped(L"Description", SImageDescription{});
        positionId = subject.AddParamTyped(L"Position", int32_t{0});
        limitId = subject.AddParamTyped(L"Limit", int32_t{0});
        // Starts false, the other way round from the flags above, so that a true shows the
        // position rule wrote it.
        dimensionValidId = subject.AddParamTyped(L"DimensionValid", false);
    }
    void TearDown() override {
        CApp_ImageManager::DestroyInstance();
        DocumentsTest::TearDown();
    }
    // Called after the rules are added; it attaches but does not validate, so a test can still
    // change values before its first Validate.
    void Bind(CITParamValidator& validator) {
        validator.SetFlagIds(validId, editId, bothId);
        validator.Attach(&subject);
    }
    // A failed read is reported by the EXPECT and yields a value-initialised T, because ASSERT
    // cannot be used in a function that returns a value.
    template <typename T> T Read(uint32_t id) {
        T value{};
        EXPECT_TRUE(subject.GetValue(id, value));
        return value;
    }
    // Builds the name under which the validator knows an image: the experiment's path name, a
    // slash and the image's own name.
    CString Key(CModelExperiment& experiment, const wchar_t* name) {
        return experiment.GetPathName() + L"/" + name;
    }

    CLSubject subject{true};
    uint32_t imageId = 0, validId = 0, editId = 0, bothId = 0, bitsId = 0, largestId = 0, descriptionId = 0;
    uint32_t positionId = 0, limitId = 0, dimensionValidId = 0;
};

TEST_F(ITParamValidatorTest, WithNoImageOpenTheNameIsEmptiedAndTheDataAreInvalid) {
    // No experiment is added in this test, so there is no first image to fall back on and the
    // stale name has to go.
    subject.SetValue(imageId, CString(L"Gone/Image"));
    CITParamValidator validator;
    validator.AddImageRule(imageId, true);
    Bind(validator);
    validator.Validate();
    EXPECT_EQ(Read<CString>(imageId), CString());
    EXPECT_FALSE(Read<bool>(validId));
    EXPECT_FALSE(Read<bool>(bothId));
}

TEST_F(ITParamValidatorTest, AnUnknownNameTakesTheFirstImageAndPublishesItsDepthAndDescription) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"First", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // The last argument stores two bytes per sample, which gives 16 bits and a largest value of
    // 2^16 - 1 = 65535; the first image has 8 bits and 255.
    AddImage(experiment, L"Second", {{NDKind::X, 4}, {NDKind::Y, 4}}, 2);
    subject.SetValue(imageId, CString(L"nothing"));
    // With editing refused, valid data must still leave the combined flag false, which tells the
    // two flags apart.
    subject.SetValue(editId, false);
    CITParamValidator validator;
    validator.AddImageRule(imageId, true, 0, largestId, false, bitsId, descriptionId);
    Bind(validator);
    validator.Validate();
    EXPECT_EQ(Read<CString>(imageId), Key(experiment, L"First"));
    EXPECT_EQ(Read<int32_t>(bitsId), 8);
    EXPECT_EQ(Read<int32_t>(largestId), 255);
    EXPECT_TRUE(Read<bool>(validId));
    EXPECT_FALSE(Read<bool>(bothId));
    const SImageDescription description = Read<SImageDescription>(descriptionId);
    EXPECT_EQ(description.name, Key(experiment, L"First"));
    // The reference has to be a live handle of the image manager, not merely a number other than
    // zero.
    ASSERT_NE(description.firstReference, 0);
    EXPECT_NE(CApp_ImageManager::GetInstance()->GetImage(description.firstReference), nullptr);

    subject.SetValue(imageId, Key(experiment, L"Second"));
    validator.Validate();
    EXPECT_EQ(Read<int32_t>(bitsId), 16);
    EXPECT_EQ(Read<int32_t>(largestId), 65535);
}

TEST_F(ITParamValidatorTest, AnXYZRuleFailsOnAPlane) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Plane", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CITParamValidator validator;
    // The fifth argument demands X, Y and Z. The only image open lacks Z, so the data are refused
    // although an image is there.
    validator.AddImageRule(imageId, false, 0, 0, true);
    Bind(validator);
    validator.Validate();
    EXPECT_FALSE(Read<bool>(validId));
}

// A rule needing dimensions refuses an image without one of them, naming it, and takes one with all.
TEST_F(ITParamValidatorTest, ARuleNeedingALambdaDimensionRefusesChannelsAndSaysSo) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Channels", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}});
    AddImage(experiment, L"Lambda", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Lambda, 3}});
    CITParamValidator validator;
    validator.AddImageRule(imageId, false);
    validator.NeedDimensions(imageId, L"a lambda scan", {NDKind::X, NDKind::Y, NDKind::Lambda});
    Bind(validator);
    subject.SetValue(imageId, Key(experiment, L"Channels"));
    validator.Validate();
    EXPECT_FALSE(Read<bool>(validId));
    // The text is put together from the label given to NeedDimensions, the list of needed
    // dimensions and the missing one.
    EXPECT_EQ(validator.GetRefusal(imageId),
              CString(L"the tool needs a lambda scan (x, y and \u03bb), the image has no \u03bb"));
    subject.SetValue(imageId, Key(experiment, L"Lambda"));
    validator.Validate();
    EXPECT_TRUE(Read<bool>(validId));
    // The refusal belongs to the last Validate and is emptied once an image fits.
    EXPECT_EQ(validator.GetRefusal(imageId), CString());
}

TEST_F(ITParamValidatorTest, AOneBasedPositionIsHeldInsideItsDimension) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Stack", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 10}});
    CITParamValidator validator;
    validator.AddImageRule(imageId, false);
    // Z has 10 planes and the position counts from one, so 1 to 10 are allowed. The starting 0
    // lies below that range and becomes 1.
    validator.AddPositionRule(NDKind::Z, positionId, imageId, false, limitId, dimensionValidId, 1, true);
    Bind(validator);
    validator.Validate();
    EXPECT_EQ(Read<int32_t>(limitId), 10);
    EXPECT_EQ(Read<int32_t>(positionId), 1);
    EXPECT_TRUE(Read<bool>(dimensionValidId));

    // One past the end goes back to the first position, 1, and not to the limit of 10.
    subject.SetValue(positionId, int32_t{11});
    validator.Validate();
    EXPECT_EQ(Read<int32_t>(positionId), 1);

    // Along a dimension the image lacks, a required count of two fails the data.
    CITParamValidator time;
    time.AddImageRule(imageId, false);
    // The flag is true from the first validator, so the false read below comes from this rule.
    time.AddPositionRule(NDKind::T, positionId, imageId, true, 0, dimensionValidId, 2, true);
    Bind(time);
    time.Validate();
    EXPECT_FALSE(Read<bool>(dimensionValidId));
    EXPECT_FALSE(Read<bool>(validId));
}

TEST_F(ITParamValidatorTest, AnImageChosenInOneToolIsTheNextToolsDefaultAtTheSameRule) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"A", {{NDKind::X, 4}, {NDKind::Y, 4}});
    AddImage(experiment, L"B", {{NDKind::X, 4}, {NDKind::Y, 4}});
    {
        // The inner scope destroys the first validator before the next tool starts, so the choice
        // can only survive in the static store.
        CITParamValidator first;
        first.AddImageRule(imageId, false);
        Bind(first);
        subject.SetValue(imageId, Key(experiment, L"B"));
        first.Validate();
    }
    CLSubject next(true);
    const uint32_t other = next.AddParamTyped(L"Other", CString());
    const uint32_t second = next.AddParamTyped(L"Second", CString());
    CITParamValidator tool;
    // The rule for the parameter added second comes first. It receives B, which shows that the
    // memory goes by the rule's place and not by parameter name or id; the other rule has nothing
    // remembered and takes the first image, A.
    tool.AddImageRule(second, false);
    tool.AddImageRule(other, false);
    tool.Attach(&next);
    tool.Validate();
    CString value;
    next.GetValue(second, value);
    EXPECT_EQ(value, Key(experiment, L"B"));
    next.GetValue(other, value);
    EXPECT_EQ(value, Key(experiment, L"A"));
}

// A rule that keeps its own choice takes neither another rule's last choice nor the first image, and
// its choice reaches only a rule of its parameter's name.
TEST_F(ITParamValidatorTest, ARuleKeepingItsOwnChoiceStaysEmptyUntilAnImageIsChosenForItsName) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"A", {{NDKind::X, 4}, {NDKind::Y, 4}});
    AddImage(experiment, L"B", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // Puts B in the shared memory of the first rule: a wrong fallback would show up as B from
    // there, or as A from the first image.
    CITParamValidator::RememberedImages()[0] = Key(experiment, L"B");
    // Plays one opening of a tool: adds the parameter, validates with a fresh validator and
    // returns what is left in it. Each call needs its own subject, since it adds the parameter
    // anew.
    const auto chosen = [&](CLSubject& tool, const wchar_t* name, const CString& typed = CString()) {
        const uint32_t id = tool.AddParamTyped(name, typed);
        CITParamValidator validator;
        validator.AddImageRule(id, false);
        validator.KeepOwnChoice(id);
        validator.Attach(&tool);
        validator.Validate();
        CString value;
        tool.GetValue(id, value);
        return value;
    };
    CLSubject first(true), typedUnknown(true), named(true), otherName(true);
    // The two empty results must come before A is chosen, because that choice is then remembered
    // for PSF_Image and would fill them.
    EXPECT_EQ(chosen(first, L"PSF_Image"), CString());
    EXPECT_EQ(chosen(typedUnknown, L"PSF_Image", L"Gone/Image"), CString());
    EXPECT_EQ(chosen(named, L"PSF_Image", Key(experiment, L"A")), Key(experiment, L"A"));
    CLSubject next(true);
    EXPECT_EQ(chosen(next, L"PSF_Image"), Key(experiment, L"A"));
    EXPECT_EQ(chosen(otherName, L"Mask_Image"), CString());
    EXPECT_EQ(CITParamValidator::RememberedImages()[0], Key(experiment, L"B")) << "the shared choice is kept";
}

} // namespace
