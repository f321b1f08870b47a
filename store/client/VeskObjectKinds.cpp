/*
 * Implements the element kinds, each of which keeps its data in a node of its own below the
 * document root. A CreateNew function builds a proxy with id 0, stores what the XML will need and
 * calls Create, whose CreateXMLData hook appends the kind's node. OnXMLChanged finds that node
 * again after the data changed and refreshes the members derived from it. Getters and setters work
 * on the cached nodes under ObjectLock, and setters finish with WriteData. Table rows carry a copy
 * of their table's column description, with the values stored in its columns.
 */
#include "store/client/VeskObjectKinds.h"

#include "store/base/VeskException.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskStringVector.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"

#include <array>
#include <memory>

namespace KetraVessamo {

// Each tag serves twice: as the type tag given to Create and as the name of the kind's node, by
// which OnXMLChanged finds what CreateXMLData appended.
CVeskString CVeskObject_Experiment::StaticTagName(u"Experiment");
CVeskString CVeskObject_Collection::StaticTagName(u"Collection");
CVeskString CVeskObject_Table::StaticTagName(u"Table");
CVeskString CVeskObject_TableRow::StaticTagName(u"TableRow");

namespace {

constexpr ULONG kRootId = 1;

// Indexed by the EChildTypeTest value, so the order must match the enum: PositiveList is 2 and
// picks the third word. The words are stored in the elements' XML, so after renaming one,
// collections saved with the old word would read back as NoChildren.
constexpr std::array<const char16_t*, 4> kChildTypeTestWords = {u"NoChildren", u"AcceptAll", u"PositiveList",
                                                                u"NegativeList"};

const char16_t* ChildTypeTestWord(EChildTypeTest test) {
    return test >= NoChildren && test <= NegativeList ? kChildTypeTestWords[size_t(test)]
                                                      : kChildTypeTestWords[0];
}

// A word that matches no entry gives NoChildren, the strictest test.
EChildTypeTest ChildTypeTestOf(const CVeskString& word) {
    for (size_t i = 0; i < kChildTypeTestWords.size(); ++i)
        if (word == kChildTypeTestWords[i])
            return EChildTypeTest(i);
    return NoChildren;
}

// Hands the proxy out when its creation succeeded; otherwise it goes.
template <class Kind> Kind* Created(std::unique_ptr<Kind> proxy, bool created) {
    return created ? proxy.release() : nullptr;
}

// The root element of a table's column description, which must be named "Table".
CXML_DOMNode ParseTableDescription(CXML_DOMDocument& document, const CVeskString& xml) {
    if (!document.LoadXML(xml))
        return {};
    CXML_DOMNode table = document.GetRootElementNode();
    return table.HasValidNode() && table.GetName() == CVeskObject_Table::StaticTagName ? table
                                                                                       : CXML_DOMNode();
}

} // namespace

CVeskObject_Root::CVeskObject_Root() : CVeskObject(kRootId, AcceptAll) {}

// Experiment

CVeskObject_Experiment::CVeskObject_Experiment(ULONG elementId) : CVeskObject(elementId, AcceptAll) {}

CVeskObject_Experiment* CVeskObject_Experiment::CreateNewExperiment(const CVeskString& name) {
    auto proxy = std::make_unique<CVeskObject_Experiment>(0);
    // Create runs in a statement of its own because the order of evaluating arguments is
    // unspecified; inside the call below, the pointer could be moved away first.
    const bool created = proxy->Create(name, StaticTagName, kRootId);
    return Created(std::move(proxy), created);
}

// Only Path is written at creation. Description stays absent until SetDescription is called, and
// GetDescription allows for that.
bool CVeskObject_Experiment::CreateXMLData() {
    CThreadLock lock(ObjectLock());
    m_ExperimentNode = RootNode().CreateAndAppendChildNode(NODE_ELEMENT, StaticTagName);
    return m_ExperimentNode.HasValidNode() && m_ExperimentNode.SetAttribute(u"Path", CVeskString());
}

bool CVeskObject_Experiment::OnXMLChanged() {
    CThreadLock lock(ObjectLock());
    // The member is a handle into the document, so it is looked up anew when the XML changes; a
    // stale one could lead the setters to a tree that is no longer written.
    m_ExperimentNode = RootNode().GetChildNode(StaticTagName);
    return m_ExperimentNode.HasValidNode();
}

bool CVeskObject_Experiment::GetPath(CVeskString& path) const {
    CThreadLock lock(ObjectLock());
    return m_ExperimentNode.HasValidNode() && m_ExperimentNode.GetAttribute(u"Path", path);
}

bool CVeskObject_Experiment::SetPath(const CVeskString& path) {
    CThreadLock lock(ObjectLock());
    // The chain stops at the first failure, so nothing is sent unless the attribute was set. While
    // a data lock lives, the write is only marked pending.
    return m_ExperimentNode.HasValidNode() && m_ExperimentNode.SetAttribute(u"Path", path) &&
           WriteData(false);
}

bool CVeskObject_Experiment::GetDescription(CVeskString& description) const {
    CThreadLock lock(ObjectLock());
    if (!m_ExperimentNode.HasValidNode())
        return false;
    // A missing attribute counts as an empty description, so false means only that there is no
    // Experiment node.
    if (!m_ExperimentNode.GetAttribute(u"Description", description))
        description = CVeskString();
    return true;
}

bool CVeskObject_Experiment::SetDescription(const CVeskString& description) {
    CThreadLock lock(ObjectLock());
    return m_ExperimentNode.HasValidNode() && m_ExperimentNode.SetAttribute(u"Description", description) &&
           WriteData(false);
}

// The parent id is ignored, since the service's request for an experiment takes just a name.
bool CVeskObject_Experiment::CreateVessamoElement(ULONG, const CVeskString& name, ULONG& id) {
    return Vessamo().CreateExperiment(name, id);
}

// Collection

CVeskObject_Collection::CVeskObject_Collection(ULONG elementId, EChildTypeTest test)
    : CVeskObject(elementId, test) {}

CVeskObject_Collection* CVeskObject_Collection::CreateNewCollection(const CVeskString& name,
                                                                    EChildTypeTest test, ULONG parentId) {
    auto proxy = std::make_unique<CVeskObject_Collection>(0, test);
    const bool created = proxy->Create(name, StaticTagName, parentId);
    return Created(std::move(proxy), created);
}

bool CVeskObject_Collection::CreateXMLData() {
    CThreadLock lock(ObjectLock());
    m_CollectionNode = RootNode().CreateAndAppendChildNode(NODE_ELEMENT, StaticTagName);
    if (!m_CollectionNode.HasValidNode() ||
        !m_CollectionNode.SetAttribute(u"ChildTypeTest", CVeskString(ChildTypeTestWord(GetChildTypeTest()))))
        return false;
    m_ChildTypeListNode = m_CollectionNode.CreateAndAppendChildNode(NODE_ELEMENT, u"ChildTypeList");
    if (!m_ChildTypeListNode.HasValidNode())
        return false;
    // Writes out the types the proxy already holds; CreateNewCollection adds none, so its list
    // starts empty.
    RebuildChildTypeList();
    return true;
}

// The proxy's own type list is the source and the XML nodes are replaced as a whole: adding a
// second type removes one node and writes two. Both callers hold ObjectLock.
void CVeskObject_Collection::RebuildChildTypeList() {
    m_ChildTypeListNode.RemoveAllChildNodes();
    CVeskString tag;
    for (int i = 0; GetChildType(i, tag); ++i)
        m_ChildTypeListNode.CreateAndAppendChildNode(NODE_ELEMENT, u"ChildType")
            .SetAttribute(u"TypeName", tag);
}

bool CVeskObject_Collection::OnXMLChanged() {
    CThreadLock lock(ObjectLock());
    m_CollectionNode = RootNode().GetChildNode(StaticTagName);
    if (!m_CollectionNode.HasValidNode())
        return false;
    CVeskString word;
    m_CollectionNode.GetAttribute(u"ChildTypeTest", word);
    SetChildTypeTest(ChildTypeTestOf(word));
    // The old list is dropped first, so types that are gone from the new XML do not linger in the
    // proxy.
    ClearChildTypeList();
    m_ChildTypeListNode = m_CollectionNode.GetChildNode(u"ChildTypeList");
    bool result = true;
    const int count = m_ChildTypeListNode.GetNumberOfChildNodes();
    for (int i = 0; i < count; ++i) {
        const CXML_DOMNode childType = m_ChildTypeListNode.GetChildNode(i);
        if (childType.GetName() != u"ChildType")
            continue;
        CVeskString tag;
        if (childType.GetAttribute(u"TypeName", tag))
            AddChildType(tag);
        else
            result = false;
    }
    return result;
}

bool CVeskObject_Collection::AddChildTypeElement(const CVeskString& typeTag) {
    CThreadLock lock(ObjectLock());
    // Must come before the rebuild, which writes only what the proxy's list contains.
    AddChildType(typeTag);
    if (!m_ChildTypeListNode.HasValidNode())
        return false;
    RebuildChildTypeList();
    return WriteData(false);
}

// Generic

CVeskObject_Generic::CVeskObject_Generic(ULONG elementId) : CVeskObject(elementId, NoChildren) {}

// The caller supplies the type tag instead of a fixed StaticTagName. Unless a description is
// registered for that tag, the factory later opens the element as a plain CVeskObject.
CVeskObject_Generic* CVeskObject_Generic::CreateNewGeneric(const CVeskString& typeTag,
                                                           const CVeskString& name, ULONG parentId) {
    auto proxy = std::make_unique<CVeskObject_Generic>(0);
    const bool created = proxy->Create(name, typeTag, parentId);
    return Created(std::move(proxy), created);
}

// Table

CVeskObject_Table::CVeskObject_Table(ULONG elementId) : CVeskObject(elementId, PositiveList) {
    // With PositiveList, the added tag names what a table accepts: rows.
    AddChildType(CVeskObject_TableRow::StaticTagName);
}

CVeskObject_Table* CVeskObject_Table::CreateNewTable(const CVeskString& name,
                                                     const CVeskString& columnDescriptionXml,
                                                     ULONG parentId) {
    auto proxy = std::make_unique<CVeskObject_Table>(0);
    // Set before Create, because CreateXMLData parses this text to build the Table node.
    proxy->m_ColumnDescription = columnDescriptionXml;
    const bool created = proxy->Create(name, StaticTagName, parentId);
    return Created(std::move(proxy), created);
}

bool CVeskObject_Table::CreateXMLData() {
    CThreadLock lock(ObjectLock());
    CXML_DOMDocument description;
    const CXML_DOMNode table = ParseTableDescription(description, m_ColumnDescription);
    if (!table.HasValidNode())
        return false;
    // The parsed node belongs to the local document, which ends with this method, so a copy goes
    // into the element's own document.
    m_TableNode = RootNode().CopyAndAppendChildNode(table);
    return m_TableNode.HasValidNode();
}

bool CVeskObject_Table::OnXMLChanged() {
    CThreadLock lock(ObjectLock());
    m_TableNode = RootNode().GetChildNode(StaticTagName);
    // Keeps the description text in step with the stored node after a reload.
    return m_TableNode.HasValidNode() && m_TableNode.GetNodeAsString(m_ColumnDescription);
}

bool CVeskObject_Table::GetTableName(CVeskString& name) const {
    CThreadLock lock(ObjectLock());
    // This is the Name attribute from the column description, not the element name passed to
    // CreateNewTable.
    return m_TableNode.HasValidNode() && m_TableNode.GetAttribute(u"Name", name);
}

// Table row

CVeskObject_TableRow::CVeskObject_TableRow(ULONG elementId) : CVeskObject(elementId, NegativeList) {
    // With NegativeList, the added tags name what a row refuses: other rows and tables.
    AddChildType(CVeskObject_TableRow::StaticTagName);
    AddChildType(CVeskObject_Table::StaticTagName);
}

// Makes a row below the table, filled from a source element if the description has a ChildType.
// With ChildType "Experiment", a column whose ChildPath is "Experiment" and ChildAttribute is
// "Path" receives the source experiment's path. Values are gathered before Create, so an
// unsuitable source returns null without leaving a new element at the service.
CVeskObject_TableRow* CVeskObject_TableRow::CreateNewTableRow(const CVeskString& name,
                                                              const CVeskObject_Table& table,
                                                              ULONG sourceElementId) {
    CXML_DOMDocument description;
    const CXML_DOMNode tableNode = ParseTableDescription(description, table.GetColumnDescription());
    const CXML_DOMNode columns = tableNode.GetChildNode(u"Columns");
    if (!tableNode.HasValidNode() || !columns.HasValidNode())
        return nullptr;
    CVeskString childType;
    tableNode.GetAttribute(u"ChildType", childType);
    // Without a ChildType the source id is not used and no values are gathered.
    const bool gather = !childType.IsEmpty();
    CVeskStringVector values(columns.GetNumberOfChildNodes());
    if (gather) {
        CVeskObject* source = CVessamoClient::GetInstance()->InterfaceFactory()->GetElement(sourceElementId);
        if (!source)
            return nullptr;
        if (source->GetRootNodeXMLTagName() != childType) {
            source->Release();
            return nullptr;
        }
        const CXML_DOMNode sourceRoot = source->RootNode();
        const int count = columns.GetNumberOfChildNodes();
        for (int i = 0; i < count; ++i) {
            const CXML_DOMNode column = columns.GetChildNode(i);
            CVeskString path, attribute, value;
            column.GetAttribute(u"ChildPath", path);
            column.GetAttribute(u"ChildAttribute", attribute);
            if (!path.IsEmpty() && !attribute.IsEmpty())
                sourceRoot.GetChildNodeFromPath(path).GetAttribute(attribute, value);
            // Set even when the column names no source, so positions in the vector keep matching
            // the columns.
            values.SetColumn(i, value);
        }
        // Comes after the last use of sourceRoot, which points into the source's document.
        source->Release();
    }
    auto row = std::make_unique<CVeskObject_TableRow>(0);
    row->m_ColumnDescription = table.GetColumnDescription();
    if (!row->Create(name, StaticTagName, table.GetElementID()))
        return nullptr;
    if (gather)
        row->SetRow(values);
    return row.release();
}

bool CVeskObject_TableRow::CreateXMLData() {
    CThreadLock lock(ObjectLock());
    m_TableRowNode = RootNode().CreateAndAppendChildNode(NODE_ELEMENT, StaticTagName);
    if (!m_TableRowNode.HasValidNode() || !m_TableRowNode.SetAttribute(u"IsInDatabase", int32_t(0)))
        return false;
    CXML_DOMDocument description;
    const CXML_DOMNode table = ParseTableDescription(description, m_ColumnDescription);
    if (!table.HasValidNode())
        return false;
    // The row gets its own copy of the table description, nested as TableRow, Table, Columns, so
    // reading it needs no access to the table element.
    m_TableNode = m_TableRowNode.CopyAndAppendChildNode(table);
    m_ColumnsNode = m_TableNode.GetChildNode(u"Columns");
    m_ColumnDescription.Clear();
    return m_ColumnsNode.HasValidNode();
}

bool CVeskObject_TableRow::OnXMLChanged() {
    CThreadLock lock(ObjectLock());
    m_TableRowNode = RootNode().GetChildNode(StaticTagName);
    m_TableNode = m_TableRowNode.GetChildNode(CVeskObject_Table::StaticTagName);
    m_ColumnsNode = m_TableNode.GetChildNode(u"Columns");
    // Validity is tested only after all three lookups, which relies on GetChildNode of an empty
    // node giving an empty node.
    return m_TableRowNode.HasValidNode() && m_TableNode.HasValidNode() && m_ColumnsNode.HasValidNode();
}

bool CVeskObject_TableRow::IsInDatabase() const {
    CThreadLock lock(ObjectLock());
    // Starts at 0, so a row without the attribute counts as not inserted.
    int32_t inDatabase = 0;
    return m_TableRowNode.GetAttribute(u"IsInDatabase", inDatabase) && inDatabase != 0;
}

// Only records that the row has been inserted; it does no database work itself.
bool CVeskObject_TableRow::OnDatabaseInsert() {
    CThreadLock lock(ObjectLock());
    return m_TableRowNode.SetAttribute(u"IsInDatabase", int32_t(1)) && WriteData(false);
}

bool CVeskObject_TableRow::GetTableName(CVeskString& name) const {
    CThreadLock lock(ObjectLock());
    return m_TableNode.GetAttribute(u"Name", name);
}

int CVeskObject_TableRow::GetNumberOfRowEntrys() const {
    CThreadLock lock(ObjectLock());
    return m_ColumnsNode.HasValidNode() ? m_ColumnsNode.GetNumberOfChildNodes() : 0;
}

bool CVeskObject_TableRow::GetRowEntryInfo(int index, SDCTableRowEntryInfo& info) const {
    CThreadLock lock(ObjectLock());
    // GetNumberOfRowEntrys takes ObjectLock again on the same thread, so the lock has to be
    // reentrant.
    if (index < 0 || index >= GetNumberOfRowEntrys())
        return false;
    const CXML_DOMNode column = m_ColumnsNode.GetChildNode(index);
    CVeskString canBeNull, key;
    bool result = column.GetAttribute(u"Name", info.m_ColumnName);
    // The call stands before "&& result", so the remaining fields are still read after an earlier
    // one failed.
    result = column.GetAttribute(u"CanBeNull", canBeNull) && result;
    info.m_bCanBeNull = canBeNull == u"true";
    result = column.GetAttribute(u"Key", key) && result;
    // Cleared for each call, so an info reused from a foreign key column does not keep that
    // table's name. Key "Foreign" gives kind 2 and reads the name anew.
    info.m_ForeignTableName.Clear();
    if (key == u"None") {
        info.m_KeyKind = 0;
    } else if (key == u"Primary") {
        info.m_KeyKind = 1;
    } else if (key == u"Foreign") {
        info.m_KeyKind = 2;
        result = column.GetAttribute(u"ForeignTableName", info.m_ForeignTableName) && result;
    } else {
        // An unknown or missing key word is reported as no key, together with a false result.
        info.m_KeyKind = 0;
        result = false;
    }
    return result;
}

// Collects one attribute from each column, in column order. A column lacking it gives an empty
// string without failing the call; false means the row has no columns.
bool CVeskObject_TableRow::GetColumnAttributes(const CVeskString& attribute,
                                               CVeskStringVector& values) const {
    CThreadLock lock(ObjectLock());
    const int count = GetNumberOfRowEntrys();
    values.Reset(count);
    for (int i = 0; i < count; ++i) {
        CVeskString value;
        m_ColumnsNode.GetChildNode(i).GetAttribute(attribute, value);
        values.SetColumn(i, value);
    }
    return count > 0;
}

bool CVeskObject_TableRow::GetRow(CVeskStringVector& values) const {
    return GetColumnAttributes(u"Value", values);
}

bool CVeskObject_TableRow::GetRowNames(CVeskStringVector& names) const {
    return GetColumnAttributes(u"Name", names);
}

bool CVeskObject_TableRow::SetRow(const CVeskStringVector& values) {
    CThreadLock lock(ObjectLock());
    const int count = GetNumberOfRowEntrys();
    if (count == 0)
        return false;
    bool result = true;
    for (int i = 0; i < count; ++i) {
        // Declared inside the loop, so a failed GetColumn cannot carry the previous column's text
        // into this one.
        CVeskString value;
        result = values.GetColumn(i, value) && result;
        m_ColumnsNode.GetChildNode(i).SetAttribute(u"Value", value);
    }
    // WriteData stands first so that the columns are sent, in one write, even when a value was
    // missing; the result still reports that.
    return WriteData(false) && result;
}

} // namespace KetraVessamo
