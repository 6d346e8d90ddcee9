// The core COM interfaces: IUnknown, IDispatch with its call records, connection points for
// outgoing (event) interfaces, class information and class factories.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

#include <type_traits>

struct ITypeInfo;
struct IEnumConnections;
struct IEnumConnectionPoints;

/// Reference counting and interface navigation; every interface derives from it.
struct IUnknown {
    KORVATH_DECLARE_IID(IUnknown, IUnknown, "{00000000-0000-0000-C000-000000000046}");

    /// Sets *object to the interface iid of this object (with one reference) or to null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <class Q>
    HRESULT QueryInterface(Q** object) {
        return QueryInterface(korvath::com::uuidof<Q>(), reinterpret_cast<void**>(object));
    }

protected:
    ~IUnknown() = default;
};

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

/// Arguments of IDispatch::Invoke, in reverse order: rgvarg[0] is the last argument.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

/// What a call that returned DISP_E_EXCEPTION reports; the caller frees the three strings.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

/// Late-bound calls: members are found by name and called by dispatch id.
struct IDispatch : IUnknown {
    KORVATH_DECLARE_IID(IDispatch, IUnknown, "{00020400-0000-0000-C000-000000000046}");

    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;
};

struct IConnectionPointContainer;

/// One outgoing interface of a source object: sinks of that interface are advised and unadvised
/// by cookie.
struct IConnectionPoint : IUnknown {
    KORVATH_DECLARE_IID(IConnectionPoint, IUnknown, "{B196B286-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

struct IConnectionPointContainer : IUnknown {
    KORVATH_DECLARE_IID(IConnectionPointContainer, IUnknown,
                        "{B196B284-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    /// CONNECT_E_NOCONNECTION (and null) when the object has no such outgoing interface.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

struct IProvideClassInfo : IUnknown {
    KORVATH_DECLARE_IID(IProvideClassInfo, IUnknown, "{B196B283-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;
};

/// GetGUID kind: the object's default outgoing dispatch interface.
inline constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
    KORVATH_DECLARE_IID(IProvideClassInfo2, IProvideClassInfo,
                        "{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}");

    virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;
};

struct IClassFactory : IUnknown {
    KORVATH_DECLARE_IID(IClassFactory, IUnknown, "{00000001-0000-0000-C000-000000000046}");

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

inline constexpr IID IID_IUnknown = korvath::com::uuidof<IUnknown>();
inline constexpr IID IID_IDispatch = korvath::com::uuidof<IDispatch>();
inline constexpr IID IID_IConnectionPoint = korvath::com::uuidof<IConnectionPoint>();
inline constexpr IID IID_IConnectionPointContainer = korvath::com::uuidof<IConnectionPointContainer>();
inline constexpr IID IID_IProvideClassInfo = korvath::com::uuidof<IProvideClassInfo>();
inline constexpr IID IID_IProvideClassInfo2 = korvath::com::uuidof<IProvideClassInfo2>();
inline constexpr IID IID_IClassFactory = korvath::com::uuidof<IClassFactory>();

namespace korvath::com::detail {
template <class T>
void** PpvArgument(T** object) {
    static_assert(std::is_base_of_v<IUnknown, T>, "IID_PPV_ARGS needs an interface pointer");
    return reinterpret_cast<void**>(object);
}
}  // namespace korvath::com::detail

/// The identifier and out-pointer pair of QueryInterface-style calls for an IFoo** argument.
#define IID_PPV_ARGS(object)                                                               \
    ::korvath::com::uuidof<std::remove_reference_t<decltype(**(object))>>(),              \
        ::korvath::com::detail::PpvArgument(object)
