/*
 * Turns VARIANTs into frame bytes and back. Encoder walks a value recursively and appends it to a
 * Writer; Decoder reads the same sequence from a Reader, so a change to one needs the matching
 * change in the other. Field types do not cross: both sides take a record's layout from its type
 * information. The Reader checks lengths against the frame (Take) and against a memory budget
 * (Charge), and failures travel as DecodeError, with half-made values released on the way out.
 * Large plain arrays avoid copies on both sides: the Writer refers to the sender's memory, and a
 * decoded array may keep the received frame alive.
 */
#include "platform/com/remote/Wire.h"

#include "platform/com/ComObject.h"
#include "platform/com/ValueSize.h"

#include <algorithm>
#include <memory>

namespace platform::com::wire {
namespace {

// Deep enough for any value a member passes; shallow enough that a hostile frame cannot exhaust the
// stack with variants nested in arrays of variants.
constexpr int kMaxDepth = 32;
// Checked before the bounds are allocated, so a 16-bit count from the frame cannot ask for 65535
// of them.
constexpr USHORT kMaxDimensions = 32;
// The length prefix and terminator of a string, in units.
constexpr size_t kBstrOverhead = 3;
// Arrays of plain values at least this large that make up most of their frame keep the frame's bytes
// rather than a copy of them; a smaller share would keep too much memory of other values alive.
constexpr size_t kMinHeldArray = size_t(64) << 10;

// A record member: its type and its byte offset from the start of the record.
struct Field {
    VARTYPE type;
    ULONG offset;
};

// The fields stand in type-information order, which is also their order in the frame, so both
// sides need the same description of the record. The size is what Decoder checks the end of a
// field against.
struct RecordLayout {
    ULONG size = 0;
    std::vector<Field> fields;
};

RecordLayout LayoutOf(IRecordInfo* recordInfo) {
    RecordLayout layout;
    CComPtr<ITypeInfo> typeInfo;
    TYPEATTR* attributes = nullptr;
    if (!recordInfo || FAILED(recordInfo->GetSize(&layout.size)) ||
        FAILED(recordInfo->GetTypeInfo(typeInfo.Put())) || FAILED(typeInfo->GetTypeAttr(&attributes)))
        throw DecodeError(E_INVALIDARG, "record without a description");
    // Copied out first, because the attributes may not be read once they are released.
    const WORD count = attributes->cVars;
    typeInfo->ReleaseTypeAttr(attributes);
    for (UINT index = 0; index < count; ++index) {
        VARDESC* variable = nullptr;
        if (FAILED(typeInfo->GetVarDesc(index, &variable)))
            throw DecodeError(E_INVALIDARG, "record without a description");
        layout.fields.push_back({variable->elemdescVar.tdesc.vt, variable->oInst});
        typeInfo->ReleaseVarDesc(variable);
    }
    return layout;
}

GUID RecordGuid(IRecordInfo* recordInfo) {
    GUID guid{};
    if (!recordInfo || FAILED(recordInfo->GetGuid(&guid)))
        throw DecodeError(E_INVALIDARG, "record without a description");
    return guid;
}

// Bytes an element takes in an array or a record here.
ULONG ElementSize(VARTYPE type) {
    // An array member is just a pointer in the record, whatever its elements are. The result is 0
    // for a type that ValueSize does not know, which callers treat as invalid.
    return (type & VT_ARRAY) ? ULONG(sizeof(SAFEARRAY*)) : ValueSize(type);
}

// Elements that own nothing and cross as their bytes.
bool IsPlain(VARTYPE type) {
    // The types excluded by name hold pointers or need work per element, so their raw bytes would
    // mean nothing in another process.
    return type != VT_RECORD && type != VT_VARIANT && type != VT_BSTR && type != VT_DISPATCH &&
           type != VT_UNKNOWN && ValueSize(type) != 0;
}

// Throws DecodeError on the writing side too. Nothing is rolled back then: the bytes already
// written stay in the Writer until someone truncates it.
class Encoder {
public:
    Encoder(Writer& writer, ObjectMapper& objects) : m_writer(writer), m_objects(objects) {}

    // Writes the type word as the caller gave it, but takes the data from the dereferenced copy. A
    // VT_BYREF | VT_I4 (0x4003) that refers to 7 goes as 0x4003 and then the four bytes of 7.
    void Variant(const VARIANT& variant) {
        VARIANT value;
        if (!DereferenceVariant(variant, value))
            throw DecodeError(DISP_E_BADVARTYPE, "variant of no valid type");
        m_writer.Put<VARTYPE>(variant.vt);
        // The referenced variant follows complete with its own type word, which Decoder reads
        // through a nested call.
        if (variant.vt == (VT_BYREF | VT_VARIANT)) {
            Variant(value);
            return;
        }
        const VARTYPE type = VARTYPE(variant.vt & ~VT_BYREF);
        if (type == VT_RECORD) {
            m_writer.PutGuid(RecordGuid(value.pRecInfo));
            Fields(LayoutOf(value.pRecInfo), static_cast<const BYTE*>(value.pvRecord));
        } else if (type != VT_EMPTY && type != VT_NULL) {
            // The scalars and pointers of the union share one address, so Element can read
            // whichever the type selects from here. VT_EMPTY and VT_NULL are their type word
            // alone.
            Element(type, &value.llVal);
        }
    }

private:
    // The pointer is to the slot that holds the value, not to the value: a BSTR* for a string, a
    // SAFEARRAY** for an array.
    void Element(VARTYPE type, const void* element) {
        if (type & VT_ARRAY)
            return Array(VARTYPE(type & VT_TYPEMASK), *static_cast<SAFEARRAY* const*>(element));
        switch (type) {
        case VT_VARIANT:
            return Variant(*static_cast<const VARIANT*>(element));
        case VT_BSTR:
            return m_writer.PutString(BstrView(*static_cast<const BSTR*>(element)));
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return m_objects.PutObject(m_writer, *static_cast<IUnknown* const*>(element));
        default:
            if (ValueSize(type) == 0)
                throw DecodeError(DISP_E_BADVARTYPE, "element of no valid type");
            m_writer.PutBytes(element, ValueSize(type));
        }
    }

    void Fields(const RecordLayout& layout, const BYTE* record) {
        if (!record)
            throw DecodeError(E_INVALIDARG, "record without memory");
        for (const Field& field : layout.fields)
            Element(field.type, record + field.offset);
    }

    void Array(VARTYPE type, SAFEARRAY* array) {
        // A null array is written as zero dimensions, which Decoder turns back into a null
        // pointer.
        const USHORT dimensions = array ? array->cDims : 0;
        m_writer.Put<USHORT>(dimensions);
        if (!array)
            return;
        size_t count = 1;
        for (USHORT dimension = 0; dimension < dimensions; ++dimension) {
            // The descriptor is read from its last bound to its first, which puts the bounds in
            // the order Decoder passes to SafeArrayCreateEx.
            const SAFEARRAYBOUND& bound = array->rgsabound[dimensions - 1 - dimension];
            m_writer.Put<ULONG>(bound.cElements);
            m_writer.Put<LONG>(bound.lLbound);
            count *= bound.cElements;
        }
        const BYTE* data = static_cast<const BYTE*>(array->pvData);
        if (type == VT_RECORD) {
            CComPtr<IRecordInfo> recordInfo;
            SafeArrayGetRecordInfo(array, recordInfo.Put());
            // The id goes once, ahead of the elements, and even when there are none, since Decoder
            // reads it before it looks at the count.
            m_writer.PutGuid(RecordGuid(recordInfo.Get()));
            const RecordLayout layout = LayoutOf(recordInfo.Get());
            for (size_t index = 0; index < count; ++index)
                Fields(layout, data + index * array->cbElements);
        } else if (IsPlain(type)) {
            // From 64 KiB on, for example 16384 four-byte elements, the Writer only points at this
            // memory. The array must then outlive the sending, or be handed over with
            // Writer::Keep.
            m_writer.PutBlock(data, count * ValueSize(type));
        } else {
            for (size_t index = 0; index < count; ++index)
                Element(type, data + index * array->cbElements);
        }
    }

    Writer& m_writer;
    ObjectMapper& m_objects;
};

class Decoder {
public:
    Decoder(Reader& reader, ObjectMapper& objects) : m_reader(reader), m_objects(objects) {}

    // Gives the value without VT_BYREF and returns the word as sent: 0x400C, 0x0003, 7 fills the
    // variant with VT_I4 7 and returns 0x400C. The variant's type is set last, so a throw midway
    // leaves it empty rather than naming a value that was never finished.
    VARTYPE Variant(VARIANT& variant, bool allowReference) {
        const VARTYPE word = m_reader.Get<VARTYPE>();
        const bool reference = (word & VT_BYREF) != 0;
        if (!IsValidVariantType(word) || (reference && !allowReference))
            throw DecodeError(DISP_E_BADVARTYPE, "bad type word");
        // The outermost variant counts as 1, so 32 levels pass and the 33rd throws. A reference to
        // a variant uses two levels.
        Nested nested(m_depth);
        const VARTYPE type = VARTYPE(word & ~VT_BYREF);
        if (type == VT_VARIANT) {
            Variant(variant, false);
        } else if (type == VT_RECORD) {
            CComPtr<IRecordInfo> recordInfo = RecordInfoOf(m_reader.GetGuid());
            ULONG size = 0;
            recordInfo->GetSize(&size);
            // Charged before RecordCreate, so a short frame cannot have large records made for it.
            m_reader.Charge(1, size);
            void* record = recordInfo->RecordCreate();
            if (!record)
                throw DecodeError(E_OUTOFMEMORY, "out of memory");
            try {
                Fields(LayoutOf(recordInfo.Get()), static_cast<BYTE*>(record));
            } catch (...) {
                // Destroying the record also frees the strings, arrays and objects its fields had
                // received before the failure.
                recordInfo->RecordDestroy(record);
                throw;
            }
            variant.pvRecord = record;
            // The variant takes over both the record and this reference to its description;
            // clearing the variant releases them.
            variant.pRecInfo = recordInfo.Detach();
            variant.vt = VT_RECORD;
        } else {
            if (type != VT_EMPTY && type != VT_NULL)
                Element(type, &variant.llVal);
            variant.vt = type;
        }
        return word;
    }

private:
    // Counts the nesting of values and refuses to go deeper than kMaxDepth.
    struct Nested {
        explicit Nested(int& depth) : m_depth(depth) {
            if (++m_depth > kMaxDepth)
                throw DecodeError(DISP_E_BADVARTYPE, "values nested too deep");
        }
        ~Nested() { --m_depth; }
        int& m_depth;
    };

    // The record must be known in this process; otherwise the lookup's own result code goes on to
    // the caller.
    static CComPtr<IRecordInfo> RecordInfoOf(const GUID& guid) {
        CComPtr<IRecordInfo> recordInfo;
        const HRESULT hr = FindRecordInfo(guid, recordInfo.Put());
        if (FAILED(hr))
            throw DecodeError(hr, "record of no registered library");
        return recordInfo;
    }

    // Fills a zeroed element; on failure it is left holding only what it owns cleanly.
    void Element(VARTYPE type, void* element) {
        if (type & VT_ARRAY) {
            *static_cast<SAFEARRAY**>(element) = Array(VARTYPE(type & VT_TYPEMASK));
            return;
        }
        switch (type) {
        case VT_VARIANT: {
            auto* variant = static_cast<VARIANT*>(element);
            try {
                // References are refused here, so an element of an array or a field of a record
                // cannot be VT_BYREF.
                Variant(*variant, false);
            } catch (...) {
                VariantClear(variant);
                throw;
            }
            return;
        }
        case VT_BSTR: {
            const auto count = m_reader.Get<ULONG>();
            // Take comes before the allocation, so a count larger than the frame fails without
            // making anything. A count of 0 gives an allocated empty string, not a null BSTR.
            const BYTE* units = m_reader.Take(size_t(count) * sizeof(OLECHAR));
            m_reader.Charge(size_t(count) + kBstrOverhead, sizeof(OLECHAR));
            BSTR text = SysAllocStringLen(nullptr, count);
            if (!text)
                throw DecodeError(E_OUTOFMEMORY, "out of memory");
            std::memcpy(text, units, size_t(count) * sizeof(OLECHAR));
            *static_cast<BSTR*>(element) = text;
            return;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown* object = m_objects.GetObject(m_reader);
            if (object && type == VT_DISPATCH) {
                // An object that does not answer IDispatch becomes a null element, not an error.
                // The mapper's reference is released either way, as QueryInterface returns one of
                // its own.
                IUnknown* dispatch = nullptr;
                object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
                object->Release();
                object = dispatch;
            }
            *static_cast<IUnknown**>(element) = object;
            return;
        }
        default:
            if (ValueSize(type) == 0)
                throw DecodeError(DISP_E_BADVARTYPE, "element of no valid type");
            std::memcpy(element, m_reader.Take(ValueSize(type)), ValueSize(type));
        }
    }

    void Fields(const RecordLayout& layout, BYTE* record) {
        for (const Field& field : layout.fields) {
            // Keeps a wrong description from writing past the record: with a size of 12, an 8-byte
            // field at offset 8 would end at 16 and is refused.
            if (field.offset + ElementSize(field.type) > layout.size || ElementSize(field.type) == 0)
                throw DecodeError(DISP_E_BADVARTYPE, "record field of no valid type");
            Element(field.type, record + field.offset);
        }
    }

    SAFEARRAY* Array(VARTYPE type) {
        const auto dimensions = m_reader.Get<USHORT>();
        if (dimensions == 0)
            return nullptr;
        if (dimensions > kMaxDimensions)
            throw DecodeError(DISP_E_BADINDEX, "too many dimensions");
        std::vector<SAFEARRAYBOUND> bounds(dimensions);
        // The product is tested by division before it is formed, so it cannot overflow. With 100
        // bytes left after the second bound, bounds of 10 and 20 fail there, because 10 > 100 /
        // 20. A zero bound makes the count 0, and later bounds keep it so.
        size_t count = 1;
        for (SAFEARRAYBOUND& bound : bounds) {
            bound.cElements = m_reader.Get<ULONG>();
            bound.lLbound = m_reader.Get<LONG>();
            // Every element takes at least one byte of the frame, so no count may pass what is left.
            if (bound.cElements != 0 && count > m_reader.Remaining() / bound.cElements)
                throw DecodeError(DISP_E_BADINDEX, "array larger than its frame");
            count *= bound.cElements;
        }
        CComPtr<IRecordInfo> recordInfo;
        RecordLayout layout;
        if (type == VT_RECORD) {
            recordInfo = RecordInfoOf(m_reader.GetGuid());
            layout = LayoutOf(recordInfo.Get());
            // Elements without fields would take nothing from the frame, against the rule the
            // bounds check relies on.
            if (layout.fields.empty() && count > 0)
                throw DecodeError(DISP_E_BADVARTYPE, "array of empty records");
        } else if (ValueSize(type) == 0) {
            throw DecodeError(DISP_E_BADVARTYPE, "array of no valid type");
        }
        m_reader.Charge(1, sizeof(SAFEARRAY) + dimensions * sizeof(SAFEARRAYBOUND));
        // Charged before it is known whether the elements will be copied, so an array that keeps
        // the frame costs the same budget.
        m_reader.Charge(count, type == VT_RECORD ? layout.size : ValueSize(type));
        const bool plain = IsPlain(type);
        if (plain)
            if (SAFEARRAY* held = ArrayInFrame(type, dimensions, bounds.data(), count * ValueSize(type)))
                return held;
        // Plain elements are all written from the frame below, so they need no zeroing first.
        SAFEARRAY* array = plain ? SafeArrayCreateUnfilled(type, dimensions, bounds.data())
                                 : SafeArrayCreateEx(type, dimensions, bounds.data(), recordInfo.Get());
        if (!array)
            throw DecodeError(E_OUTOFMEMORY, "array cannot be made");
        try {
            auto* data = static_cast<BYTE*>(array->pvData);
            if (type == VT_RECORD) {
                for (size_t index = 0; index < count; ++index)
                    Fields(layout, data + index * array->cbElements);
            } else if (plain) {
                const size_t bytes = count * ValueSize(type);
                if (bytes > m_reader.Remaining())
                    throw DecodeError(DISP_E_BADINDEX, "array larger than its frame");
                std::memcpy(data, m_reader.Take(bytes), bytes);
            } else {
                for (size_t index = 0; index < count; ++index)
                    Element(type, data + index * array->cbElements);
            }
        } catch (...) {
            // Also releases the elements already read. The unread ones are zeroed, which is why
            // only plain arrays, whose elements own nothing, may be created unfilled.
            SafeArrayDestroy(array);
            throw;
        }
        return array;
    }

    // The next bytes of the frame as the elements of an array that keeps the frame; null, reading
    // nothing, where a copy is to be made.
    SAFEARRAY* ArrayInFrame(VARTYPE type, USHORT dimensions, const SAFEARRAYBOUND* bounds, size_t bytes) {
        // An array of 100000 bytes keeps a frame of 150000 but is copied out of one of 300000,
        // where it is less than half.
        const std::shared_ptr<FrameBytes>& frame = m_reader.Frame();
        if (!frame || bytes < kMinHeldArray || bytes < frame->size() / 2 || bytes > m_reader.Remaining())
            return nullptr;
        // A shared_ptr on the heap serves as the array's hold on the frame; the callback given to
        // SafeArrayCreateOver deletes it.
        auto holder = std::make_unique<std::shared_ptr<FrameBytes>>(frame);
        // Taking zero bytes gives the current position without moving it. The next line rebuilds
        // the pointer from the frame because Take gives only const bytes, which needs the Reader's
        // bytes to lie in that frame.
        const BYTE* next = m_reader.Take(0);
        BYTE* data = frame->data() + (next - frame->data());
        SAFEARRAY* array = SafeArrayCreateOver(type, dimensions, bounds, data, holder.get(), [](void* kept) {
            delete static_cast<std::shared_ptr<FrameBytes>*>(kept);
        });
        if (!array)
            return nullptr;
        // The array owns the hold from here on. The bytes are consumed only now, so that a failed
        // creation above leaves the Reader where the copying path expects it.
        holder.release();
        m_reader.Take(bytes);
        return array;
    }

    Reader& m_reader;
    ObjectMapper& m_objects;
    int m_depth = 0;
};

} // namespace

// Blocks may point into the kept values, so the Writer has to live until its frame is sent.
Writer::~Writer() {
    for (VARIANT& value : m_kept)
        VariantClear(&value);
}

void Writer::PutBlock(const void* data, size_t size) {
    if (size < kMinBlock)
        return PutBytes(data, size);
    // The position counts copied bytes only. After 10 copied bytes, a block of 70000 is recorded
    // at 10, the copied bytes stay at 10 and Size() is 70010.
    m_blocks.push_back({m_bytes.size(), static_cast<const BYTE*>(data), size});
    m_blockBytes += size;
}

// To be called after each value is written: blocks beyond m_keptBlocks are taken to lie in this
// one. The VARIANT is moved bitwise and the caller's is then emptied, so it is cleared once.
void Writer::Keep(VARIANT& value) {
    if (m_keptBlocks == m_blocks.size())
        return;
    m_kept.push_back(value);
    VariantInit(&value);
    m_keptBlocks = m_blocks.size();
}

void Writer::Truncate(size_t size) {
    // With all the remaining blocks counted in m_blockBytes, this sum is where the last block ends
    // in the whole frame. With 10 copied bytes, a block of 70000 and 4 more bytes, Truncate(70010)
    // keeps the block and Truncate(10) drops it; both leave 10 copied bytes.
    while (!m_blocks.empty() && m_blocks.back().at + m_blockBytes > size) {
        m_blockBytes -= m_blocks.back().size;
        m_blocks.pop_back();
    }
    // Lowered along with the blocks, so that blocks written next count as new to Keep. Values
    // already kept stay until the Writer goes.
    m_keptBlocks = std::min(m_keptBlocks, m_blocks.size());
    m_bytes.resize(size - m_blockBytes);
}

void Writer::PutString(std::u16string_view text) {
    // The count is in UTF-16 units and no terminator follows: "ab" goes as 2 and then four bytes.
    Put<ULONG>(ULONG(text.size()));
    PutBytes(text.data(), text.size() * sizeof(char16_t));
}

// Dividing avoids overflow in count * size. A body of 1000 bytes starts with a budget of 8000 +
// 65536 = 73536 bytes, and what is drawn is not given back.
void Reader::Charge(size_t count, size_t size) {
    if (size != 0 && count > m_budget / size)
        throw DecodeError(RPC_E_INVALID_DATA, "frame makes more than its size allows");
    m_budget -= count * size;
}

const BYTE* Reader::Take(size_t size) {
    // The offset never passes the size, so the subtraction cannot wrap, whereas adding a huge size
    // to the offset could.
    if (size > m_size - m_offset)
        throw DecodeError(RPC_E_INVALID_DATA, "truncated frame");
    const BYTE* start = m_data + m_offset;
    m_offset += size;
    return start;
}

std::u16string Reader::GetString() {
    const auto count = Get<ULONG>();
    const BYTE* units = Take(size_t(count) * sizeof(char16_t));
    // The extra unit is for the terminator that std::u16string keeps.
    Charge(size_t(count) + 1, sizeof(char16_t));
    std::u16string text(count, u'\0');
    std::memcpy(text.data(), units, size_t(count) * sizeof(char16_t));
    return text;
}

void PutVariant(Writer& writer, const VARIANT& variant, ObjectMapper& objects) {
    Encoder(writer, objects).Variant(variant);
}

VARTYPE GetVariant(Reader& reader, VARIANT& variant, ObjectMapper& objects, bool allowReference) {
    // This does not free an earlier value, so the variant must come in empty.
    VariantInit(&variant);
    return Decoder(reader, objects).Variant(variant, allowReference);
}

} // namespace platform::com::wire
