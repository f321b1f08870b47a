#include "imagetools/framework/core/ImageToolOperation.h"

#include "Applications/core/ImageToolControls.h"
#include "automation/core/ExperimentAnalyser.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/tests/TestValues.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class CNoImages : public CExperimentAnalyser {
public:
    CNDAImage* FindInExperiments(const CString&) override { return nullptr; }
    bool ContainsImageId(uint32_t) override { return false; }
};

class CAbortButton : public CImageToolCtrlCancelTester {
public:
    bool IsCancelRequested() override { return pressed; }
    bool pressed = false;
};

enum class ERun { Image, Error, Exception };

// A gamma tool whose check passes for a positive gamma and whose run makes an empty image or fails.
class CGammaOperation : public CImageToolOperation {
public:
    CGammaOperation() : CImageToolOperation(42001, L"GammaCorrection") { AddParameter(L"Gamma", 1.0); }
    using CImageToolOperation::CheckImageHasDimension;

    int runs = 0;
    ERun run = ERun::Image;

protected:
    bool ValidateParameters(CExperimentAnalyser&, CImageToolResult&) override {
        double gamma = 0;
        GetParameters().GetValueByName(L"Gamma", gamma);
        if (gamma <= 0)
            AddError(L"Gamma", L"must be positive");
        AddWarning(L"Gamma", L"checked");
        return gamma > 0;
    }
    bool Execute(CImageToolResult& result) override {
        ++runs;
        if (run == ERun::Error)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"store full", L"Test", 1));
        if (run == ERun::Exception)
            throw std::runtime_error("no memory for the image");
        return TakeResultImage(result, OwnedImage(new CNDMultiDimImage));
    }
};

class ImageToolOperationTest : public platform::testing::HermeticTest {
protected:
    bool SetGamma(double gamma) {
        CLSubject parameters = m_operation.GetParameters();
        return parameters.SetValueByName(L"Gamma", gamma) && m_operation.SetParameters(parameters);
    }

    CGammaOperation m_operation;
    CImageToolResult m_result;
    CNoImages m_images;
};

TEST_F(ImageToolOperationTest, TheOutputNameComesFirstAndOnlyASubjectOfTheSameLayoutIsTakenOver) {
    const CImageToolOperationParameter parameters = m_operation.GetParameterSet();
    EXPECT_EQ(parameters.GetToolId(), 42001);
    EXPECT_EQ(parameters.GetNameAt(0), CString(L"ImageTool_OutputFileName"));
    EXPECT_EQ(m_operation.GetOutputFileName(), CString(L"GammaCorrection"));

    CLSubject other(true);
    other.AddParamTyped(L"Gamma", 3.0);
    EXPECT_FALSE(m_operation.SetParameters(other));
    EXPECT_TRUE(SetGamma(2.0));
    double gamma = 0;
    EXPECT_TRUE(m_operation.GetParameters().GetValueByName(L"Gamma", gamma));
    EXPECT_EQ(gamma, 2.0);
    EXPECT_EQ(m_operation.GetParameters().GetToolId(), 42001);
}

TEST_F(ImageToolOperationTest, ARunNeedsAPassedCheckAndACurrentResultIsNotComputedAgain) {
    EXPECT_FALSE(m_operation.Run(m_result));
    ASSERT_TRUE(SetGamma(0.0));
    EXPECT_FALSE(m_operation.CheckParameters(m_images, m_result));
    CImageToolMessageList messages;
    EXPECT_TRUE(m_operation.GetErrors(messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CString(L"must be positive"));
    EXPECT_FALSE(m_operation.Run(m_result));
    EXPECT_EQ(m_operation.runs, 0);

    ASSERT_TRUE(SetGamma(1.5));
    EXPECT_TRUE(m_operation.CheckParameters(m_images, m_result));
    EXPECT_FALSE(m_operation.GetErrors(messages));
    m_operation.GetWarnings(messages);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(m_operation.Run(m_result));
    EXPECT_TRUE(m_operation.IsResultCurrent(m_result));
    // Every run needs its own check.
    EXPECT_FALSE(m_operation.Run(m_result));
    EXPECT_TRUE(m_operation.CheckParameters(m_images, m_result));
    EXPECT_TRUE(m_operation.Run(m_result));
    EXPECT_EQ(m_operation.runs, 1);

    ASSERT_TRUE(SetGamma(2.5));
    EXPECT_FALSE(m_operation.IsResultCurrent(m_result));
    m_result.Clear();
    EXPECT_EQ(m_result.GetImage(), nullptr);
}

TEST_F(ImageToolOperationTest, AFailingRunLandsInTheErrorList) {
    platform::testing::MessageBoxRecorder boxes;
    const std::pair<ERun, const wchar_t*> cases[] = {{ERun::Error, L"Error"},
                                                     {ERun::Exception, L"no memory for the image"}};
    for (const auto& [run, text] : cases) {
        m_operation.run = run;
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

TEST_F(ImageToolOperationTest, AStoppedRunLeavesAResultThatIsNeverCurrent) {
    CAbortButton abort;
    m_operation.SetAbortHandler(&abort);
    abort.pressed = true;
    EXPECT_TRUE(m_operation.IsAbortRequested());
    ASSERT_TRUE(m_operation.CheckParameters(m_images, m_result));
    EXPECT_TRUE(m_operation.Run(m_result));
    EXPECT_NE(m_result.GetImage(), nullptr);
    EXPECT_FALSE(m_result.IsComplete());
    EXPECT_FALSE(m_operation.IsResultCurrent(m_result));

    abort.pressed = false;
    ASSERT_TRUE(m_operation.CheckParameters(m_images, m_result));
    EXPECT_TRUE(m_operation.Run(m_result));
    EXPECT_EQ(m_operation.runs, 2);
    EXPECT_TRUE(m_operation.IsResultCurrent(m_result));
    m_operation.SetAbortHandler(nullptr);
    EXPECT_FALSE(m_operation.IsAbortRequested());
}

TEST_F(ImageToolOperationTest, AMissingDimensionIsReportedUnderTheLabel) {
    CNDMultiDimImage image;
    image.AddDimension(Dimension(NDKind::X, 4), 0);
    image.AddDimension(Dimension(NDKind::Y, 3), 0);
    EXPECT_TRUE(m_operation.CheckImageHasDimension(&image, NDKind::Y, L"Source"));
    EXPECT_FALSE(m_operation.CheckImageHasDimension(&image, NDKind::Z, L"Source"));
    EXPECT_FALSE(m_operation.CheckImageHasDimension(nullptr, NDKind::X, L"Other"));
    CImageToolMessageList errors;
    ASSERT_TRUE(m_operation.GetErrors(errors));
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
    EXPECT_FALSE(result.IsResultOf(&parameters));
    result.Set(OwnedImage(new CNDMultiDimImage), &parameters, true);
    EXPECT_TRUE(result.IsResultOf(&parameters));
    EXPECT_FALSE(result.IsResultOf(nullptr));

    // The result keeps its own copy of the values.
    CImageToolOperationParameter changed = parameters;
    ASSERT_TRUE(parameters.SetValueByName(L"Gamma", 4.0));
    EXPECT_FALSE(result.IsResultOf(&parameters));
    EXPECT_TRUE(result.IsResultOf(&changed));
    changed.AddParamTyped(L"Offset", 1.0);
    EXPECT_FALSE(result.IsResultOf(&changed));

    result.Set(OwnedImage(new CNDMultiDimImage), nullptr, true);
    EXPECT_FALSE(result.IsResultOf(&parameters));
}

TEST_F(ImageToolOperationTest, AReleasedImageOutlivesTheResult) {
    const CImageToolOperationParameter parameters = m_operation.GetParameterSet();
    CImageToolResult result;
    result.Set(OwnedImage(new CNDMultiDimImage), &parameters, true);
    OwnedImage released(result.ReleaseImage());
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(result.GetImage(), nullptr);
    EXPECT_FALSE(result.IsResultOf(&parameters));
    result.Clear();
    EXPECT_TRUE(CLValidObject<0>::IsValid(released->AsMultiDimImage()));
    // Clearing keeps the complete flag.
    EXPECT_TRUE(result.IsComplete());
}

TEST_F(ImageToolOperationTest, TheListHoldsTheRegisteredToolsByIdAndHandsThemTheirContext) {
    CString cacheFolder;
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
    CImageToolOperationRegistry::Register(L"CImageTool_GammaCorrection", {});
    EXPECT_EQ(CImageToolOperationRegistry::Create(L"CImageTool_GammaCorrection"), nullptr);
    EXPECT_EQ(CImageToolOperationList(nullptr, L"").GetCount(), 0);
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42023), CString(L"CImageTool_Topo"));
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42030), CString());
}

} // namespace
