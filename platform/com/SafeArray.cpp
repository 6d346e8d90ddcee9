// SAFEARRAY creation, element access, locking and destruction.
#include "platform/com/SafeArray.h"

#include "platform/com/ComInterfaces.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The element type lives just before the public descriptor, as on Windows, so the descriptor
// keeps its usual layout.
struct ArrayBlock {
    // Set once at creation. TypeOf reads it to choose the size, copy and release rules of the
    // elements.
    VARTYPE vt;
    // Callers hold the address of this member, not of the block.
    SAFEARRAY array;
};

constexpr std::size_t kMaxDataBytes = 0x7FFFFFFF;
constexpr ULONG kMaxLocks = 0xFFFF;

// Steps back from the descriptor to the block around it. This works only for arrays made by
// SafeArrayCreateVector, since a descriptor built elsewhere has no type stored in front of it.
ArrayBlock* BlockOf(SAFEARRAY* array) {
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, array));
}

// A size of 0 marks a type that cannot be stored, and SafeArrayCreateVector refuses it. A new
// element type needs an entry here, and also in FeaturesOf, ReleaseElement and CopyElement if its
// elements own something.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I2: return sizeof(SHORT);
        case VT_BOOL: return sizeof(VARIANT_BOOL);
        case VT_I4: return sizeof(LONG);
        case VT_R8: return sizeof(double);
        case VT_BSTR: return sizeof(BSTR);
        case VT_DISPATCH: return sizeof(IDispatch*);
        case VT_UNKNOWN: return sizeof(IUnknown*);
        case VT_VARIANT: return sizeof(VARIANT);
        default: return 0;
    }
}

// The flags describe the elements to readers of the descriptor. The code here goes by the stored
// type instead, so the two must agree.
USHORT FeaturesOf(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
        case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
        case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
        case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
        default: return FADF_HAVEVARTYPE;
    }
}

VARTYPE TypeOf(SAFEARRAY* array) { return BlockOf(array)->vt; }

// The element's address, or null when the index lies outside the bounds.
void* ElementAt(SAFEARRAY* array, LONG index) {
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    // Widened before subtracting because the difference of two LONGs can overflow. With a lower
    // bound of -2, index 1 gives offset 3.
    const long long offset = static_cast<long long>(index) - bound.lLbound;
    // An empty array fails this test for every index, so its null pvData is not used below.
    if (offset < 0 || offset >= static_cast<long long>(bound.cElements)) return nullptr;
    return static_cast<char*>(array->pvData) + static_cast<std::size_t>(offset) * array->cbElements;
}

void ReleaseElement(VARTYPE vt, void* element) {
    switch (vt) {
        case VT_BSTR: {
            // A reference to the slot itself, so that the null below is written into the array and
            // a second release does nothing.
            BSTR& text = *static_cast<BSTR*>(element);
            SysFreeString(text);
            text = nullptr;
            break;
        }
        case VT_DISPATCH: {
            IDispatch*& object = *static_cast<IDispatch**>(element);
            if (object != nullptr) object->Release();
            object = nullptr;
            break;
        }
        case VT_UNKNOWN: {
            IUnknown*& object = *static_cast<IUnknown**>(element);
            if (object != nullptr) object->Release();
            object = nullptr;
            break;
        }
        case VT_VARIANT:
            VariantClear(static_cast<VARIANT*>(element));
            break;
        default:
            break;
    }
}

// Fills the fresh (zeroed) element target from source with the copy rules of the type.
HRESULT CopyElement(VARTYPE vt, ULONG size, void* target, const void* source) {
    switch (vt) {
        case VT_BSTR: {
            BSTR text = *static_cast<const BSTR*>(source);
            BSTR copy = nullptr;
            if (text != nullptr) {
                // Copies by stored length, so embedded nulls survive. A null string stays null
                // instead of becoming an empty one.
                copy = SysAllocStringLen(text, SysStringLen(text));
                if (copy == nullptr) return E_OUTOFMEMORY;
            }
            *static_cast<BSTR*>(target) = copy;
            return S_OK;
        }
        case VT_DISPATCH: {
            IDispatch* object = *static_cast<IDispatch* const*>(source);
            // The copy shares the object and holds a reference of its own, which ReleaseElement
            // gives back later.
            if (object != nullptr) object->AddRef();
            *static_cast<IDispatch**>(target) = object;
            return S_OK;
        }
        case VT_UNKNOWN: {
            IUnknown* object = *static_cast<IUnknown* const*>(source);
            if (object != nullptr) object->AddRef();
            *static_cast<IUnknown**>(target) = object;
            return S_OK;
        }
        case VT_VARIANT:
            // VariantCopy clears its target first, so the target must already be a valid VARIANT;
            // a zeroed element is VT_EMPTY.
            return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
        default:
            std::memcpy(target, source, size);
            return S_OK;
    }
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
    const ULONG size = ElementSize(vt);
    if (size == 0) return nullptr;
    // Dividing the limit avoids an overflow in count * size. For VT_I4 the most is 0x7FFFFFFF / 4
    // = 536870911 elements.
    if (static_cast<std::size_t>(count) > kMaxDataBytes / size) return nullptr;
    // The nothrow form turns a failed allocation into the null return by which this function
    // reports every failure.
    auto* block = new (std::nothrow) ArrayBlock{};
    if (block == nullptr) return nullptr;
    void* data = nullptr;
    // An empty array keeps a null pvData, since calloc may return null or a pointer for zero
    // bytes.
    if (count > 0) {
        // Zero bytes are VT_EMPTY, null BSTRs and null interfaces: every element starts valid.
        data = std::calloc(count, size);
        if (data == nullptr) {
            delete block;
            return nullptr;
        }
    }
    block->vt = vt;
    SAFEARRAY& array = block->array;
    array.cDims = 1;
    array.fFeatures = FeaturesOf(vt);
    array.cbElements = size;
    array.cLocks = 0;
    array.pvData = data;
    array.rgsabound[0] = SAFEARRAYBOUND{count, lowerBound};
    return &array;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    // Only one dimension is supported; any other count gives null.
    if (dims != 1 || bounds == nullptr) return nullptr;
    return SafeArrayCreateVector(vt, bounds[0].lLbound, bounds[0].cElements);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) return S_OK;
    // A lock means that someone may still be using pvData, so nothing is released until the count
    // is back at 0.
    if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    const VARTYPE vt = TypeOf(array);
    // The elements must go before the memory that holds them, or their strings and references
    // would leak.
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        ReleaseElement(vt, static_cast<char*>(array->pvData) + static_cast<std::size_t>(i) * array->cbElements);
    std::free(array->pvData);
    delete BlockOf(array);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (array == nullptr) return S_OK;
    const VARTYPE vt = TypeOf(array);
    const SAFEARRAYBOUND bound = array->rgsabound[0];
    // Keeping the lower bound makes the same indices valid in the copy. The copy starts unlocked
    // even if the source is locked.
    SAFEARRAY* copy = SafeArrayCreateVector(vt, bound.lLbound, bound.cElements);
    if (copy == nullptr) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < bound.cElements; ++i) {
        const std::size_t offset = static_cast<std::size_t>(i) * array->cbElements;
        const HRESULT hr = CopyElement(vt, array->cbElements, static_cast<char*>(copy->pvData) + offset,
                                       static_cast<const char*>(array->pvData) + offset);
        if (FAILED(hr)) {
            // The elements not yet reached are still zero, so the partial copy can be destroyed
            // like a full one.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *out = copy;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound) {
    if (array == nullptr || lowerBound == nullptr) return E_INVALIDARG;
    // Dimensions count from 1, so 0 is refused too.
    if (dim != 1) return DISP_E_BADINDEX;
    *lowerBound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound) {
    if (array == nullptr || upperBound == nullptr) return E_INVALIDARG;
    if (dim != 1) return DISP_E_BADINDEX;
    // The sum below is done in 64 bits. Lower bound 0 with 5 elements gives 4; an empty array
    // gives one less than its lower bound, here -1.
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    *upperBound = static_cast<LONG>(static_cast<long long>(bound.lLbound) + bound.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (array == nullptr || vt == nullptr) return E_INVALIDARG;
    *vt = TypeOf(array);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* out) {
    if (array == nullptr || indices == nullptr || out == nullptr) return E_INVALIDARG;
    const void* element = ElementAt(array, indices[0]);
    if (element == nullptr) return DISP_E_BADINDEX;
    const VARTYPE vt = TypeOf(array);
    // out must be an initialized VARIANT here, because its old value is cleared. For the other
    // types out is simply overwritten.
    if (vt == VT_VARIANT) return VariantCopy(static_cast<VARIANT*>(out), static_cast<const VARIANT*>(element));
    // The caller owns what it receives: a string to free or a reference to release. Whatever out
    // held before is not released.
    return CopyElement(vt, array->cbElements, out, element);
}

// For strings and interfaces value is the BSTR or interface pointer itself, not its address, and
// null stores an empty element. For other types value points at the data to copy.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value) {
    if (array == nullptr || indices == nullptr) return E_INVALIDARG;
    void* element = ElementAt(array, indices[0]);
    if (element == nullptr) return DISP_E_BADINDEX;
    const VARTYPE vt = TypeOf(array);
    switch (vt) {
        case VT_BSTR: {
            // Copy first: value may be the element's own string.
            BSTR text = static_cast<BSTR>(value);
            BSTR copy = nullptr;
            if (text != nullptr) {
                copy = SysAllocStringLen(text, SysStringLen(text));
                if (copy == nullptr) return E_OUTOFMEMORY;
            }
            // Freed only once the copy exists, so running out of memory leaves the element as it
            // was.
            SysFreeString(*static_cast<BSTR*>(element));
            *static_cast<BSTR*>(element) = copy;
            return S_OK;
        }
        case VT_DISPATCH: {
            auto* object = static_cast<IDispatch*>(value);
            // The new reference comes before the old one is released. Otherwise, storing the
            // element's own object again could destroy it when the array holds the last reference.
            if (object != nullptr) object->AddRef();
            IDispatch*& slot = *static_cast<IDispatch**>(element);
            if (slot != nullptr) slot->Release();
            slot = object;
            return S_OK;
        }
        case VT_UNKNOWN: {
            auto* object = static_cast<IUnknown*>(value);
            if (object != nullptr) object->AddRef();
            IUnknown*& slot = *static_cast<IUnknown**>(element);
            if (slot != nullptr) slot->Release();
            slot = object;
            return S_OK;
        }
        case VT_VARIANT:
            if (value == nullptr) return E_INVALIDARG;
            return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(value));
        default:
            if (value == nullptr) return E_INVALIDARG;
            std::memcpy(element, value, array->cbElements);
            return S_OK;
    }
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    // Stops at 65535 locks and leaves the count unchanged.
    if (array->cLocks >= kMaxLocks) return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    // An unlock without a matching lock is refused, which keeps the count from wrapping below 0.
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (array == nullptr || data == nullptr) return E_INVALIDARG;
    // Locked before the pointer is handed out, so SafeArrayDestroy refuses while it is in use.
    // Each success needs one SafeArrayUnaccessData; on failure *data is not written.
    const HRESULT hr = SafeArrayLock(array);
    if (FAILED(hr)) return hr;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }
