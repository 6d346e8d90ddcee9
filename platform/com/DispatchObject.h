// DispatchObject: a ComObject whose IDispatch is served by a DispatchTable. The class lists a
// dispatch interface (IDispatch or one derived from it) and registers its methods in
// m_dispatch, usually in its constructor. Type information is not offered.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/DispatchTable.h"

namespace korvath::com {

template <class... Interfaces>
class DispatchObject : public ComObject<Interfaces...> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }

    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }

    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (reserved != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return m_dispatch.GetIDsOfNames(names, count, ids);
    }

    HRESULT Invoke(DISPID id, REFIID reserved, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override {
        return m_dispatch.Invoke(id, reserved, flags, params, result, exception, argumentError);
    }

protected:
    DispatchObject() = default;

    DispatchTable m_dispatch;
};

}  // namespace korvath::com
