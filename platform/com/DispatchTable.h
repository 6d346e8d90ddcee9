// DispatchTable: the late-bound side of a class. A class registers each method under its name
// and dispatch id with the automation types of its parameters and result; the table answers
// GetIDsOfNames, checks the argument count, converts the arguments to the declared types and
// calls the method's handler from IDispatch::Invoke.
#pragma once

#include "platform/com/CComVariant.h"
#include "platform/com/ComInterfaces.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvath::com {

/// The arguments of one call in their natural order (the first argument at 0), each already of
/// its declared type. Values that live in the call (strings, interfaces) are valid during it.
class DispatchArguments {
public:
    explicit DispatchArguments(std::vector<CComVariant> values) : m_values(std::move(values)) {}

    std::size_t size() const { return m_values.size(); }
    /// The argument as passed; a VT_BYREF parameter points at the caller's storage.
    const VARIANT& operator[](std::size_t index) const { return m_values.at(index); }

    /// The argument converted to the named type; 0, false or null when it does not convert.
    LONG Long(std::size_t index) const;
    SHORT Short(std::size_t index) const;
    double Double(std::size_t index) const;
    bool Bool(std::size_t index) const;
    std::wstring String(std::size_t index) const;
    /// The interface the argument holds, without a reference of the handler's own.
    IDispatch* Dispatch(std::size_t index) const;
    IUnknown* Unknown(std::size_t index) const;

private:
    std::vector<CComVariant> m_values;
};

class DispatchTable {
public:
    /// Runs the method. The result is converted to the declared result type; a failure code
    /// makes the call fail (as DISP_E_EXCEPTION with that code when the caller asks for
    /// exception information). C++ exceptions do not leave the call.
    using Handler = std::function<HRESULT(const DispatchArguments& arguments, CComVariant& result)>;

    /// Registers a method. parameterTypes are automation types: VT_VARIANT takes any value,
    /// VT_BYREF | x only that exact type, any other type whatever converts to it. resultType
    /// VT_EMPTY declares no result. False when the name (ignoring case) or the id is taken.
    bool Add(std::wstring_view name, DISPID id, std::initializer_list<VARTYPE> parameterTypes,
             VARTYPE resultType, Handler handler);

    /// The ids of names[0] (the member) and of the further names (parameter names, which this
    /// table does not know: DISPID_UNKNOWN and DISP_E_UNKNOWNNAME).
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;

    /// A method call (DISPATCH_METHOD or DISPATCH_PROPERTYGET) by id. DISP_E_MEMBERNOTFOUND for
    /// an unknown id or another kind of call, DISP_E_BADPARAMCOUNT for a wrong count,
    /// DISP_E_NONAMEDARGS for named arguments, DISP_E_TYPEMISMATCH with *argumentError (the
    /// index in params->rgvarg) for an argument that does not convert.
    HRESULT Invoke(DISPID id, REFIID reserved, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) const;

private:
    struct Method {
        std::u16string name;
        DISPID id;
        std::vector<VARTYPE> parameterTypes;
        VARTYPE resultType;
        Handler handler;
    };

    const Method* FindById(DISPID id) const;
    const Method* FindByName(std::u16string_view name) const;

    std::vector<Method> m_methods;
};

}  // namespace korvath::com
