// The document requests that take the values of older ones in another order or with options
// of their own: the linear pattern with each direction's values together, and the rebuild
// that can keep the selection.
#include "platform/host/HostConstants.h"
#include "platform/host/detail/HostDocument.h"

namespace hoststandin::detail {

HRESULT HostDocument::FeatureLinearPattern2(LONG count1, double spacing1, SHORT reverse1, LONG count2,
                                            double spacing2, SHORT reverse2, SHORT, SHORT) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::FeatureLinearPattern2");
    return CreateLinearPattern(count1, spacing1, count2, spacing2, reverse1 != 0, reverse2 != 0, nullptr);
}

HRESULT HostDocument::ForceRebuild2(SHORT changedOnly, SHORT keepSelection, SHORT, VARIANT_BOOL* succeeded) {
    if (succeeded != nullptr) *succeeded = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::ForceRebuild2");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        bool ok = true;
        if (changedOnly != 0 && m_part->BuiltBeforeThisCall()) {
            for (const auto& feature : m_part->features) ok = ok && feature->errorCode == hostapi::kFeatureOk;
        } else if (changedOnly != 0 || !m_part->RebuiltWholeBeforeThisCall()) {
            ok = static_cast<bool>(m_part->Rebuild());
        }
        if (keepSelection == 0) m_part->selection.clear();
        if (succeeded != nullptr) *succeeded = ok ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

}  // namespace hoststandin::detail
