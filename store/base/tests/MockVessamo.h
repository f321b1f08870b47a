/*
 * Stands in for what a message container calls into: the target that executes requests and the
 * client interface that takes notifications. A test scripts results with ON_CALL or EXPECT_CALL,
 * and the container's receive loop runs the script on its own thread. Without a script gmock makes
 * a bool method return false and leaves reference parameters untouched. The override marks let the
 * compiler reject a signature that differs from the interface.
 */
#pragma once
// Mocks of the request and notification interfaces for the protocol tests.

#include "store/base/VeskString.h"
#include "store/base/VirtualVessamo.h"

#include <gmock/gmock.h>

namespace KetraVessamo::testing {

// Success has to be scripted, since the container reports a false result as a failed operation.
// NiceMock silences the warning about an unscripted call but does not change its result.
class MockVessamo : public CVirtualVessamo {
public:
    MOCK_METHOD(void, SetCurrentClient, (ULONG), (override));
    MOCK_METHOD(void, OnClientShutDown, (ULONG), (override));
    MOCK_METHOD(bool, GetVersion, (LONG&, LONG&, LONG&, LONG&), (override));
    MOCK_METHOD(bool, Test, (CVeskString&), (override));
    MOCK_METHOD(bool, CreateExperiment, (const CVeskString&, ULONG&), (override));
    MOCK_METHOD(bool, LoadExperiment, (const CVeskString&, ULONG&), (override));
    MOCK_METHOD(bool, SaveExperiment, (ULONG), (override));
    MOCK_METHOD(bool, GetNumberOfChildElements, (ULONG, LONG&), (override));
    MOCK_METHOD(bool, GetChildElement, (ULONG, LONG, ULONG&), (override));
    MOCK_METHOD(bool, CreateChildElement, (ULONG, const CVeskString&, ULONG&), (override));
    MOCK_METHOD(bool, GetParentElement, (ULONG, ULONG&), (override));
    // Reference parameters that are not const carry results. SetArgReferee counts from 0, so the
    // name here is argument 1.
    MOCK_METHOD(bool, GetElementName, (ULONG, CVeskString&), (override));
    MOCK_METHOD(bool, SetElementName, (ULONG, const CVeskString&), (override));
    MOCK_METHOD(bool, GetStatus, (ULONG, ULONG&, ULONG&, ULONG&, ULONG&, ULONG&), (override));
    MOCK_METHOD(bool, CreateElement, (const CVeskString&, ULONG&), (override));
    MOCK_METHOD(bool, MoveElement, (ULONG, ULONG), (override));
    MOCK_METHOD(bool, DeleteElement, (ULONG), (override));
    MOCK_METHOD(bool, LockElement, (ULONG), (override));
    MOCK_METHOD(bool, UnlockElement, (ULONG), (override));
    MOCK_METHOD(bool, SetElementData, (ULONG, const CVeskString&, ULONG&), (override));
    MOCK_METHOD(bool, GetElementData, (ULONG, CVeskString&, ULONG, ULONG&), (override));
    MOCK_METHOD(bool, AllocMemory, (ULONG, ULONG), (override));
    MOCK_METHOD(bool, GetMemorySize, (ULONG, ULONG&), (override));
    MOCK_METHOD(bool, ReduceMemory, (ULONG, ULONG), (override));
    MOCK_METHOD(bool, MemoryChanged, (ULONG), (override));
    MOCK_METHOD(bool, LockElementMemory, (ULONG, CVeskString&), (override));
    MOCK_METHOD(bool, UnlockElementMemory, (ULONG), (override));
    MOCK_METHOD(bool, GetFreeDiskSpace, (ULARGE_INTEGER&), (override));
    // Asked for the code after an operation returned false; without a script it gives 0.
    MOCK_METHOD(int, GetClientLastError, (ULONG), (override));
    MOCK_METHOD(bool, LogOn, (const CVeskString&, const CVeskString&), (override));
    MOCK_METHOD(bool, LogOff, (), (override));
    MOCK_METHOD(bool, GetChangeFlagRecursive, (ULONG, bool&), (override));
    MOCK_METHOD(bool, ResetChangeFlagRecursive, (ULONG), (override));
    MOCK_METHOD(bool, CreateXMLSaveHeader, (ULONG, CVeskString&, CVeskString&), (override));
    MOCK_METHOD(bool, CreateElementsFromXMLSaveHeader, (ULONG, const CVeskString&, CVeskString&), (override));
    MOCK_METHOD(bool, CheckWriteAccess, (ULONG, bool&), (override));
    MOCK_METHOD(bool, GetOwnerApplicationName, (ULONG, CVeskString&), (override));
    MOCK_METHOD(bool, GetTempDir, (CVeskString&), (override));
    MOCK_METHOD(bool, SetTempDir, (const CVeskString&), (override));
};

// Its method is called on the thread of the client's receive loop, not on that of the test body.
class MockVessamoClient : public CVirtualVessamoClient {
public:
    MOCK_METHOD(bool, OnElementChanged, (ULONG), (override));
};

} // namespace KetraVessamo::testing
