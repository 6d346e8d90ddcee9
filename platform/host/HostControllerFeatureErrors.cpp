// The controller's hold on a feature's error code, for features the tests make fail.
#include "platform/host/HostController.h"

#include "platform/host/detail/HostDocument.h"

namespace hoststandin {

bool HostController::SetFeatureErrorCode(const std::wstring& title, const std::wstring& feature, LONG code) {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* found = document != nullptr ? document->Part()->FindFeature(feature) : nullptr;
    if (found == nullptr) return false;
    found->errorCode = code;
    return true;
}

}  // namespace hoststandin
