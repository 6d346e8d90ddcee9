// The calls behind the dispatch and event-sink map entries of CCmdTarget: each entry's thunk
// reads the automation arguments of one call (DISPPARAMS, last argument first), converts them
// to the parameter types of the member handler, runs it and hands its result back.
#pragma once

#include "platform/com/CComVariant.h"
#include "platform/com/ComInterfaces.h"

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

class CCmdTarget;

namespace classlib::detail {

template <class F>
struct HandlerTraits;
template <class C, class R, class... A>
struct HandlerTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Arguments = std::tuple<A...>;
};
template <class C, class R, class... A>
struct HandlerTraits<R (C::*)(A...) noexcept> : HandlerTraits<R (C::*)(A...)> {};

/// One argument converted to the parameter type T; the storage lives for the call.
template <class T>
struct ArgumentSlot;

template <class T>
    requires(std::is_arithmetic_v<T>)
struct ArgumentSlot<T> {
    T value{};
    HRESULT Read(const VARIANT& argument) {
        CComVariant converted;
        const VARTYPE wanted = std::is_floating_point_v<T> ? VT_R8 : VT_I4;
        const HRESULT hr = VariantChangeType(&converted, &argument, 0, wanted);
        if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
        if constexpr (std::is_floating_point_v<T>)
            value = static_cast<T>(converted.dblVal);
        else
            value = static_cast<T>(converted.lVal);
        return S_OK;
    }
    T Get() { return value; }
};

/// A BSTR parameter sees the caller's string (converted when the argument is not a string).
template <>
struct ArgumentSlot<BSTR> {
    CComVariant converted;
    HRESULT Read(const VARIANT& argument) {
        return FAILED(VariantChangeType(&converted, &argument, 0, VT_BSTR)) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    BSTR Get() { return converted.bstrVal; }
};

/// A wide-string parameter, as the class library's LPCTSTR.
template <>
struct ArgumentSlot<const wchar_t*> {
    std::wstring text;
    HRESULT Read(const VARIANT& argument) {
        CComVariant converted;
        if (FAILED(VariantChangeType(&converted, &argument, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
        text = korvath::com::BstrToWString(converted.bstrVal);
        return S_OK;
    }
    const wchar_t* Get() { return text.c_str(); }
};

template <class I>
    requires(std::is_same_v<I, IDispatch> || std::is_same_v<I, IUnknown>)
struct ArgumentSlot<I*> {
    CComVariant converted;
    HRESULT Read(const VARIANT& argument) {
        const VARTYPE wanted = std::is_same_v<I, IDispatch> ? VT_DISPATCH : VT_UNKNOWN;
        return FAILED(VariantChangeType(&converted, &argument, 0, wanted)) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    /// No reference of the handler's own.
    I* Get() {
        if constexpr (std::is_same_v<I, IDispatch>)
            return converted.pdispVal;
        else
            return converted.punkVal;
    }
};

/// A VARIANT parameter sees the argument as passed (a VT_BYREF | VT_VARIANT is followed).
template <class V>
    requires(std::is_same_v<std::remove_const_t<V>, VARIANT>)
struct ArgumentSlot<V*> {
    VARIANT* argument = nullptr;
    HRESULT Read(const VARIANT& given) {
        argument = const_cast<VARIANT*>(&given);
        if (argument->vt == (VT_BYREF | VT_VARIANT) && argument->pvarVal != nullptr) argument = argument->pvarVal;
        return S_OK;
    }
    V* Get() { return argument; }
};

template <>
struct ArgumentSlot<const VARIANT&> : ArgumentSlot<const VARIANT*> {
    const VARIANT& Get() { return *argument; }
};

/// Puts a handler's result into the caller's VARIANT (which may be absent).
template <class R>
void StoreResult(R&& value, VARIANT* result) {
    using T = std::remove_cvref_t<R>;
    CComVariant held;
    if constexpr (std::is_same_v<T, bool>) {
        held = CComVariant(static_cast<bool>(value));
    } else if constexpr (std::is_same_v<T, SHORT>) {
        held = CComVariant(static_cast<SHORT>(value));
    } else if constexpr (std::is_integral_v<T>) {
        held = CComVariant(static_cast<int>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        held = CComVariant(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, BSTR>) {
        // The handler gives the caller a string of its own.
        held.vt = VT_BSTR;
        held.bstrVal = value;
    } else if constexpr (std::is_same_v<T, IDispatch*>) {
        // The handler gives the caller a reference of its own.
        held.vt = VT_DISPATCH;
        held.pdispVal = value;
    } else if constexpr (std::is_same_v<T, VARIANT> || std::is_same_v<T, CComVariant>) {
        held = value;
    } else {
        static_assert(sizeof(T) == 0, "unsupported result type of a dispatch map handler");
    }
    if (result != nullptr) held.Detach(result);
}

/// Reads params (last argument first) into the handler's parameters and calls it. A wrong
/// count gives DISP_E_BADPARAMCOUNT, an argument that does not convert DISP_E_TYPEMISMATCH
/// with its index in params->rgvarg in *argumentError; the handler then does not run.
template <auto F, class Call>
HRESULT CallWithArguments(DISPPARAMS* params, UINT* argumentError, Call&& call) {
    using Arguments = typename HandlerTraits<decltype(F)>::Arguments;
    constexpr std::size_t count = std::tuple_size_v<Arguments>;
    const UINT given = params != nullptr ? params->cArgs : 0;
    if (params != nullptr && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (given != count) return DISP_E_BADPARAMCOUNT;
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> HRESULT {
        std::tuple<ArgumentSlot<std::tuple_element_t<I, Arguments>>...> slots;
        HRESULT hr = S_OK;
        UINT failedAt = 0;
        // Argument I of the handler is rgvarg[count - 1 - I].
        auto read = [&](auto& slot, std::size_t index) {
            if (FAILED(hr)) return;
            const auto position = static_cast<UINT>(count - 1 - index);
            hr = slot.Read(params->rgvarg[position]);
            if (FAILED(hr)) failedAt = position;
        };
        (read(std::get<I>(slots), I), ...);
        (void)read;
        if (FAILED(hr)) {
            if (argumentError != nullptr) *argumentError = failedAt;
            return hr;
        }
        return call(std::get<I>(slots).Get()...);
    }(std::make_index_sequence<count>{});
}

/// An event-sink entry: the handler's boolean answer goes to *answer.
template <auto F>
HRESULT ThunkEvent(CCmdTarget* target, DISPPARAMS* params, BOOL* answer, UINT* argumentError) {
    using Class = typename HandlerTraits<decltype(F)>::Class;
    using Result = typename HandlerTraits<decltype(F)>::Result;
    auto* object = static_cast<Class*>(target);
    return CallWithArguments<F>(params, argumentError, [&](auto&&... arguments) -> HRESULT {
        if constexpr (std::is_void_v<Result>) {
            (object->*F)(std::forward<decltype(arguments)>(arguments)...);
            *answer = TRUE;
        } else {
            *answer = (object->*F)(std::forward<decltype(arguments)>(arguments)...) ? TRUE : FALSE;
        }
        return S_OK;
    });
}

/// A dispatch entry: the handler's result goes to *result.
template <auto F>
HRESULT ThunkDispatch(CCmdTarget* target, DISPPARAMS* params, VARIANT* result, UINT* argumentError) {
    using Class = typename HandlerTraits<decltype(F)>::Class;
    using Result = typename HandlerTraits<decltype(F)>::Result;
    auto* object = static_cast<Class*>(target);
    return CallWithArguments<F>(params, argumentError, [&](auto&&... arguments) -> HRESULT {
        if constexpr (std::is_void_v<Result>) {
            (object->*F)(std::forward<decltype(arguments)>(arguments)...);
        } else {
            StoreResult((object->*F)(std::forward<decltype(arguments)>(arguments)...), result);
        }
        return S_OK;
    });
}

}  // namespace classlib::detail
