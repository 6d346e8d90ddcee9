// Command routing through the message maps, and the COM side of command targets: reference
// counting, interface lookup, automation through dispatch maps and events through sink maps.
#include "platform/classlib/CCmdTarget.h"

#include "platform/classlib/CException.h"

#include <cwctype>
#include <string>

// Lookups for messages, interfaces, automation members and events share one scheme: a virtual
// getter yields the most derived class's static table, and each table's pfnGetBaseMap leads to its
// base class's table until the empty root tables defined here end the walk. An entry found for a
// message, member or event holds a thunk that casts the target and calls the member function. COM
// clients enter through the embedded m_xDispatch, which works out its owner from its own address,
// makes the owner's module state current and forwards the call. References taken through it land
// in the owner's single count, m_dwRef, whose fall to zero triggers OnFinalRelease.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// The root table holds just the terminator, so the search loops can read lpEntries without a null
// test.
const AFX_MSGMAP_ENTRY g_noEntries[] = {{0, 0, 0, 0, 0, nullptr}};
const AFX_MSGMAP g_rootMap = {nullptr, &g_noEntries[0]};

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, UINT nKind, UINT nCode, UINT nID) {
    if (entry.nKind != nKind) return false;
    switch (nKind) {
        case AfxEntryMessage: return entry.nMessage == nMessage;
        case AfxEntryCommand:
        case AfxEntryNotify:
            // The id range is inclusive at both ends. Only the low 16 bits of the codes count,
            // because a negative code is stored in the entry as a full UINT but arrives cut to a
            // word: -2 is stored as 0xFFFFFFFE and still matches 0xFFFE.
            return LOWORD(entry.nCode) == LOWORD(nCode) && nID >= entry.nID && nID <= entry.nLastID;
        // Reflected entries match on the code alone; their macros store 0 for the ids, so nID
        // plays no part.
        default: return LOWORD(entry.nCode) == LOWORD(nCode);
    }
}
} // namespace

// The static getter names one class's table, while the virtual one gives the table of the object's
// actual class. Base links must use the static form, since a virtual call would lead back to the
// most derived table.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &g_rootMap; }

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nKind, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // A null pfn ends the table, so an entry with a null handler would hide the entries after
        // it.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            if (Matches(*entry, nMessage, nKind, nCode, nID)) return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    auto code = static_cast<UINT>(nCode);
    // The high word of nCode tells the two kinds apart. MAKELONG(-2, WM_NOTIFY) is 0x004EFFFE, a
    // notification with code 0xFFFE, while a plain -2 has 0xFFFF on top and is routed as a
    // command.
    bool notify = HIWORD(code) == WM_NOTIFY;
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(notify ? WM_NOTIFY : WM_COMMAND, notify ? AfxEntryNotify : AfxEntryCommand, LOWORD(code), nID);
    if (entry == nullptr) return FALSE;
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = entry;
        return TRUE;
    }
    LRESULT ignored = 0;
    if (notify) {
        auto* info = static_cast<AFX_NOTIFY*>(pExtra);
        // The handler gets a valid result pointer even when the sender gave none; its answer is
        // then dropped.
        LRESULT* result = info != nullptr && info->pResult != nullptr ? info->pResult : &ignored;
        NMHDR* header = info != nullptr ? info->pNMHDR : nullptr;
        return entry->pfn(this, WM_NOTIFY, nID, reinterpret_cast<LPARAM>(header), result);
    }
    // The id travels in the low word of wParam, where ThunkCommandId reads it back, so a range
    // handler sees only its low 16 bits.
    return entry->pfn(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), LOWORD(code)), 0, &ignored);
}

// ---- module state --------------------------------------------------------------------------

namespace {
AFX_MODULE_STATE g_moduleState;
AFX_MODULE_STATE* g_pCurrentModuleState = &g_moduleState;

// The interface walk stops on the offset, not on the IID, so the IID_NULL here is only a filler.
const AFX_INTERFACEMAP_ENTRY g_noInterfaces[] = {{IID_NULL, AFX_INTERFACEMAP_END}};
const AFX_INTERFACEMAP g_rootInterfaceMap = {nullptr, &g_noInterfaces[0]};
const AFX_DISPMAP_ENTRY g_noDispatchEntries[] = {{nullptr, 0, nullptr}};
const AFX_DISPMAP g_rootDispatchMap = {nullptr, &g_noDispatchEntries[0]};
const AFX_EVENTSINKMAP_ENTRY g_noEventSinkEntries[] = {{0, 0, nullptr}};
const AFX_EVENTSINKMAP g_rootEventSinkMap = {nullptr, &g_noEventSinkEntries[0]};

template <class Map>
const Map* BaseOf(const Map* map) {
    return map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr;
}

bool SameNameNoCase(const wchar_t* a, const wchar_t* b) {
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b)
        if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
    // The loop stops at the end of the shorter string, so this rejects a mere prefix: "Name"
    // against "Names" compares the terminator with 's'.
    return *a == *b;
}
} // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return g_pCurrentModuleState; }

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_moduleState; }

// A null state leaves the current one in place. The destructor restores the saved pointer either
// way, so these scopes must end in the reverse order of their creation.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) : m_pPrevious(g_pCurrentModuleState) {
    if (pModuleState != nullptr) g_pCurrentModuleState = pModuleState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { g_pCurrentModuleState = m_pPrevious; }

AFX_EVENT::AFX_EVENT(int eventKind, DISPID dispid, DISPPARAMS* pDispParams, EXCEPINFO* pExcepInfo, UINT* puArgError)
    : m_eventKind(eventKind), m_dispid(dispid), m_pDispParams(pDispParams), m_pExcepInfo(pExcepInfo),
      m_puArgError(puArgError) {}

// ---- reference counting and interfaces -------------------------------------------------------

CCmdTarget::CCmdTarget() : m_pModuleState(AfxGetModuleState()) {}

CCmdTarget::~CCmdTarget() = default;

DWORD CCmdTarget::InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }

DWORD CCmdTarget::InternalRelease() {
    // A release at zero neither goes below it nor calls OnFinalRelease a second time.
    if (m_dwRef == 0) return 0;
    // The new count is kept in a local because OnFinalRelease may delete the object, after which
    // m_dwRef can't be read.
    const long remaining = --m_dwRef;
    if (remaining == 0) OnFinalRelease();
    return static_cast<DWORD>(remaining);
}

DWORD CCmdTarget::ExternalAddRef() { return InternalAddRef(); }

DWORD CCmdTarget::ExternalRelease() { return InternalRelease(); }

// The output pointer is written on failure too, as null. GetInterface adds no reference, so the
// one the caller owns is taken here, after a successful lookup.
HRESULT CCmdTarget::InternalQueryInterface(REFIID iid, void** ppvObj) {
    if (ppvObj == nullptr) return E_POINTER;
    IUnknown* found = GetInterface(iid);
    *ppvObj = found;
    if (found == nullptr) return E_NOINTERFACE;
    ExternalAddRef();
    return S_OK;
}

HRESULT CCmdTarget::ExternalQueryInterface(REFIID iid, void** ppvObj) { return InternalQueryInterface(iid, ppvObj); }

// This requires an object created with new; a class whose objects live elsewhere has to override
// it.
void CCmdTarget::OnFinalRelease() { delete this; }

IUnknown* CCmdTarget::GetInterfaceHook(REFIID) { return nullptr; }

IUnknown* CCmdTarget::GetInterface(REFIID iid) {
    if (IUnknown* hooked = GetInterfaceHook(iid)) return hooked;
    const bool wantsUnknown = iid == IID_IUnknown;
    if (m_bAutomationEnabled && (wantsUnknown || iid == IID_IDispatch)) return &m_xDispatch;
    // Entry offsets were taken from the start of the class that declared the map but are added to
    // the CCmdTarget address, so CCmdTarget must lie at the very start of that class.
    auto* base = reinterpret_cast<char*>(this);
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map != nullptr; map = BaseOf(map)) {
        for (const AFX_INTERFACEMAP_ENTRY* entry = map->pEntry; entry->nOffset != AFX_INTERFACEMAP_END; ++entry) {
            if (wantsUnknown || entry->iid == iid) return reinterpret_cast<IUnknown*>(base + entry->nOffset);
        }
    }
    return nullptr;
}

IUnknown* CCmdTarget::GetControllingUnknown() { return GetInterface(IID_IUnknown); }

// This changes what GetInterface answers for IID_IUnknown, from the first interface part to
// m_xDispatch. COM clients compare that pointer for identity, so call it before handing out
// interfaces.
void CCmdTarget::EnableAutomation() { m_bAutomationEnabled = TRUE; }

IDispatch* CCmdTarget::GetIDispatch(BOOL bAddRef) {
    if (!m_bAutomationEnabled) return nullptr;
    if (bAddRef) ExternalAddRef();
    return &m_xDispatch;
}

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() { return &g_rootInterfaceMap; }

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() { return &g_rootDispatchMap; }

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_EVENTSINKMAP* CCmdTarget::GetThisEventSinkMap() { return &g_rootEventSinkMap; }

const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

// ---- event sinks --------------------------------------------------------------------------------

const AFX_EVENTSINKMAP_ENTRY* CCmdTarget::FindEventSinkEntry(UINT idCtrl, DISPID dispid) const {
    for (const AFX_EVENTSINKMAP* map = GetEventSinkMap(); map != nullptr; map = BaseOf(map)) {
        for (const AFX_EVENTSINKMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            // The first match wins, so an AFX_ANY_CONTROL_ID entry placed ahead of one for a
            // specific control hides it for the same dispatch id.
            if (entry->dispid == dispid && (entry->nCtrlID == AFX_ANY_CONTROL_ID || entry->nCtrlID == idCtrl))
                return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnEvent(UINT idCtrl, AFX_EVENT* pEvent, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (pEvent == nullptr || pEvent->m_eventKind != AFX_EVENT::event) return FALSE;
    const AFX_EVENTSINKMAP_ENTRY* entry = FindEventSinkEntry(idCtrl, pEvent->m_dispid);
    if (entry == nullptr) return FALSE;
    // Only pTarget is filled in; pEntry is typed for message-map entries and stays as the caller
    // left it.
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    BOOL answer = FALSE;
    pEvent->m_hResult = entry->pfn(this, pEvent->m_pDispParams, &answer, pEvent->m_puArgError);
    // A failed call counts as unhandled whatever the answer holds; the status stays in the event
    // for the source to read.
    return SUCCEEDED(pEvent->m_hResult) ? answer : FALSE;
}

// ---- automation ----------------------------------------------------------------------------------

const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispatchEntry(DISPID dispid) const {
    for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr; map = BaseOf(map)) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->lpszName != nullptr; ++entry)
            if (entry->lDispID == dispid) return entry;
    }
    return nullptr;
}

const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispatchEntry(const wchar_t* name) const {
    if (name == nullptr) return nullptr;
    for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr; map = BaseOf(map)) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->lpszName != nullptr; ++entry)
            if (SameNameNoCase(entry->lpszName, name)) return entry;
    }
    return nullptr;
}

// Steps back from the embedded member to the object around it: with m_xDispatch at offset 0x28, a
// this of 0x1028 gives an owner at 0x1000. It holds only for the XDispatch that is a CCmdTarget's
// m_xDispatch.
CCmdTarget* CCmdTarget::XDispatch::Owner() {
AFX_PUSH_OFFSETOF_PERMISSION
    return reinterpret_cast<CCmdTarget*>(reinterpret_cast<char*>(this) - offsetof(CCmdTarget, m_xDispatch));
AFX_POP_OFFSETOF_PERMISSION
}

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID iid, void** ppvObj) {
    CCmdTarget* owner = Owner();
    AFX_MANAGE_STATE(owner->m_pModuleState)
    return owner->ExternalQueryInterface(iid, ppvObj);
}

ULONG CCmdTarget::XDispatch::AddRef() {
    CCmdTarget* owner = Owner();
    AFX_MANAGE_STATE(owner->m_pModuleState)
    return owner->ExternalAddRef();
}

// The owner may be gone when ExternalRelease returns. The state scope still ends properly, because
// it restores from a pointer saved on the stack and not from the owner.
ULONG CCmdTarget::XDispatch::Release() {
    CCmdTarget* owner = Owner();
    AFX_MANAGE_STATE(owner->m_pModuleState)
    return owner->ExternalRelease();
}

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    CCmdTarget* owner = Owner();
    AFX_MANAGE_STATE(owner->m_pModuleState)
    const std::wstring name = korvath::com::WideFromUtf16(names[0] != nullptr ? names[0] : u"");
    const AFX_DISPMAP_ENTRY* entry = owner->FindDispatchEntry(name.c_str());
    ids[0] = entry != nullptr ? entry->lDispID : DISPID_UNKNOWN;
    // Parameter names are not known to a dispatch map.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    // Asking for parameter names as well fails even when the member is known, though ids[0] is
    // still filled in: a known name with count 3 yields its id, two DISPID_UNKNOWN values and
    // DISP_E_UNKNOWNNAME.
    return entry != nullptr && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                      EXCEPINFO* exception, UINT* argumentError) {
    CCmdTarget* owner = Owner();
    AFX_MANAGE_STATE(owner->m_pModuleState)
    if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
    const AFX_DISPMAP_ENTRY* entry = owner->FindDispatchEntry(id);
    if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;
    // VariantClear frees what the VARIANT holds, so the caller must pass an initialized one.
    if (result != nullptr) VariantClear(result);
    // The caller's reference may be the last: the object stays until the member has returned.
    owner->ExternalAddRef();
    HRESULT hr = S_OK;
    try {
        hr = entry->pfn(owner, params, result, argumentError);
    } catch (CException&) {
        // A library exception must not cross the COM boundary, so it becomes DISP_E_EXCEPTION,
        // with E_FAIL as the only detail passed on.
        if (exception != nullptr) {
            *exception = EXCEPINFO{};
            exception->scode = E_FAIL;
        }
        hr = DISP_E_EXCEPTION;
    }
    // This may delete the owner, so only the local hr is used afterwards.
    owner->ExternalRelease();
    return hr;
}
