// The tree control's client: dispatch calls by id, arguments passed in reverse order.
#include "ui/_Dkvactivexlib.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/Guid.h"

#include <vector>

namespace {

// Turns typed calls into dispatch calls on the tree control. Each tree method packs its arguments
// into VARIANTs in their natural order and passes them to Call, which reverses them, invokes the
// control by id and throws on failure. A control has to be attached first, otherwise Call throws
// E_POINTER. The ids are a contract with the control and must match its dispatch interface.
constexpr DISPID kAddItem = 1;
constexpr DISPID kGetCurSel = 2;
constexpr DISPID kInitTree = 3;
constexpr DISPID kInitButtons = 4;
constexpr DISPID kGetCurSelCount = 5;
constexpr DISPID kGetCurSelItems = 6;
constexpr DISPID kSetSelItems = 7;
constexpr DISPID kSetToolTip = 9;
constexpr DISPID kGetUptoLast = 10;
constexpr DISPID kGetUptoLastCount = 11;

constexpr IID kControlInterface = korvath::com::detail::GuidLiteral("{0EDDA71F-A001-4A5E-A182-F53CE55F82AC}");

VARIANT LongValue(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT LongArray(LONG* items) {
    VARIANT v;
    VariantInit(&v);
    // Passes the address of the first element only. The array's length is not carried along, so
    // the caller has to supply room for all that the control writes.
    v.vt = VT_BYREF | VT_I4;
    v.plVal = items;
    return v;
}

}  // namespace

const IID& _Dkvactivexlib::InterfaceId() { return kControlInterface; }

bool _Dkvactivexlib::Attach(IUnknown* controlObject) {
    // The former control is let go first, so a failed Attach leaves the client empty and not tied
    // to the old one.
    m_control.Release();
    if (controlObject == nullptr) return false;
    IDispatch* control = nullptr;
    if (controlObject->QueryInterface(kControlInterface, reinterpret_cast<void**>(&control)) != S_OK || control == nullptr)
        return false;
    // QueryInterface has already counted this reference; Attach takes it over without adding
    // another.
    m_control.Attach(control);
    return true;
}

LONG _Dkvactivexlib::Call(DISPID id, std::initializer_list<VARIANT> natural) {
    if (!m_control) throw KVComCallError(E_POINTER);
    // IDispatch expects the last argument first: {name, parent} is sent as {parent, name}.
    std::vector<VARIANT> reversed(std::rbegin(natural), std::rend(natural));
    CComVariant result;
    const HRESULT status =
        m_control.InvokeN(id, reversed.empty() ? nullptr : reversed.data(), static_cast<int>(reversed.size()), &result);
    if (FAILED(status)) throw KVComCallError(status);
    // A result of another type, or none at all, reads as 0, so methods without a return value can
    // use the same path.
    return result.vt == VT_I4 ? result.lVal : 0;
}

void _Dkvactivexlib::InitSelectDeselectButtonControl() { Call(kInitButtons, {}); }

void _Dkvactivexlib::InitTreeControl() { Call(kInitTree, {}); }

void _Dkvactivexlib::SelDeSelButtonSetToolTip(bool selectAll, const CString& text) {
    VARIANT flag;
    VariantInit(&flag);
    flag.vt = VT_BOOL;
    flag.boolVal = selectAll ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT string;
    VariantInit(&string);
    string.vt = VT_BSTR;
    string.bstrVal = SysAllocString(static_cast<const wchar_t*>(text));
    // VARIANT is a plain struct, so the copies made for the call share this one string and none of
    // them frees it. Since Call can throw, the string is freed on both paths, once on each.
    try {
        Call(kSetToolTip, {flag, string});
    } catch (...) {
        SysFreeString(string.bstrVal);
        throw;
    }
    SysFreeString(string.bstrVal);
}

LONG _Dkvactivexlib::TreeControlAddItem(const CString& name, LONG parent) {
    VARIANT string;
    VariantInit(&string);
    string.vt = VT_BSTR;
    string.bstrVal = SysAllocString(static_cast<const wchar_t*>(name));
    LONG item = 0;
    try {
        item = Call(kAddItem, {string, LongValue(parent)});
    } catch (...) {
        SysFreeString(string.bstrVal);
        throw;
    }
    SysFreeString(string.bstrVal);
    return item;
}

LONG _Dkvactivexlib::TreeControlGetCurSel() { return Call(kGetCurSel, {}); }

LONG _Dkvactivexlib::TreeControlGetCurSelCount() { return Call(kGetCurSelCount, {}); }

void _Dkvactivexlib::TreeControlGetCurSelItems(LONG* items) { Call(kGetCurSelItems, {LongArray(items)}); }

LONG _Dkvactivexlib::TreeControlGetSelectionsCountUptoLastSelection() { return Call(kGetUptoLastCount, {}); }

void _Dkvactivexlib::TreeControlGetSelectionsUptoLastSelection(LONG* items) { Call(kGetUptoLast, {LongArray(items)}); }

// The count goes separately because the array reference has no length: for 3 items, {3, items}
// reaches the control as {items, 3}.
void _Dkvactivexlib::TreeControlSetSelItems(LONG count, LONG* items) { Call(kSetSelItems, {LongValue(count), LongArray(items)}); }
