#pragma once
// The element kinds without memory: the root, experiments, collections, generic elements, tables and
// table rows. Each kind is nothing but the first tag under the element's "Data" root.

#include "store/client/VeskObject.h"
#include "store/client/VessamoClientExport.h"

#include <vector>

namespace KetraVessamo {

class CVeskStringVector;

// The root of the tree (id 1), kept by the factory for its whole life.
class VESSAMO_CLIENT_API CVeskObject_Root : public CVeskObject {
public:
    CVeskObject_Root();
};

class VESSAMO_CLIENT_API CVeskObject_Experiment : public CVeskObject {
public:
    static CVeskString StaticTagName;
    using CDescription = TVeskKindDescription<CVeskObject_Experiment>;

    explicit CVeskObject_Experiment(ULONG elementId);
    // A new experiment under the root, holding one reference; null on failure.
    static CVeskObject_Experiment* CreateNewExperiment(const CVeskString& name);

    bool GetPath(CVeskString& path) const;
    bool SetPath(const CVeskString& path);
    // The experiment's own description; an element without one reads as empty.
    bool GetDescription(CVeskString& description) const;
    bool SetDescription(const CVeskString& description);
    // Sends CreateExperiment; the first argument is not used.
    virtual bool CreateVessamoElement(ULONG unused, const CVeskString& name, ULONG& id);

protected:
    bool CreateXMLData() override;
    bool OnXMLChanged() override;

private:
    CXML_DOMNode m_ExperimentNode;
};

class VESSAMO_CLIENT_API CVeskObject_Collection : public CVeskObject {
public:
    static CVeskString StaticTagName;
    using CDescription = TVeskKindDescription<CVeskObject_Collection>;

    // A proxy of an existing collection reads its test with the element's data.
    explicit CVeskObject_Collection(ULONG elementId, EChildTypeTest test = NoChildren);
    static CVeskObject_Collection* CreateNewCollection(const CVeskString& name, EChildTypeTest test,
                                                       ULONG parentId);
    bool AddChildTypeElement(const CVeskString& typeTag);

protected:
    bool CreateXMLData() override;
    bool OnXMLChanged() override;

private:
    void RebuildChildTypeList();

    CXML_DOMNode m_CollectionNode;
    CXML_DOMNode m_ChildTypeListNode;
};

// An element of a free type tag that only the parent's child-type check looks at; once made, the
// factory shows it as a plain CVeskObject.
class VESSAMO_CLIENT_API CVeskObject_Generic : public CVeskObject {
public:
    explicit CVeskObject_Generic(ULONG elementId);
    static CVeskObject_Generic* CreateNewGeneric(const CVeskString& typeTag, const CVeskString& name,
                                                 ULONG parentId);

protected:
    bool CreateXMLData() override { return true; }
};

class VESSAMO_CLIENT_API CVeskObject_Table : public CVeskObject {
public:
    static CVeskString StaticTagName;
    using CDescription = TVeskKindDescription<CVeskObject_Table>;

    explicit CVeskObject_Table(ULONG elementId);
    static CVeskObject_Table* CreateNewTable(const CVeskString& name, const CVeskString& columnDescriptionXml,
                                             ULONG parentId);
    bool GetTableName(CVeskString& name) const;
    // The table's column description as XML text.
    const CVeskString& GetColumnDescription() const { return m_ColumnDescription; }

protected:
    bool CreateXMLData() override;
    bool OnXMLChanged() override;

private:
    CVeskString m_ColumnDescription;
    CXML_DOMNode m_TableNode;
};

// One column of a table row: key kind 0 None, 1 Primary, 2 Foreign.
struct VESSAMO_CLIENT_API SDCTableRowEntryInfo {
    CVeskString m_ColumnName;
    int m_KeyKind = 0;
    CVeskString m_ForeignTableName;
    bool m_bCanBeNull = false;
};

class VESSAMO_CLIENT_API CVeskObject_TableRow : public CVeskObject {
public:
    static CVeskString StaticTagName;
    using CDescription = TVeskKindDescription<CVeskObject_TableRow>;

    explicit CVeskObject_TableRow(ULONG elementId);
    // A row under the table, its values taken from the source element when the table names a child
    // type; null when the description or the source does not fit.
    static CVeskObject_TableRow* CreateNewTableRow(const CVeskString& name, const CVeskObject_Table& table,
                                                   ULONG sourceElementId);

    bool IsInDatabase() const;
    bool OnDatabaseInsert();
    bool GetTableName(CVeskString& name) const;
    int GetNumberOfRowEntrys() const;
    bool GetRowEntryInfo(int index, SDCTableRowEntryInfo& info) const;
    bool GetRow(CVeskStringVector& values) const;
    bool GetRowNames(CVeskStringVector& names) const;
    bool SetRow(const CVeskStringVector& values);

protected:
    bool CreateXMLData() override;
    bool OnXMLChanged() override;

private:
    bool GetColumnAttributes(const CVeskString& attribute, CVeskStringVector& values) const;

    CVeskString m_ColumnDescription;
    CXML_DOMNode m_TableRowNode;
    CXML_DOMNode m_TableNode;
    CXML_DOMNode m_ColumnsNode;
};

} // namespace KetraVessamo
