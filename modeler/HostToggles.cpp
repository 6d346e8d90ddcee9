// Toggle preferences of the host application and of host documents.
#include "modeler/HostToggles.h"

#include "core/KVAPP.h"

namespace {

// Reads and writes toggles at two levels: document functions act on the document passed in,
// application functions look the host up anew on each call through this helper. The two levels
// report differently: document functions return 1 for success and 0 for failure, while the
// application getter and setter return an HRESULT, where S_OK is 0.
IZanthec* HostApplication() { return g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr; }

} // namespace

int GetDocToggle(IModelDoc2*& doc, const unsigned& pref, short& value) {
    if (doc == nullptr) return 0;
    SHORT read = 0;
    if (FAILED(doc->GetToggle(static_cast<LONG>(pref), &read))) return 0;
    // Reached only after a successful read, so value keeps what the caller had when the host
    // refuses.
    value = read;
    return 1;
}

int SetDocToggle(IModelDoc2*& doc, const unsigned& pref, const short& value) {
    if (doc == nullptr) return 0;
    VARIANT_BOOL succeeded = VARIANT_FALSE;
    if (FAILED(doc->SetToggle(static_cast<LONG>(pref), value, &succeeded))) return 0;
    return succeeded != VARIANT_FALSE ? 1 : 0;
}

int SwitchOffDocToggle(IModelDoc2*& doc, const unsigned& pref, const short& value, short& old) {
    if (doc == nullptr) return 0;
    const int read = GetDocToggle(doc, pref, old);
    // With old at 0 nothing is written and the result is still 1. A failed read returns 0 and
    // leaves old unchanged, so check the result before restoring from old.
    if (read == 1 && old == 1) return SetDocToggle(doc, pref, value);
    return read;
}

HRESULT GetAppToggle(const unsigned& pref, short& value) {
    IZanthec* host = HostApplication();
    if (host == nullptr) return E_FAIL;
    return host->GetToggle(static_cast<LONG>(pref), &value);
}

HRESULT SetAppToggle(const unsigned& pref, const short& value) {
    IZanthec* host = HostApplication();
    if (host == nullptr) return E_FAIL;
    return host->SetToggle(static_cast<LONG>(pref), value);
}

void SwitchOffAppToggle(const unsigned& pref, short& old) {
    // A toggle that cannot be read is taken as off and left alone.
    short read = 0;
    if (FAILED(GetAppToggle(pref, read))) read = 0;
    old = read;
    if (old != 0) SetAppToggle(pref, 0);
}
