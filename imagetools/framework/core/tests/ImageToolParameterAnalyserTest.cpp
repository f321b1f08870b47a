/*
 * Checks how CImageToolParameterAnalyser moves values between a CLSubject and variables bound by
 * address. AddDefaults fills a subject with the registered defaults and then the extras, while
 * ReadValues copies a subject's values back into the variables. Both tests bind the same four
 * variables through Register.
 */
#include "imagetools/framework/core/ImageToolParameterAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <gtest/gtest.h>

namespace {

// The variables of a small descriptor, bound in the order a descriptor registers them.
struct SBoundVariables {
    CString source = L"unset";
    // Gamma, rescale and projection start with values other than their registered defaults, so a
    // read that wrote nothing would be noticed.
    double gamma = 0.0;
    bool rescale = false;
    EITProjectionTyp projection = EITProjectionTyp(0);
};

// The analyser gets addresses, so the struct must live at least as long as values are read through
// it.
void Register(CImageToolParameterAnalyser& analyser, SBoundVariables& variables) {
    analyser.AddParameter(CString(L"Source_Image"), CString(), &variables.source);
    analyser.AddParameter(CString(L"Gamma"), 1.5, &variables.gamma);
    analyser.AddParameter(CString(L"DoRescale"), true, &variables.rescale);
    analyser.AddParameter(CString(L"Projection_Option"), EITProjectionTyp(2), &variables.projection);
}

TEST(ImageToolParameterAnalyserTest, DefaultsFollowTheRegistrationThenTheExtrasAndStayWhenCleared) {
    SBoundVariables variables;
    CImageToolParameterAnalyser analyser;
    Register(analyser, variables);
    CLSubject extras(true);
    extras.AddParamTyped(CString(L"Channels"), 3);
    ASSERT_TRUE(analyser.AddExtraParams(extras));
    EXPECT_FALSE(analyser.AddExtraParams(extras)) << "an extra name is taken once";

    CLSubject subject(true);
    ASSERT_TRUE(analyser.AddDefaults(subject));
    const wchar_t* order[] = {L"Source_Image", L"Gamma", L"DoRescale", L"Projection_Option", L"Channels"};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(subject.GetNameAt(index), CString(order[index])) << index;
    EXPECT_TRUE(subject.GetNameAt(5).IsEmpty());
    // The filled subject refuses to be cleared and keeps its values, which ReadValues still finds
    // below.
    EXPECT_FALSE(subject.RemoveAll());
    EXPECT_FALSE(analyser.AddDefaults(subject)) << "a locked subject takes no parameter";

    ASSERT_TRUE(analyser.ReadValues(subject));
    EXPECT_EQ(variables.source, CString());
    EXPECT_EQ(variables.gamma, 1.5);
    EXPECT_TRUE(variables.rescale);
    EXPECT_EQ(variables.projection, EITProjectionTyp(2));
}

TEST(ImageToolParameterAnalyserTest, AFailedReadStillReadsTheOtherVariables) {
    SBoundVariables variables;
    CImageToolParameterAnalyser analyser;
    Register(analyser, variables);
    CLSubject subject(true);
    subject.AddParamTyped(CString(L"Source_Image"), CString(L"Stack 1"));
    subject.AddParamTyped(CString(L"Gamma"), 0.7);
    subject.AddParamTyped(CString(L"Projection_Option"), EITProjectionTyp(4));

    // DoRescale is absent, so the read as a whole returns false. Rescale stays at its initial
    // false instead of taking the default true, and Projection_Option, registered after it, is
    // still read.
    EXPECT_FALSE(analyser.ReadValues(subject));
    EXPECT_EQ(variables.source, CString(L"Stack 1"));
    EXPECT_EQ(variables.gamma, 0.7);
    EXPECT_FALSE(variables.rescale);
    EXPECT_EQ(variables.projection, EITProjectionTyp(4));
}

} // namespace
