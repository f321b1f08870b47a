#pragma once
// Converts between a text and a typed value in one direction chosen beforehand, so that one routine of
// an object serves for writing its settings out as text and for reading them back. Numbers are written
// and read in the C locale.

#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

class CLStringExchange;

// An object that exchanges its values with a text through a CLStringExchange.
class CLStringExchangeable : public CLValidObject<1> {
public:
    virtual bool Exchange(CLStringExchange& exchange, CString& text) = 0;
};

class CLStringExchange : public CLValidObject<1> {
public:
    CLStringExchange() = default;

    // True converts values to text, false text to values.
    void SetToText(bool toText) { m_toText = toText; }
    bool IsToText() const { return m_toText; }

    // Lets the object exchange itself with the text.
    virtual bool Exchange(CString& text, CLStringExchangeable* object);
    virtual bool ExchangeString(CString& text, CString& value);
    // "%lf" both ways: six decimals to text.
    virtual bool ExchangeDouble(CString& text, double& value);
    // 0 or 1 to text; any integer other than 0 reads as true.
    virtual bool ExchangeBool(CString& text, bool& value);
    // To value: the leading number of the text; false, with the value unchanged, when there is none.
    virtual bool ExchangeInt(CString& text, int& value);

private:
    bool m_toText = false;
};
