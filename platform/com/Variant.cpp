// VARIANT lifetime, copying and type conversion.
#include "platform/com/Variant.h"

#include "platform/com/ComInterfaces.h"
#include "platform/com/SafeArray.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Carries out the ownership rules and conversions of VARIANT on top of the BSTR and SAFEARRAY
// functions. Copying and converting follow one path: the type is checked, a VT_BYREF source is
// resolved to its target where the call asks for that, a fresh value is built in local storage,
// and only then is the destination cleared and overwritten. A failure before that last step leaves
// the destination as it was. A resolved value still shares ownership with its source, so it must
// be deep-copied or converted and never cleared. No state is kept between calls.
bool IsScalarBase(VARTYPE base) {
    switch (base) {
        case VT_I2:
        case VT_I4:
        case VT_R8:
        case VT_BOOL:
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return true;
        default:
            return false;
    }
}

// The types this layer knows, combined the way Windows accepts them.
bool IsKnownType(VARTYPE vt) {
    // The low twelve bits are the element type and the rest are modifiers. VT_ARRAY | VT_BSTR is
    // 0x2008, giving base 8 and extra 0x2000; a stray bit such as 0x1000 lands in extra and
    // matches no accepted combination.
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE extra = vt & ~VT_TYPEMASK;
    // A plain VT_VARIANT is refused here, as it is valid only with a modifier; VT_EMPTY and
    // VT_NULL are the reverse case, valid only without one.
    if (extra == 0) return base == VT_EMPTY || base == VT_NULL || IsScalarBase(base);
    if (extra == VT_ARRAY || extra == VT_BYREF || extra == (VT_ARRAY | VT_BYREF))
        return IsScalarBase(base) || base == VT_VARIANT;
    return false;
}

VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// A VARIANT holding the value that a VT_BYREF one points to, not yet copied (shares ownership).
HRESULT Dereference(const VARIANT& source, VARIANT& value) {
    if ((source.vt & VT_BYREF) == 0) {
        value = source;
        return S_OK;
    }
    // A null reference is refused before the reads below go through the pointer.
    if (source.byref == nullptr) return E_INVALIDARG;
    value = Empty();
    // With the flag removed, value.vt names the type of the target, so the switch can pick the
    // matching pointer member.
    value.vt = source.vt & ~VT_BYREF;
    // The array test comes before the switch because the switch matches plain types only; value
    // then names the same SAFEARRAY as the source, not a copy.
    if (value.vt & VT_ARRAY) {
        value.parray = *source.pparray;
        return S_OK;
    }
    switch (value.vt) {
        case VT_I2: value.iVal = *source.piVal; break;
        case VT_I4: value.lVal = *source.plVal; break;
        case VT_R8: value.dblVal = *source.pdblVal; break;
        case VT_BOOL: value.boolVal = *source.pboolVal; break;
        case VT_BSTR: value.bstrVal = *source.pbstrVal; break;
        case VT_DISPATCH: value.pdispVal = *source.ppdispVal; break;
        case VT_UNKNOWN: value.punkVal = *source.ppunkVal; break;
        case VT_VARIANT:
            // One level only: a reference to a reference is refused.
            if (source.pvarVal->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
            // Callers have checked only the type of the outer VARIANT, so the inner one needs its
            // own check before it is copied.
            if (!IsKnownType(source.pvarVal->vt)) return DISP_E_BADVARTYPE;
            value = *source.pvarVal;
            break;
        default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// A copy of a non-reference VARIANT into fresh storage.
HRESULT DeepCopy(const VARIANT& source, VARIANT& target) {
    // The whole struct is copied first, which settles numbers and booleans. For a BSTR or an array
    // the copied pointer still belongs to source until it is replaced below.
    target = source;
    // A reference owns nothing, so copying the pointer is the complete copy.
    if (source.vt & VT_BYREF) return S_OK;
    if (source.vt & VT_ARRAY) {
        const HRESULT hr = SafeArrayCopy(source.parray, &target.parray);
        // After a failure target must not keep a pointer that source owns, or clearing both would
        // free it twice.
        if (FAILED(hr)) target = Empty();
        return hr;
    }
    switch (source.vt) {
        case VT_BSTR:
            if (source.bstrVal != nullptr) {
                // The length is passed explicitly so that text with embedded nulls is copied
                // whole. A null BSTR skips this and stays null.
                target.bstrVal = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
                if (target.bstrVal == nullptr) {
                    target = Empty();
                    return E_OUTOFMEMORY;
                }
            }
            break;
        case VT_DISPATCH:
            // Both VARIANTs hold the same interface pointer, so the copy needs a reference of its
            // own for its later Release.
            if (source.pdispVal != nullptr) source.pdispVal->AddRef();
            break;
        case VT_UNKNOWN:
            if (source.punkVal != nullptr) source.punkVal->AddRef();
            break;
        default:
            break;
    }
    return S_OK;
}

// Puts a freshly made value into dest, clearing dest first; frees the value when that fails.
HRESULT Replace(VARIANT* dest, VARIANT& fresh) {
    // Clearing can fail, for example when dest holds a locked array. Then dest keeps its value and
    // the fresh one, which nobody else owns, is freed here. On success ownership passes to dest,
    // and the caller must not clear fresh.
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&fresh);
        return hr;
    }
    *dest = fresh;
    return S_OK;
}

// ---- conversions -----------------------------------------------------------------------------

// Windows rounds half to even when a real becomes an integer.
HRESULT RealToInteger(double value, double low, double high, long long& out) {
    // Infinity and NaN are turned away first; NaN would pass both range comparisons and reach the
    // cast.
    if (!std::isfinite(value)) return DISP_E_OVERFLOW;
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding. For VT_I2, 32767.4 rounds to 32767 and fits, while
    // 32767.5 rounds to the even 32768 and overflows.
    if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
    out = static_cast<long long>(rounded);
    return S_OK;
}

// Narrows a BSTR for the parsers. An embedded null or a unit above 0x7E clears ok and gives an
// empty string, so callers must test ok to tell that from empty text.
std::string AsciiOf(BSTR text, bool& ok) {
    std::string out;
    ok = true;
    const UINT length = SysStringLen(text);
    out.reserve(length);
    for (UINT i = 0; i < length; ++i) {
        if (text[i] == 0 || text[i] > 0x7E) {
            ok = false;
            return {};
        }
        out.push_back(static_cast<char>(text[i]));
    }
    return out;
}

// Strips spaces and tabs only; text made of nothing else becomes empty.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Only a is folded to lower case, so b must be given in lower case.
bool EqualsNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

HRESULT ParseReal(BSTR text, double& out) {
    bool ascii = false;
    std::string s = Trimmed(AsciiOf(text, ascii));
    if (!ascii || s.empty()) return DISP_E_TYPEMISMATCH;
    // from_chars does not accept a leading plus sign, so it is skipped by hand; a lone "+" then
    // leaves nothing to parse.
    std::size_t start = (s[0] == '+') ? 1 : 0;
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    if (first == last) return DISP_E_TYPEMISMATCH;
    // from_chars is locale-independent, unlike strtod.
    const auto [end, error] = std::from_chars(first, last, out, std::chars_format::general);
    if (error == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    // The whole text must be used: "12abc" stops at 'a' and is a mismatch. from_chars also reads
    // "inf" and "nan", which the finite test refuses.
    if (error != std::errc() || end != last || !std::isfinite(out)) return DISP_E_TYPEMISMATCH;
    return S_OK;
}

// Tries the two words first, then a number: "TRUE" and "0.5" give true, "0" gives false. Each
// failure is reported as a type mismatch, even a number too large to parse.
HRESULT ParseBool(BSTR text, bool& out) {
    bool ascii = false;
    const std::string s = Trimmed(AsciiOf(text, ascii));
    if (ascii && EqualsNoCase(s, "true")) {
        out = true;
        return S_OK;
    }
    if (ascii && EqualsNoCase(s, "false")) {
        out = false;
        return S_OK;
    }
    double value = 0;
    const HRESULT hr = ParseReal(text, value);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    out = value != 0;
    return S_OK;
}

// The source as a real, for the numeric targets; strings are parsed.
HRESULT NumericValue(const VARIANT& source, double& out) {
    switch (source.vt) {
        case VT_EMPTY: out = 0; return S_OK;
        case VT_I2: out = source.iVal; return S_OK;
        case VT_I4: out = source.lVal; return S_OK;
        case VT_R8: out = source.dblVal; return S_OK;
        // A boolean keeps its stored number, so VARIANT_TRUE becomes -1 and not 1, in line with
        // the "-1" that ToBstr writes.
        case VT_BOOL: out = source.boolVal; return S_OK;
        case VT_BSTR: return ParseReal(source.bstrVal, out);
        default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ToBstr(const VARIANT& source, USHORT flags, BSTR& out) {
    std::string text;
    switch (source.vt) {
        // VT_EMPTY leaves text empty and so yields an allocated BSTR of length zero.
        case VT_EMPTY: break;
        case VT_I2: text = std::to_string(source.iVal); break;
        case VT_I4: text = std::to_string(source.lVal); break;
        case VT_BOOL:
            if (flags & VARIANT_ALPHABOOL)
                text = source.boolVal ? "True" : "False";
            else
                text = source.boolVal ? "-1" : "0";
            break;
        case VT_R8: {
            char buffer[40];
            // Fifteen significant digits hide binary noise: 0.1 gives "0.1", and 1e20 gives
            // "1E+20". The longest result, with sign, point and three-digit exponent, is well
            // within the buffer.
            std::snprintf(buffer, sizeof buffer, "%.15G", source.dblVal);
            text = buffer;
            break;
        }
        default: return DISP_E_TYPEMISMATCH;
    }
    // Each char can be widened by itself because the branches above produce only ASCII.
    std::u16string units(text.begin(), text.end());
    out = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
    return out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// A null object converts to a null interface with S_OK. Otherwise QueryInterface returns a counted
// reference, which the caller then owns.
HRESULT QueryFor(IUnknown* object, REFIID iid, void** out) {
    *out = nullptr;
    if (object == nullptr) return S_OK;
    return object->QueryInterface(iid, out);
}

// source is a non-reference value of another type than vt; fills fresh storage in out.
HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& out) {
    out = Empty();
    // The order of these tests matters: any value may become VT_EMPTY, even VT_NULL, which the
    // next line refuses for other targets.
    if (vt == VT_EMPTY) return S_OK;
    if (source.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
    if (vt == VT_NULL) {
        if (source.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    }
    // Arrays of the same type never get here, since VariantChangeType copies equal types directly.
    // An array is not converted to another element type or to a scalar.
    if ((vt & VT_ARRAY) || (source.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;

    switch (vt) {
        case VT_I2:
        case VT_I4: {
            double value = 0;
            HRESULT hr = NumericValue(source, value);
            if (FAILED(hr)) return hr;
            long long integer = 0;
            const double low = vt == VT_I2 ? std::numeric_limits<SHORT>::min() : std::numeric_limits<LONG>::min();
            const double high = vt == VT_I2 ? std::numeric_limits<SHORT>::max() : std::numeric_limits<LONG>::max();
            hr = RealToInteger(value, low, high, integer);
            if (FAILED(hr)) return hr;
            // The type is set only after the conversion has succeeded, so a failing call leaves
            // out as VT_EMPTY with nothing to free.
            out.vt = vt;
            if (vt == VT_I2)
                out.iVal = static_cast<SHORT>(integer);
            else
                out.lVal = static_cast<LONG>(integer);
            return S_OK;
        }
        case VT_R8: {
            double value = 0;
            const HRESULT hr = NumericValue(source, value);
            if (FAILED(hr)) return hr;
            out.vt = VT_R8;
            out.dblVal = value;
            return S_OK;
        }
        case VT_BOOL: {
            bool value = false;
            // Strings take their own path because NumericValue would refuse "true" and "false".
            if (source.vt == VT_BSTR) {
                const HRESULT hr = ParseBool(source.bstrVal, value);
                if (FAILED(hr)) return hr;
            } else {
                double number = 0;
                const HRESULT hr = NumericValue(source, number);
                if (FAILED(hr)) return hr;
                value = number != 0;
            }
            out.vt = VT_BOOL;
            out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        case VT_BSTR: {
            BSTR text = nullptr;
            const HRESULT hr = ToBstr(source, flags, text);
            if (FAILED(hr)) return hr;
            out.vt = VT_BSTR;
            out.bstrVal = text;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            void* object = nullptr;
            if (source.vt == VT_EMPTY) {
                // An empty value becomes a null interface.
            } else if (source.vt == VT_DISPATCH || source.vt == VT_UNKNOWN) {
                // Both kinds are queried through IUnknown, and the reference that source holds is
                // left alone; out gets a separate one.
                IUnknown* from = source.vt == VT_DISPATCH ? source.pdispVal : source.punkVal;
                const HRESULT hr = QueryFor(from, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object);
                if (FAILED(hr)) return hr;
            } else {
                return DISP_E_TYPEMISMATCH;
            }
            out.vt = vt;
            if (vt == VT_DISPATCH)
                out.pdispVal = static_cast<IDispatch*>(object);
            else
                out.punkVal = static_cast<IUnknown*>(object);
            return S_OK;
        }
        default:
            return DISP_E_BADVARTYPE;
    }
}

}  // namespace

void VariantInit(VARIANTARG* v) {
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
    if (v == nullptr) return E_INVALIDARG;
    if (!IsKnownType(v->vt)) return DISP_E_BADVARTYPE;
    // A VT_BYREF value is merely forgotten: what it points to belongs to someone else and is not
    // freed.
    if ((v->vt & VT_BYREF) == 0) {
        if (v->vt & VT_ARRAY) {
            // The early return keeps v intact, so a caller can unlock the array and clear again.
            const HRESULT hr = SafeArrayDestroy(v->parray);
            if (FAILED(hr)) return hr;
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if (v->vt == VT_DISPATCH && v->pdispVal != nullptr) {
            v->pdispVal->Release();
        } else if (v->vt == VT_UNKNOWN && v->punkVal != nullptr) {
            v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    // Copying a VARIANT onto itself is done already; this also spares a needless copy and clear.
    if (dest == src) return S_OK;
    if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT fresh;
    // The copy is made before dest is cleared, because src may lie inside what dest owns, such as
    // an element of its array, and would be destroyed with it.
    const HRESULT hr = DeepCopy(*src, fresh);
    if (FAILED(hr)) return hr;
    return Replace(dest, fresh);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = Dereference(*src, value);
    if (FAILED(hr)) return hr;
    VARIANT fresh;
    hr = DeepCopy(value, fresh);
    if (FAILED(hr)) return hr;
    if (dest == src && (src->vt & VT_BYREF)) {
        // The reference owns nothing: overwrite it without clearing.
        *dest = fresh;
        return S_OK;
    }
    // This also serves dest == src without VT_BYREF: the old value is freed only after its copy
    // exists.
    return Replace(dest, fresh);
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
    // The target type must be able to own its value, so a reference is refused as a target.
    if ((vt & VT_BYREF) || !IsKnownType(vt)) return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = Dereference(*src, value);
    if (FAILED(hr)) return hr;
    VARIANT fresh;
    // Equal types are copied without conversion, so an interface gains a reference with no
    // QueryInterface and an array is duplicated whole.
    hr = value.vt == vt ? DeepCopy(value, fresh) : Convert(value, flags, vt, fresh);
    if (FAILED(hr)) return hr;
    // Converting a reference in place turns the VARIANT into an owner of the new value; the
    // variable it pointed to is not written.
    if (dest == src && (src->vt & VT_BYREF)) {
        *dest = fresh;
        return S_OK;
    }
    return Replace(dest, fresh);
}
