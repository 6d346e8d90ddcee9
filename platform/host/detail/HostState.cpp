// The call log and failure injection of the host, the live-object count and the call guard.
#include "platform/host/detail/HostState.h"

#include <atomic>
#include <exception>
#include <new>

namespace hoststandin::detail {

namespace {
std::atomic<long> g_liveObjects{0};
}

LiveObject::LiveObject() { ++g_liveObjects; }
LiveObject::LiveObject(const LiveObject&) { ++g_liveObjects; }
LiveObject::~LiveObject() { --g_liveObjects; }
long LiveObject::Count() { return g_liveObjects.load(); }

HRESULT HostState::Enter(const char* call) {
    const std::string name(call);
    callLog.push_back(name);
    auto found = failures.find(name);
    if (found == failures.end()) {
        const auto separator = name.rfind("::");
        if (separator != std::string::npos) found = failures.find(name.substr(separator + 2));
    }
    if (found == failures.end()) return 0;
    const HRESULT status = found->second.status;
    if (found->second.once) failures.erase(found);
    // Any status but S_OK skips the call's work, a success code such as S_FALSE too.
    return status;
}

HRESULT GuardedCall(const std::function<HRESULT()>& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace hoststandin::detail
