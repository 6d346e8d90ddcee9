// The part's history put in another order: one feature moved to follow another.
#include "platform/host/detail/HostDocument.h"

#include "platform/host/detail/Values.h"

namespace hoststandin::detail {

HRESULT HostDocument::ReorderFeature(BSTR feature, BSTR after, VARIANT_BOOL* moved) {
    if (moved != nullptr) *moved = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::ReorderFeature");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        HostFeature* moving = m_part->FindFeature(ToWString(feature));
        HostFeature* anchor = m_part->FindFeature(ToWString(after));
        if (moving == nullptr || anchor == nullptr || moving == anchor) return S_FALSE;
        const int from = m_part->PositionOf(moving);
        if (from < 0 || m_part->PositionOf(anchor) < 0) return S_FALSE;
        if (moving->Definition().IsSystem() || m_part->IsFrozen(moving) || m_part->IsFrozen(anchor)) return S_FALSE;
        if (m_part->rollbackPosition >= 0) return S_FALSE;
        auto& history = m_part->features;
        const std::vector<CComPtr<HostFeature>> before = history;
        CComPtr<HostFeature> kept = history[static_cast<std::size_t>(from)];
        history.erase(history.begin() + from);
        const int to = m_part->PositionOf(anchor) + 1;
        history.insert(history.begin() + to, kept);
        if (!static_cast<bool>(m_part->Rebuild())) {
            // The part does not stand in that order: it is put back as it was.
            history = before;
            (void)m_part->Rebuild();
            return S_FALSE;
        }
        if (moved != nullptr) *moved = VARIANT_TRUE;
        return S_OK;
    });
}

}  // namespace hoststandin::detail
