/*
 * Drives CImageToolOperation through small subclasses and checks how its parameter set, check, run
 * and result work together. Values enter as a set through SetParameters, CheckParameters reads
 * them into the bound variables, and Run hands them to Execute, whose image lands in a
 * CImageToolResult beside a copy of the set. The doubles for the experiments, the cancel button
 * and the processing tools count or note what reaches them, so a skipped check or run shows up as
 * a number. Order matters: Run is accepted only after a check that passed, and a check serves one
 * run. The tests further down take the result, the registry with its list, and the lookup of
 * source images by name.
 */
#include "imagetools/framework/core/ImageToolOperation.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/tests/TestValues.h"
#include "imagetools/framework/core/ITParamManager.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

// Finds nothing for whatever name or id. That is enough here, because the ValidateParameters
// overrides of both operations ignore the analyser they are given.
class CNoImages : public CExperimentAnalyser {
public:
    CNDAImage* FindInExperiments(const CString&) override { return nullptr; }
    bool ContainsImageId(uint32_t) override { return false; }
};

class CAbortButton : public CIToolCtrl_CancelTester {
public:
    // Reading the flag does not reset it, so a button pressed before a run stays pressed through
    // the whole run until the test releases it.
    bool IsCancelRequested() override { return pressed; }
    bool pressed = false;
};

// Selects how CGammaOperation::Execute ends: with an empty image, with a thrown CLErrorPtr, with a
// thrown std::runtime_error, or with the false that a nested processing tool returns.
enum class ERun { Image, Error, Exception, Tool };

// A processing tool that reports one message and notes whether it was asked to stop.
class CReportingTool : public CNDILToolCP {
public:
    // The false makes the surrounding run fail, so the notified text has to come out as that run's
    // error. Both the message and the abort query depend on PrepareTool having connected this tool
    // to the operation beforehand.
    bool Run(int32_t) override {
        Notify(L"Arithmetic", L"Bits per sample not supported");
        stopped = IsAbortRequested();
        return false;
    }
    bool stopped = false;
};

// A gamma tool whose check passes for a positive gamma and whose run makes an empty image or fails.
class CGammaOperation : public CImageToolOperation {
public:
    // InitParameters is called here and not left to the base constructor, because a virtual call
    // made during base construction would not reach this class's RegisterParameters. By now
    // m_gamma exists too, so its address can be bound.
    CGammaOperation() : CImageToolOperation(42001, L"GammaCorrection") { InitParameters(); }
    using CImageToolOperation::CheckImageHasDimension;
    using CImageToolOperation::GetSourceImage;
    using CImageToolOperation::TakeResultImage;

    // Counts entries into ValidateParameters, not calls of CheckParameters. A check that is
    // answered from a current result leaves it unchanged; runs does the same for Execute.
    int checks = 0;
    int runs = 0;
    ERun run = ERun::Image;
    bool toolStopped = false;

protected:
    bool RegisterParameters() override {
        // The default 1.0 goes into the parameter set, while m_gamma keeps its initial 0 until a
        // check reads the set into it. A check that failed to read would therefore see 0 and be
        // refused.
        AddParameter(CString(L"Gamma"), 1.0, &m_gamma);
        return true;
    }
    bool ValidateParameters(CExperimentAnalyser&, CImageToolResult&) override {
        ++checks;
        // A gamma of 0 gives one error, one warning and false; 1.5 gives the warning alone and
        // true. The warning is added in both cases, which lets a test see that errors and warnings
        // are listed apart.
        if (m_gamma <= 0)
            AddError(L"Gamma", L"must be positive");
        AddWarning(L"Gamma", L"checked");
        return m_gamma > 0;
    }
    bool Execute(CImageToolResult& result) override {
        ++runs;
        // Both throws leave Execute before an image is handed over, so the result cannot become
        // current through them.
        if (run == ERun::Error)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"store full", L"Test", 1));
        if (run == ERun::Exception)
            throw std::runtime_error("no memory for the image");
        if (run == ERun::Tool) {
            CReportingTool tool;
            // Has to come before tool.Run, since the tool notifies and asks for an abort inside
            // that call.
            PrepareTool(tool);
            const bool ran = tool.Run(0);
            // The tool is local to this block, so what it noted is copied to the operation, where
            // the test can still read it afterwards.
            toolStopped = tool.stopped;
            return ran;
        }
        // An image without dimensions will do, as the tests ask only whether the result holds an
        // image. OwnedImage passes the ownership on to the result.
        return TakeResultImage(result, OwnedImage(new CNDMultiDimImage));
    }

private:
    double m_gamma = 0;
};

// An image that counts its destruction.
class CCountedImage : public CNDMultiDimImage {
public:
    // The counter is held by reference, so the test's variable must still be alive when the last
    // of these images is destroyed.
    explicit CCountedImage(int& destroyed) : m_destroyed(destroyed) {}
    void Destroy() override {
        // Counted before the base call, because the member must not be touched once the base has
        // destroyed the object.
        ++m_destroyed;
        CNDMultiDimImage::Destroy();
    }

private:
    int& m_destroyed;
};

// A tool whose target the test fills.
class CTargetTool : public CNDILToolCP {
public:
    // Computes nothing. The tests put images into the target themselves and pass the tool straight
    // to TakeResultImage.
    bool Run(int32_t) override { return true; }
};

// The channel range that a form shares with its tool, as a parameter manager.
class CChannelRangeManager : public CITParamManager {
public:
    CChannelRangeManager() { InitParameters(); }

    // The initial -1 of both variables differs from the registered defaults 0.0 and 0, so a value
    // that was never written can be told from a default that was read.
    double minimum = -1;
    int32_t channel = -1;

protected:
    bool RegisterParameters() override {
        AddParameter(CString(L"Range_Min"), 0.0, &minimum);
        AddParameter(CString(L"Range_Channel"), 0, &channel);
        return true;
    }
};

// A projection tool with parameters of several types and a manager registered between them.
class CProjectionOperation : public CImageToolOperation {
public:
    CProjectionOperation() : CImageToolOperation(42000, L"ParallelProjection") { InitParameters(); }

    CString source;
    // Projection and invert start with values other than their registered defaults, which shows
    // whether a check has written them yet.
    EITProjectionTyp projection = eITCMaxProjection;
    bool invert = true;
    CChannelRangeManager range;

protected:
    bool RegisterParameters() override {
        AddParameter(CString(L"Source_Image"), CString(L"a/b"), &source);
        AddParameter(CString(L"Projection_Option"), eITCTransparentProjection, &projection);
        // Registered ahead of Invert, yet its two parameters come after Invert in the set:
        // managers follow all of the operation's own parameters. The null manager on the next line
        // adds no entry.
        AddParamManager(&range);
        AddParamManager(nullptr);
        AddParameter(CString(L"Invert"), false, &invert);
        return true;
    }
    bool ValidateParameters(CExperimentAnalyser&, CImageToolResult&) override { return true; }
    bool Execute(CImageToolResult&) override { return false; }
};

// Lists the names by index, so comparing the vectors checks the order and the number of parameters
// at once.
std::vector<CString> Names(const CLSubject& subject) {
    std::vector<CString> names;
    for (int i = 0; i < subject.GetParamCount(); ++i)
        names.push_back(subject.GetNameAt(i));
    return names;
}

// The set's parameters in the given order, in a set open to more.
CImageToolOperationParameter Rearranged(const CLSubject& set, const std::vector<int>& order) {
    // Each index picks one parameter of the given set, and its name and value are copied. {0, 2,
    // 1} would swap the last two of three, and an index left out drops its parameter. Indexes must
    // exist in the set, because the result of GetParam is dereferenced unchecked.
    CImageToolOperationParameter subject;
    for (int index : order)
        subject.AddParam(set.GetNameAt(index), *set.GetParam(index)->GetValueObject());
    return subject;
}

class ImageToolOperationTest : public platform::testing::HermeticTest {
protected:
    // Edits a copy of the operation's own set and hands it back. Starting from that set matters,
    // since SetParameters refuses a subject of another layout. The result is false when either
    // step fails, and a failed SetValueByName leaves the operation untouched.
    bool SetGamma(double gamma) {
        CLSubject parameters = m_operation.GetParameters();
        return parameters.SetValueByName(L"Gamma", gamma) && m_operation.SetParameters(parameters);
    }

    CGammaOperation m_operation;
    CImageToolResult m_result;
    CNoImages m_images;
};

TEST_F(ImageToolOperationTest, TheSetHoldsTheOutputNameThenTheRegisteredParametersThenTheManagers) {
    const CProjectionOperation operation;
    const CImageToolOperationParameter parameters = operation.GetParameterSet();
    EXPECT_EQ(parameters.GetToolId(), 42000);
    EXPECT_EQ(Names(parameters),
              (std::vector<CString>{L"ImageTool_OutputFileName", L"Source_Image", L"Projection_Option",
                                    L"Invert", L"Range_Min", L"Range_Channel"}));
    // The output file name starts out as the name of the tool.
    EXPECT_EQ(operation.GetOutputFileName(), CString(L"ParallelProjection"));
    EITProjectionTyp projection{};
    EXPECT_TRUE(parameters.GetValueByName(L"Projection_Option", projection));
    EXPECT_EQ(projection, eITCTransparentProjection);
    CString source;
    EXPECT_TRUE(parameters.GetValueByName(L"Source_Image", source));
    EXPECT_EQ(source, CString(L"a/b"));
    // A set built afresh equals the stored one as long as no parameter has been changed.
    EXPECT_TRUE(operation.BuildParameterSet().IsEqual(parameters));
    // The variables take the values only when a check reads them.
    EXPECT_EQ(operation.projection, eITCMaxProjection);
    // The manager's variables wait for the check as well: channel is still -1 although the set
    // already holds 0.
    EXPECT_EQ(operation.range.channel, -1);
}

TEST_F(ImageToolOperationTest, ACheckReadsTheSetIntoTheVariablesAndTheManagers) {
    CProjectionOperation operation;
    CLSubject parameters = operation.GetParameters();
    // Four values of different types are changed and Source_Image is left alone, so the check must
    // bring over the changed values and the untouched default alike.
    ASSERT_TRUE(parameters.SetValueByName(L"Projection_Option", eITCSFP_LightProjection));
    ASSERT_TRUE(parameters.SetValueByName(L"Invert", true));
    ASSERT_TRUE(parameters.SetValueByName(L"Range_Min", 0.25));
    ASSERT_TRUE(parameters.SetValueByName(L"Range_Channel", 2));
    ASSERT_TRUE(operation.SetParameters(parameters));
    EXPECT_TRUE(operation.CheckParameters(m_images, m_result));
    EXPECT_EQ(operation.projection, eITCSFP_LightProjection);
    EXPECT_TRUE(operation.invert);
    EXPECT_EQ(operation.source, CString(L"a/b"));
    EXPECT_EQ(operation.range.minimum, 0.25);
    EXPECT_EQ(operation.range.channel, 2);
    double minimum = 0;
    // The manager's own subject has to follow too, not just the variables bound to it.
    EXPECT_TRUE(operation.range.GetSubject().GetValueByName(L"Range_Min", minimum));
    EXPECT_EQ(minimum, 0.25);

    // A later change reaches the manager too.
    ASSERT_TRUE(parameters.SetValueByName(L"Range_Channel", 1));
    // The set goes in a second time because parameters is a copy; editing it does not alter the
    // operation.
    ASSERT_TRUE(operation.SetParameters(parameters));
    EXPECT_TRUE(operation.CheckParameters(m_images, m_result));
    EXPECT_EQ(operation.range.channel, 1);
}

TEST_F(ImageToolOperationTest, OnlyASubjectOfTheSameLayoutIsTakenOver) {
    CProjectionOperation operation;
    const CImageToolOperationParameter before = operation.GetParameterSet();
    CImageToolOperationParameter otherType = Rearranged(before, {0, 1, 2, 3, 4});
    // Same names, order and count as the original, but Range_Channel now holds a double where the
    // operation registered an int32_t.
    otherType.AddParamTyped(L"Range_Channel", 2.0);
    CImageToolOperationParameter oneMore = Rearranged(before, {0, 1, 2, 3, 4, 5});
    oneMore.AddParamTyped(L"Range_Max", 1.0);
    const std::pair<const char*, CImageToolOperationParameter> cases[] = {
        {"another type", otherType},
        {"one more", oneMore},
        {"one fewer", Rearranged(before, {0, 1, 2, 3, 4})},
        {"another order", Rearranged(before, {0, 2, 1, 3, 4, 5})},
    };
    for (const auto& [what, subject] : cases) {
        EXPECT_FALSE(operation.SetParameters(subject)) << what;
        // A refusal takes over nothing: the set stays equal to the one from before, with no value
        // half copied.
        EXPECT_TRUE(operation.GetParameters().IsEqual(before)) << what;
    }
    // Built separately with the same names, types and order, so acceptance rests on the layout and
    // not on where the subject came from.
    CImageToolOperationParameter same = Rearranged(before, {0, 1, 2, 3, 4, 5});
    ASSERT_TRUE(same.SetValueByName(L"Invert", true));
    EXPECT_TRUE(operation.SetParameters(same));
    bool invert = false;
    EXPECT_TRUE(operation.GetParameters().GetValueByName(L"Invert", invert));
    EXPECT_TRUE(invert);
    // Rearranged copies parameters but no tool id, so the id must come from the operation and
    // survive the takeover.
    EXPECT_EQ(operation.GetParameters().GetToolId(), 42000);
}

TEST_F(ImageToolOperationTest, ARunNeedsAPassedCheckAndACurrentResultIsNotComputedAgain) {
    // No check has taken place yet, so the run is refused before Execute.
    EXPECT_FALSE(m_operation.Run(m_result));
    ASSERT_TRUE(SetGamma(0.0));
    EXPECT_FALSE(m_operation.CheckParameters(m_images, m_result));
    CImageToolMessageList messages;
    EXPECT_TRUE(m_operation.GetErrors(messages));
    // ValidateParameters added a warning as well, but GetErrors returns the error alone.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CString(L"must be positive"));
    EXPECT_FALSE(m_operation.Run(m_result));
    // Neither the unchecked run nor the one after a failed check got as far as Execute.
    EXPECT_EQ(m_operation.runs, 0);

    ASSERT_TRUE(SetGamma(1.5));
    EXPECT_TRUE(m_operation.CheckParameters(m_images, m_result));
    // A new check starts with empty lists: the error for gamma 0 is gone, and of the two warnings
    // added so far only the one of this check remains below.
    EXPECT_FALSE(m_operation.GetErrors(messages));
    m_operation.GetWarnings(messages);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(m_operation.Run(m_result));
    EXPECT_TRUE(m_operation.IsResultCurrent(m_result));
    // Every run needs its own check.
    EXPECT_FALSE(m_operation.Run(m_result));
    // A current result is neither checked nor computed again.
    EXPECT_TRUE(m_operation.CheckParameters(m_images, m_result));
    // The check just before was answered from the result and so allows this run, which succeeds
    // without entering Execute.
    EXPECT_TRUE(m_operation.Run(m_result));
    // ValidateParameters ran for gamma 0 and for gamma 1.5; the last CheckParameters found a
    // current result and skipped it. Execute was entered once, for 1.5.
    EXPECT_EQ(m_operation.checks, 2);
    EXPECT_EQ(m_operation.runs, 1);

    ASSERT_TRUE(SetGamma(2.5));
    // Changing the set is enough to make the result outdated. The image made for 1.5 is still held
    // until Clear.
    EXPECT_FALSE(m_operation.IsResultCurrent(m_result));
    m_result.Clear();
    EXPECT_EQ(m_result.GetImage(), nullptr);
}

TEST_F(ImageToolOperationTest, AFailingRunLandsInTheErrorList) {
    // Set up before the runs, so that a box raised by either of them is recorded.
    platform::testing::MessageBoxRecorder boxes;
    // The CLErrorPtr was made with the text "store full" but is listed under the general text
    // "Error", whereas the std::runtime_error is listed with its own message.
    const std::pair<ERun, const wchar_t*> cases[] = {{ERun::Error, L"Error"},
                                                     {ERun::Exception, L"no memory for the image"}};
    for (const auto& [run, text] : cases) {
        m_operation.run = run;
        // Passes each time, because the default gamma of 1.0 is positive. It also clears the
        // previous round's error, which is why exactly one is expected below in both rounds.
        ASSERT_TRUE(m_operation.CheckParameters(m_images, m_result));
        EXPECT_FALSE(m_operation.Run(m_result));
        CImageToolMessageList errors;
        ASSERT_TRUE(m_operation.GetErrors(errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].label, CString(L"Image Processing"));
        EXPECT_EQ(errors[0].text, CString(text));
        EXPECT_FALSE(m_operation.IsResultCurrent(m_result));
        // A failed run stays failed until the next check.
        EXPECT_FALSE(m_operation.Run(m_result));
    }
    // Only the program error is shown to the user.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(ImageToolOperationTest, TheProcessingToolReportsIntoTheRunsErrorsAndHearsTheCancelButton) {
    CAbortButton abort;
    // Pressed before the run begins, since the tool asks only once, right after its message.
    abort.pressed = true;
    m_operation.SetAbortHandler(&abort);
    m_operation.run = ERun::Tool;
    ASSERT_TRUE(m_operation.CheckParameters(m_images, m_result));
    EXPECT_FALSE(m_operation.Run(m_result));
    EXPECT_TRUE(m_operation.toolStopped);
    CImageToolMessageList errors;
    ASSERT_TRUE(m_operation.GetErrors(errors));
    ASSERT_EQ(errors.size(), 1u);
    // The label is the one the tool gave, not the "Image Processing" that a thrown error gets.
    EXPECT_EQ(errors[0].label, CString(L"Arithmetic"));
    EXPECT_EQ(errors[0].text, CString(L"Bits per sample not supported"));
    // The operation is a member of the fixture and outlives the local button, so the pointer is
    // taken back before the button goes.
    m_operation.SetAbortHandler(nullptr);
}

TEST_F(ImageToolOperationTest, AStoppedRunLeavesAResultThatIsNeverCurrent) {
    CAbortButton abort;
    m_operation.SetAbortHandler(&abort);
    abort.pressed = true;
    EXPECT_TRUE(m_operation.IsAbortRequested());
    // A pressed button does not make the check fail.
    ASSERT_TRUE(m_operation.CheckParameters(m_images, m_result));
    // Execute itself never asks for the button here, so it makes its image and the run returns
    // true. The stop shows up only in the result's complete flag.
    EXPECT_TRUE(m_operation.Run(m_result));
    EXPECT_NE(m_result.GetImage(), nullptr);
    EXPECT_FALSE(m_result.IsComplete());
    EXPECT_FALSE(m_operation.IsResultCurrent(m_result));

    abort.pressed = false;
    ASSERT_TRUE(m_operation.CheckParameters(m_images, m_result));
    EXPECT_TRUE(m_operation.Run(m_result));
    // The incomplete result did not count as current, so the second run computed again although no
    // parameter had changed.
    EXPECT_EQ(m_operation.runs, 2);
    EXPECT_TRUE(m_operation.IsResultCurrent(m_result));
    m_operation.SetAbortHandler(nullptr);
    EXPECT_FALSE(m_operation.IsAbortRequested());
}

TEST_F(ImageToolOperationTest, TheFirstTargetImageBecomesTheResultAndTheOthersGoWithTheTarget) {
    int destroyed = 0;
    CTargetTool tool;
    auto* first = new CCountedImage(destroyed);
    tool.GetTarget()->Add(first);
    tool.GetTarget()->Add(new CCountedImage(destroyed));
    // Called directly, without a check or a run, because taking the image over depends only on the
    // tool's target.
    EXPECT_TRUE(m_operation.TakeResultImage(m_result, tool));
    EXPECT_EQ(m_result.GetImage(), first);
    // Of the two images in the target the first went to the result and the second was destroyed
    // with the target, hence 1.
    EXPECT_EQ(destroyed, 1);
    // The target is given up as a whole, not merely emptied, so the next call finds none.
    EXPECT_FALSE(tool.HasTarget());
    // The image was stored together with the operation's present parameter set, which makes it
    // current even though Run was never called.
    EXPECT_TRUE(m_operation.IsResultCurrent(m_result));

    // Without a target there is no image; the result's earlier one is destroyed.
    EXPECT_FALSE(m_operation.TakeResultImage(m_result, tool));
    EXPECT_EQ(m_result.GetImage(), nullptr);
    // The second destruction is that of the first image, which the result had held until this
    // call.
    EXPECT_EQ(destroyed, 2);
    // A collection in the first place is no result and goes with the target.
    auto* nested = new CNDImageCollection;
    nested->Add(new CCountedImage(destroyed));
    // GetTarget provides a new target after the earlier one was given up.
    tool.GetTarget()->Add(nested);
    EXPECT_FALSE(m_operation.TakeResultImage(m_result, tool));
    EXPECT_EQ(m_result.GetImage(), nullptr);
    // The third is the image inside the nested collection: destroying the target destroys the
    // collection and what it contains.
    EXPECT_EQ(destroyed, 3);
}

// A projection's result shows its channels in the colours the source shows them in.
TEST_F(ImageToolOperationTest, AResultWithoutColoursOfItsOwnTakesThoseOfItsSourceForAsManyChannels) {
    // Only the channel count matters to this test; the X and Y sizes merely make up a complete
    // image.
    const auto image = [](uint32_t channels) {
        auto made = std::make_unique<CNDMultiDimImage>();
        made->AddDimension(Dimension(NDKind::X, 4), 0);
        made->AddDimension(Dimension(NDKind::Y, 3), 0);
        made->AddDimension(Dimension(NDKind::Channel, channels), 0);
        return made;
    };
    const auto colours = [](std::initializer_list<int32_t> ids) {
        auto tables = std::make_unique<CNDLUTAttachment>();
        for (const int32_t id : ids)
            tables->Add(CNDLUTDescription::FromID(id));
        return tables;
    };
    const std::unique_ptr<CNDMultiDimImage> source = image(2);
    // The order 1, 0 is the reverse of what the coloured image gets further down, so inherited
    // colours can be told from a tool's own.
    source->GetDescription()->SetLUTAttachment(colours({1, 0}));
    CNDImageCollection sources;
    sources.Add(source.get());
    // Returns the colour tables of the image that m_result now holds. The pointer is good only
    // until the next call, which replaces that image. The tool may go at the end of the lambda,
    // because the image has already left its target.
    const auto resultOf = [&](std::unique_ptr<CNDMultiDimImage> made) {
        CTargetTool tool;
        tool.SetSource(&sources);
        tool.GetTarget()->Add(made.release());
        EXPECT_TRUE(m_operation.TakeResultImage(m_result, tool));
        const CNDMultiDimImage* taken =
            m_result.GetImage() ? m_result.GetImage()->AsMultiDimImage() : nullptr;
        return taken ? taken->GetDescription()->GetLUTAttachment() : nullptr;
    };
    const CNDLUTAttachment* taken = resultOf(image(2));
    ASSERT_NE(taken, nullptr);
    // Compared by content, since the tables belong to two different images.
    EXPECT_EQ(*taken, *source->GetDescription()->GetLUTAttachment());
    // Colours the tool chose stay; a result of other channels has none of the source's.
    std::unique_ptr<CNDMultiDimImage> coloured = image(2);
    coloured->GetDescription()->SetLUTAttachment(colours({0, 1}));
    taken = resultOf(std::move(coloured));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, *colours({0, 1}));
    // One channel against the source's two: the counts differ, so nothing is inherited.
    const CNDLUTAttachment* none = resultOf(image(1));
    // An image with no attachment and one with an empty attachment both count as having no
    // colours.
    EXPECT_TRUE(!none || none->GetSize() == 0);
    // The unique_ptr owns the source image. Locals are destroyed in reverse order, so the
    // collection goes first and would take the image with it if it were still listed.
    sources.RemoveAt(0);
}

TEST_F(ImageToolOperationTest, AMissingDimensionIsReportedUnderTheLabel) {
    CNDMultiDimImage image;
    image.AddDimension(Dimension(NDKind::X, 4), 0);
    image.AddDimension(Dimension(NDKind::Y, 3), 0);
    EXPECT_TRUE(m_operation.CheckImageHasDimension(&image, NDKind::Y, L"Source"));
    EXPECT_FALSE(m_operation.CheckImageHasDimension(&image, NDKind::Z, L"Source"));
    // A null image counts as one that lacks the dimension: the answer is false and a message is
    // added, with no access to the image.
    EXPECT_FALSE(m_operation.CheckImageHasDimension(nullptr, NDKind::X, L"Other"));
    CImageToolMessageList errors;
    ASSERT_TRUE(m_operation.GetErrors(errors));
    // Three calls give two errors, as the Y dimension exists. No check lies between the calls, so
    // the messages add up in call order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].label, CString(L"Source"));
    EXPECT_EQ(errors[0].text, CString(L"Image has no z-Direction"));
    EXPECT_EQ(errors[1].text, CString(L"Image has no x-Direction"));
}

TEST_F(ImageToolOperationTest, AResultIsOfEqualParametersOfACompleteRunOnly) {
    CImageToolOperationParameter parameters = m_operation.GetParameterSet();
    CImageToolResult result;
    EXPECT_FALSE(result.IsResultOf(&parameters));

    result.Set(OwnedImage(new CNDMultiDimImage), &parameters, false);
    // The parameters are equal, but the image was stored as incomplete, and that alone rules it
    // out.
    EXPECT_FALSE(result.IsResultOf(&parameters));
    result.Set(OwnedImage(new CNDMultiDimImage), &parameters, true);
    EXPECT_TRUE(result.IsResultOf(&parameters));
    EXPECT_FALSE(result.IsResultOf(nullptr));

    // The result keeps its own copy of the values.
    CImageToolOperationParameter changed = parameters;
    // Despite its name, changed keeps the earlier gamma of 1.0, while parameters moves on to 4.0.
    // The result must therefore match changed and no longer parameters.
    ASSERT_TRUE(parameters.SetValueByName(L"Gamma", 4.0));
    EXPECT_FALSE(result.IsResultOf(&parameters));
    EXPECT_TRUE(result.IsResultOf(&changed));
    // Indexes 0 and 1 are the output name and Gamma, the whole set of this operation. Equal names
    // and values in a separately built set are enough for a match.
    CImageToolOperationParameter oneMore = Rearranged(changed, {0, 1});
    EXPECT_TRUE(result.IsResultOf(&oneMore));
    oneMore.AddParamTyped(L"Offset", 1.0);
    EXPECT_FALSE(result.IsResultOf(&oneMore));

    // A complete image stored without parameters is the result of no set.
    result.Set(OwnedImage(new CNDMultiDimImage), nullptr, true);
    EXPECT_FALSE(result.IsResultOf(&parameters));
}

TEST_F(ImageToolOperationTest, AReleasedImageOutlivesTheResult) {
    const CImageToolOperationParameter parameters = m_operation.GetParameterSet();
    CImageToolResult result;
    result.Set(OwnedImage(new CNDMultiDimImage), &parameters, true);
    // Ownership passes to the caller here, so the result no longer has an image to destroy.
    OwnedImage released(result.ReleaseImage());
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(result.GetImage(), nullptr);
    // Without its image the result matches nothing, even though it was complete and the parameters
    // are equal.
    EXPECT_FALSE(result.IsResultOf(&parameters));
    result.Clear();
    // Clear ran after the release, so a still valid object shows that the result had let go of the
    // image.
    EXPECT_TRUE(CLValidObject<0>::IsValid(released->AsMultiDimImage()));
    // Clearing keeps the complete flag.
    EXPECT_TRUE(result.IsComplete());
}

TEST_F(ImageToolOperationTest, TheListHoldsTheRegisteredToolsByIdAndHandsThemTheirContext) {
    CString cacheFolder;
    // The factory captures cacheFolder by reference and may be called only while that local
    // exists. Building a list calls it, which fills the variable.
    CImageToolOperationRegistry::Register(L"CImageTool_GammaCorrection",
                                          [&](const SImageToolContext& context) {
                                              cacheFolder = context.cacheFolder;
                                              return std::make_unique<CGammaOperation>();
                                          });
    {
        const CImageToolOperationList list(nullptr, L"/cache/");
        EXPECT_EQ(list.GetCount(), 1);
        ASSERT_NE(list.FindById(42001), nullptr);
        EXPECT_EQ(list.FindById(42001)->GetName(), CString(L"GammaCorrection"));
        EXPECT_EQ(list.FindById(42000), nullptr);
        EXPECT_EQ(cacheFolder, CString(L"/cache/"));
    }
    // The registry is static and would keep the factory beyond this test. Registering an empty
    // function under the same name takes the tool out, so the reference to cacheFolder is not used
    // later.
    CImageToolOperationRegistry::Register(L"CImageTool_GammaCorrection", {});
    EXPECT_EQ(CImageToolOperationRegistry::Create(L"CImageTool_GammaCorrection"), nullptr);
    EXPECT_EQ(CImageToolOperationList(nullptr, L"").GetCount(), 0);
    // The class name follows from the id alone, with no tool registered. An id that has none gives
    // an empty string.
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42023), CString(L"CImageTool_Topo"));
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42030), CString());
}

class ImageToolSourceImageTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageToolSourceImageTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}

    // The return value of GetErrors is not needed, because the copied list is empty when there are
    // no errors.
    CImageToolMessageList Errors() const {
        CImageToolMessageList errors;
        m_operation.GetErrors(errors);
        return errors;
    }

    CGammaOperation m_operation;
    tool_testing::CNamedImages m_images;
};

TEST_F(ImageToolSourceImageTest, AnImageIsFoundByNameAndRefusedWithAMessageUnderItsLabel) {
    const auto raw = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    const auto colour = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 3, 24, NDSampleKind::Rgb);
    CNDMultiDimImage empty;
    // The lookup gets plain pointers. The images stay owned by the locals, which therefore have to
    // live through all the calls below.
    m_images.images = {{L"e/raw", raw.get()}, {L"e/colour", colour.get()}, {L"e/empty", &empty}};

    // The last argument asks for raw data: true accepts the one-channel image, while the colour
    // image passes only with false.
    EXPECT_EQ(m_operation.GetSourceImage(m_images, L"e/raw", L"Source_Image", true), raw.get());
    EXPECT_EQ(m_operation.GetSourceImage(m_images, L"e/colour", L"Source_Image", false), colour.get());
    // An image without dimensions is no image to work on, with no message of its own.
    EXPECT_EQ(m_operation.GetSourceImage(m_images, L"e/empty", L"Source_Image", false), nullptr);
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(m_operation.GetSourceImage(m_images, L"e/missing", L"", false), nullptr);
    EXPECT_EQ(m_operation.GetSourceImage(m_images, L"e/missing", L"Source_Image", false), nullptr);
    EXPECT_EQ(m_operation.GetSourceImage(m_images, L"e/colour", L"", true), nullptr);
    const CImageToolMessageList errors = Errors();
    // Three refused lookups give three messages in call order: the missing image twice and then
    // the colour image where raw data was asked for.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].label, CString(L"e/missing"));
    EXPECT_EQ(errors[0].text, CString(L"Image does not exist"));
    EXPECT_EQ(errors[1].label, CString(L"Source_Image"));
    EXPECT_EQ(errors[2].label, CString(L"e/colour"));
    EXPECT_EQ(errors[2].text, CString(L"Image is not of Datatype RAW"));
}

} // namespace
