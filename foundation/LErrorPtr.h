#pragma once
// What every error of the program is thrown as: a holder of one message that keeps the message's list
// from deleting it while the error is on its way or being inspected.

#include "foundation/LMessageBase.h"

class CLErrorPtr {
public:
    CLErrorPtr() = default;
    explicit CLErrorPtr(CLMessageBase* message) : m_message(message) {
        if (m_message)
            m_message->AddRef();
    }
    CLErrorPtr(const CLErrorPtr& other) : CLErrorPtr(other.m_message) {}
    virtual ~CLErrorPtr() {
        if (m_message)
            m_message->Release();
    }

    CLErrorPtr& operator=(const CLErrorPtr& other) { return Assign(other.m_message); }
    CLErrorPtr& Assign(CLMessageBase* message) {
        if (message)
            message->AddRef();
        if (m_message)
            m_message->Release();
        m_message = message;
        return *this;
    }

    CLMessageBase* GetMessage() const { return m_message; }
    CLMessageBase* operator->() const { return m_message; }
    bool operator==(const CLMessageBase* message) const { return m_message == message; }

private:
    CLMessageBase* m_message = nullptr;
};
