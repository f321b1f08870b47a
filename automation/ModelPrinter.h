#pragma once
// The application's one printer: lets the user choose a printer, places a print object on the page,
// shows the job's progress with a Cancel button and prints one page. The print commands hand it a
// print object in its handle.

#include "automation/core/Model.h"
#include "platform/print/Printing.h"

#include <memory>

class CMirellPrintObject;

// What a print command hands the printer: the printer set-up it has (both null until a printer was
// chosen), which the printer writes back, and the print object, owned.
struct CPrintObjectHandle {
    std::shared_ptr<const platform::PrinterSettings> deviceMode{};
    std::shared_ptr<const platform::PrinterNames> deviceNames{};
    std::unique_ptr<CMirellPrintObject> printObject{};
};

class CModelPrinter : public CModel {
    DECLARE_DYNAMIC(CModelPrinter)
public:
    static constexpr const wchar_t* kDocumentName = L"Print (Sarvelin)";
    static constexpr UINT kPrintingDialogId = 30722;
    static constexpr UINT kDocumentItem = 201;
    static constexpr UINT kDeviceItem = 202;
    static constexpr UINT kPortItem = 203;

    // Prints the handle's object with its set-up and hands the set-up chosen back.
    void PrintJob(CPrintObjectHandle& handle);
    // The same for a print object its window keeps.
    void PrintJob(CMirellPrintObject& object, std::shared_ptr<const platform::PrinterSettings>& deviceMode,
                  std::shared_ptr<const platform::PrinterNames>& deviceNames);
    static bool CanPrint() { return true; }
    // The object's place on a page in device pixels, cut at the printable width and height.
    static RECT PageRectangle(const CMirellPrintObject& object, int pixelsPerInchX, int pixelsPerInchY,
                              int printableWidth, int printableHeight);

private:
    // The job: the print dialog, then one page on the printer chosen; the user interface is refreshed
    // whatever happens.
    void Print();
    void PrintPage(platform::PrinterContext& printer);

    CMirellPrintObject* m_pPrintObject = nullptr;
    std::shared_ptr<const platform::PrinterSettings> m_deviceMode;
    std::shared_ptr<const platform::PrinterNames> m_deviceNames;
};
