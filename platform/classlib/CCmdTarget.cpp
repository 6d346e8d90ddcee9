// Command routing through the message maps.
#include "platform/classlib/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
const AFX_MSGMAP_ENTRY g_noEntries[] = {{0, 0, 0, 0, 0, nullptr}};
const AFX_MSGMAP g_rootMap = {nullptr, &g_noEntries[0]};

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, UINT nKind, UINT nCode, UINT nID) {
    if (entry.nKind != nKind) return false;
    switch (nKind) {
        case AfxEntryMessage: return entry.nMessage == nMessage;
        case AfxEntryCommand:
        case AfxEntryNotify:
            return LOWORD(entry.nCode) == LOWORD(nCode) && nID >= entry.nID && nID <= entry.nLastID;
        default: return LOWORD(entry.nCode) == LOWORD(nCode);
    }
}
} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &g_rootMap; }

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nKind, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            if (Matches(*entry, nMessage, nKind, nCode, nID)) return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    auto code = static_cast<UINT>(nCode);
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
        LRESULT* result = info != nullptr && info->pResult != nullptr ? info->pResult : &ignored;
        NMHDR* header = info != nullptr ? info->pNMHDR : nullptr;
        return entry->pfn(this, WM_NOTIFY, nID, reinterpret_cast<LPARAM>(header), result);
    }
    return entry->pfn(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), LOWORD(code)), 0, &ignored);
}
