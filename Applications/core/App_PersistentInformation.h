#pragma once
// Records that applications keep for the program run: an application finds its last settings again
// when it is opened once more. The manager's vector owns every record; a requester names the record's
// class and name with a short-lived description.

#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

#include <memory>
#include <typeinfo>
#include <vector>

class CApp_PersistentInformation : public CLValidObject<0> {
public:
    explicit CApp_PersistentInformation(const CString& name) : m_name(name) {}
    CApp_PersistentInformation(const CApp_PersistentInformation&) = delete;
    CApp_PersistentInformation& operator=(const CApp_PersistentInformation&) = delete;
    ~CApp_PersistentInformation() override { m_name.Empty(); }

    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};

class CApp_PersistentInformationDecription {
public:
    explicit CApp_PersistentInformationDecription(const CString& name) : m_name(name) {}
    virtual ~CApp_PersistentInformationDecription() = default;

    virtual std::unique_ptr<CApp_PersistentInformation> Create() const = 0;
    virtual const std::type_info& GetType() const = 0;
    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};

template <class T> class TCApp_PersistentInformationDecription : public CApp_PersistentInformationDecription {
public:
    explicit TCApp_PersistentInformationDecription(const CString& name = CString())
        : CApp_PersistentInformationDecription(name) {}
    std::unique_ptr<CApp_PersistentInformation> Create() const override {
        return std::make_unique<T>(GetName());
    }
    const std::type_info& GetType() const override { return typeid(T); }
};

class CApp_PersistentInformationVector {
public:
    CApp_PersistentInformationVector() = default;
    CApp_PersistentInformationVector(const CApp_PersistentInformationVector&) = delete;
    CApp_PersistentInformationVector& operator=(const CApp_PersistentInformationVector&) = delete;
    virtual ~CApp_PersistentInformationVector() = default;

    // The valid record of exactly the described class and name, else a new one; never null.
    CApp_PersistentInformation* Find(const CApp_PersistentInformationDecription& description);

private:
    std::vector<std::unique_ptr<CApp_PersistentInformation>> m_records;
};
