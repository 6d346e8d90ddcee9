// The host application's selection filters: one on/off state per selection type.
#include "platform/host/detail/HostApplication.h"

namespace hoststandin::detail {

// Remembers in m_filteredOut just the types switched off, so a type absent from it reads as on and
// setting the same state twice changes nothing. Both methods log the call first; an injected
// failure returns before the set is read or changed.
HRESULT HostApplication::GetSelectionFilter(LONG selectionType, VARIANT_BOOL* on) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetSelectionFilter");
    if (on == nullptr) return E_POINTER;
    *on = m_filteredOut.count(selectionType) != 0 ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT HostApplication::SetSelectionFilter(LONG selectionType, VARIANT_BOOL on) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::SetSelectionFilter");
    if (on != VARIANT_FALSE) {
        m_filteredOut.erase(selectionType);
    } else {
        m_filteredOut.insert(selectionType);
    }
    return S_OK;
}

}  // namespace hoststandin::detail
