#pragma once
// Stands in for the application object as the error root of automation calls: it keeps the code and
// source of every error a member reports and answers DISP_E_EXCEPTION, as the application object does.

#include "automation/core/Model.h"
#include "foundation/LMessageBase.h"

#include <string>
#include <vector>

class ErrorRootRecorder : public CModel {
public:
    struct Reported {
        DWORD code;
        std::wstring source;
        std::wstring text;
    };

    ErrorRootRecorder() { SetErrorRoot(this); }
    ~ErrorRootRecorder() override {
        if (GetErrorRoot() == this)
            SetErrorRoot(nullptr);
    }
    HRESULT ReportError(CLErrorPtr error) override {
        const CLMessageBase* message = error.GetMessage();
        reported.push_back({message->GetCode(), message->GetFile().Str(), message->GetText().Str()});
        return DISP_E_EXCEPTION;
    }
    // The code of the last report, 0 when none came.
    DWORD LastCode() const { return reported.empty() ? 0 : reported.back().code; }

    std::vector<Reported> reported;
};
