#pragma once
// ImageWindow, the dispatch interface through which a client drives one image window: layout, display
// flags, rendering and calculation methods, the shown image and pane, the 3-D and overlay options,
// quantification and the ROI sets. Booleans are automation booleans: only VARIANT_TRUE (-1) counts as
// true, and getters answer VARIANT_TRUE or VARIANT_FALSE.

#include "automation/windows/ROIInterfaces.h"
#include "automation/windows/WindowInterfaces.h"

// The id the image window's interface has in the program's type library.
inline constexpr IID IID_ImageWindowInterface = {
    0x7AF3A751, 0x27B0, 0x11D3, {0x98, 0x43, 0x00, 0x60, 0x08, 0x71, 0x6C, 0x0B}};

struct ImageWindow : QuorvelWindow {
    virtual HRESULT get_Gallery(BOOL* on) = 0;
    virtual HRESULT put_Gallery(BOOL on) = 0;
    virtual HRESULT get_Tiled(BOOL* on) = 0;
    virtual HRESULT put_Tiled(BOOL on) = 0;
    virtual HRESULT get_ShowOverlay(BOOL* on) = 0;
    virtual HRESULT put_ShowOverlay(BOOL on) = 0;
    virtual HRESULT get_ShowRatio(BOOL* on) = 0;
    virtual HRESULT put_ShowRatio(BOOL on) = 0;
    virtual HRESULT get_ShowCytofluorogram2D(BOOL* on) = 0;
    virtual HRESULT put_ShowCytofluorogram2D(BOOL on) = 0;
    virtual HRESULT get_ShowCytofluorogramOverlay(BOOL* on) = 0;
    virtual HRESULT put_ShowCytofluorogramOverlay(BOOL on) = 0;
    virtual HRESULT get_ShowCytofluorogram3D(BOOL* on) = 0;
    virtual HRESULT put_ShowCytofluorogram3D(BOOL on) = 0;
    virtual HRESULT EnableChannel(LONG channel, BOOL enable) = 0;
    virtual HRESULT get_RenderingMethod(LONG* method) = 0;
    virtual HRESULT put_RenderingMethod(LONG method) = 0;
    virtual HRESULT get_CalculationMethod(LONG* method) = 0;
    virtual HRESULT put_CalculationMethod(LONG method) = 0;
    virtual HRESULT SelectImage(BSTR name) = 0;
    virtual HRESULT get_Image(IDispatch** image) = 0;
    // From 1.
    virtual HRESULT get_SelectedFrame(LONG* frame) = 0;
    virtual HRESULT put_SelectedFrame(LONG frame) = 0;
    virtual HRESULT SelectFirstFrame() = 0;
    virtual HRESULT SelectLastFrame() = 0;
    virtual HRESULT get_OptionOverlayMethod(LONG* method) = 0;
    virtual HRESULT put_OptionOverlayMethod(LONG method) = 0;
    virtual HRESULT get_OptionTopoMethod(LONG* method) = 0;
    virtual HRESULT put_OptionTopoMethod(LONG method) = 0;
    virtual HRESULT get_Option25DMethod(LONG* method) = 0;
    virtual HRESULT put_Option25DMethod(LONG method) = 0;
    virtual HRESULT get_Option3DProjectionType(LONG* type) = 0;
    virtual HRESULT put_Option3DProjectionType(LONG type) = 0;
    virtual HRESULT ExportQuantificationData(BSTR fileName) = 0;
    virtual HRESULT raw_SetQuantificationMethod(LONG method) = 0;
    virtual HRESULT get_ROISets(ROISets** sets) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT get_Quantification(IDispatch** quantification) = 0;

protected:
    ~ImageWindow() = default;
};

template <> struct CLComInterface<ImageWindow> {
    static constexpr const IID& kIid = IID_ImageWindowInterface;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The lines of the program's type library: the interface and the enumerations of its members.
extern const platform::com::InterfaceInfo kImageWindowInterface;
std::span<const platform::com::EnumInfo* const> ImageWindowEnums();
