// DispatchTable: name and id lookup, argument checks and the call of a registered method.
#include "platform/com/DispatchTable.h"

#include <cstring>
#include <exception>
#include <new>

namespace korvath::com {

namespace {

// Only the ASCII letters A to Z are folded, so 'Q' matches 'q' while any other letter matches only
// itself, whatever the locale.
char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Automation names are matched without regard to case.
bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

std::u16string_view ViewOf(const OLECHAR* text) {
    // A null name becomes an empty view. That matches no method, because Add refuses empty names.
    if (text == nullptr) return {};
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return std::u16string_view(text, n);
}

// The argument in the declared type, or a failure when it has no such form.
HRESULT Coerce(const VARIANT& given, VARTYPE declared, CComVariant& out) {
    // Checked first because VT_VARIANT takes the value with whatever type it has, so there is
    // nothing to convert.
    if (declared == VT_VARIANT) return out.Copy(&given);
    if (declared & VT_BYREF) {
        // A conversion would produce a new value instead of the caller's storage, so the types
        // must agree exactly: a plain VT_I4 is refused where VT_BYREF | VT_I4 is declared.
        if (given.vt != declared || given.byref == nullptr) return DISP_E_TYPEMISMATCH;
        return out.Copy(&given);
    }
    return VariantChangeType(&out, &given, 0, declared);
}

void Report(EXCEPINFO* exception, HRESULT code, const std::wstring& description) {
    // Clearing the whole record first leaves the fields not set below as null or zero, so
    // bstrDescription stays null when there is no text.
    std::memset(exception, 0, sizeof *exception);
    exception->scode = code;
    if (!description.empty()) exception->bstrDescription = AllocBstr(description);
}

}  // namespace

// Converts into a local, so the stored argument keeps its type. A failed conversion looks the same
// as a real 0. An index past the end makes at() throw std::out_of_range, which Invoke turns into
// E_FAIL; the other accessors share this.
LONG DispatchArguments::Long(std::size_t index) const {
    CComVariant value;
    return SUCCEEDED(value.ChangeType(VT_I4, &m_values.at(index))) ? value.lVal : 0;
}

SHORT DispatchArguments::Short(std::size_t index) const {
    CComVariant value;
    return SUCCEEDED(value.ChangeType(VT_I2, &m_values.at(index))) ? value.iVal : SHORT{0};
}

double DispatchArguments::Double(std::size_t index) const {
    CComVariant value;
    return SUCCEEDED(value.ChangeType(VT_R8, &m_values.at(index))) ? value.dblVal : 0.0;
}

bool DispatchArguments::Bool(std::size_t index) const {
    CComVariant value;
    // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE and accepts any nonzero value as
    // true.
    return SUCCEEDED(value.ChangeType(VT_BOOL, &m_values.at(index))) && value.boolVal != VARIANT_FALSE;
}

std::wstring DispatchArguments::String(std::size_t index) const {
    CComVariant value;
    return SUCCEEDED(value.ChangeType(VT_BSTR, &m_values.at(index))) ? BstrToWString(value.bstrVal)
                                                                     : std::wstring();
}

IDispatch* DispatchArguments::Dispatch(std::size_t index) const {
    const VARIANT& value = m_values.at(index);
    // Only the exact type is accepted and no interface is queried, so an object passed as
    // VT_UNKNOWN gives null here. A handler that keeps the pointer after the call must take its
    // own reference.
    return value.vt == VT_DISPATCH ? value.pdispVal : nullptr;
}

IUnknown* DispatchArguments::Unknown(std::size_t index) const {
    const VARIANT& value = m_values.at(index);
    if (value.vt == VT_UNKNOWN) return value.punkVal;
    if (value.vt == VT_DISPATCH) return value.pdispVal;
    return nullptr;
}

bool DispatchTable::Add(std::wstring_view name, DISPID id, std::initializer_list<VARTYPE> parameterTypes,
                        VARTYPE resultType, Handler handler) {
    std::u16string units = Utf16FromWide(name);
    // All checks run before the insertion, so a refused registration changes nothing. An empty
    // name or an empty handler is refused as well, and "Open" blocks a later "OPEN".
    if (units.empty() || !handler || FindById(id) != nullptr || FindByName(units) != nullptr) return false;
    // Growing the vector can move its elements, so a pointer from FindById or FindByName holds
    // only until the next Add.
    m_methods.push_back(Method{std::move(units), id, std::vector<VARTYPE>(parameterTypes), resultType,
                               std::move(handler)});
    return true;
}

const DispatchTable::Method* DispatchTable::FindById(DISPID id) const {
    for (const Method& method : m_methods)
        if (method.id == id) return &method;
    return nullptr;
}

const DispatchTable::Method* DispatchTable::FindByName(std::u16string_view name) const {
    for (const Method& method : m_methods)
        if (SameName(method.name, name)) return &method;
    return nullptr;
}

HRESULT DispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    // Filled before the lookup so that every later return leaves defined ids. Three names with a
    // known member give its id, then DISPID_UNKNOWN twice, with DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const Method* method = FindByName(ViewOf(names[0]));
    if (method == nullptr) return DISP_E_UNKNOWNNAME;
    ids[0] = method->id;
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT DispatchTable::Invoke(DISPID id, REFIID reserved, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argumentError) const {
    if (reserved != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const Method* method = FindById(id);
    // flags is a bit mask and either bit is enough. The handler is not told which one was set.
    if (method == nullptr || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
        return DISP_E_MEMBERNOTFOUND;

    // Null params count as no arguments, so a method without parameters can be called that way.
    const UINT count = params != nullptr ? params->cArgs : 0;
    if (params != nullptr && params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
    if (count != method->parameterTypes.size()) return DISP_E_BADPARAMCOUNT;
    if (count > 0 && params->rgvarg == nullptr) return E_INVALIDARG;

    std::wstring description;
    HRESULT hr = S_OK;
    CComVariant value;
    try {
        std::vector<CComVariant> values(count);
        for (UINT k = 0; k < count; ++k) {
            // rgvarg holds the arguments last first.
            const UINT slot = count - 1 - k;
            // k follows the declared order and slot the caller's. With three arguments, k = 0
            // reads rgvarg[2], and a failure there reports 2. Every failure of Coerce becomes
            // DISP_E_TYPEMISMATCH, whatever its own code.
            if (FAILED(Coerce(params->rgvarg[slot], method->parameterTypes[k], values[k]))) {
                if (argumentError != nullptr) *argumentError = slot;
                return DISP_E_TYPEMISMATCH;
            }
        }
        const DispatchArguments arguments(std::move(values));
        hr = method->handler(arguments, value);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler must come first to keep its
        // own code.
        hr = E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        hr = E_FAIL;
        const std::string what = error.what();
        description.assign(what.begin(), what.end());
    } catch (...) {
        hr = E_FAIL;
    }

    if (FAILED(hr)) {
        // Without an EXCEPINFO there is nowhere to put the code, so it is returned directly
        // instead of DISP_E_EXCEPTION.
        if (exception == nullptr) return hr;
        Report(exception, hr, description);
        return DISP_E_EXCEPTION;
    }
    if (result != nullptr && method->resultType != VT_EMPTY) {
        // Converting into a local leaves *result untouched when the conversion fails. By then the
        // handler has already run, so E_UNEXPECTED does not mean that nothing happened.
        CComVariant converted;
        if (method->resultType == VT_VARIANT)
            converted = std::move(value);
        else if (FAILED(converted.ChangeType(method->resultType, &value)))
            return E_UNEXPECTED;
        const HRESULT cleared = converted.Detach(result);
        if (FAILED(cleared)) return cleared;
    }
    // Returns hr rather than S_OK so that another success code from the handler, such as S_FALSE,
    // reaches the caller.
    return hr;
}

}  // namespace korvath::com
