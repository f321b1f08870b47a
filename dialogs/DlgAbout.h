#pragma once
// The about box: the product's name and version on white, the maker's notice and address, and a link
// to the maker's web site; it plays a short sound when it opens.

#include "dialogs/DialogWindow.h"

#include <memory>

class CStaticLink;

class CDlgAbout : public CDialogWindow {
public:
    static constexpr UINT kId = 100;
    static constexpr UINT kItemProduct = 1137, kItemVersion = 1331, kItemFrame = 1335, kItemLink = 2017;
    static constexpr int kMaxChars = 30;
    static constexpr const wchar_t* kSound = L"Taunt009.wav";
    // Product settings.
    static constexpr const wchar_t* kWebSite = L"https://www.example.com/";
    static constexpr const wchar_t* kLegalNotice = L"All rights reserved.";

    explicit CDlgAbout(CString versionText, QWidget* parent = nullptr);
    ~CDlgAbout() override;

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CString m_versionText;
    std::unique_ptr<CStaticLink> m_link;
};
