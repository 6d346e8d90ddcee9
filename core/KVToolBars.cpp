// The add-in's toolbar: its creation in the host, its buttons and its removal.
#include "core/KVToolBars.h"

#include "core/CResourceSwitch.h"
#include "environment/CQBEnvApp.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IZanthec.h"

#include <cstdint>

namespace {

// Builds the add-in's toolbar through the host interface. CreateInHost loads the bitmaps and
// title, creates the toolbar, stores the id the host returns and then calls AddButton for each
// position. That id links the later calls: AddButton and RemoveFromHost both pass it together with
// the module name. With a null host these calls return without doing anything.
constexpr UINT kFirstBitmap = 225;
constexpr UINT kSecondBitmap = 229;
constexpr UINT kTitle = 25010;

CString ModuleName() {
    // Without an environment object the name is empty, and the host calls are still made with that
    // empty name.
    const CQBEnvApp* environment = AppEnv();
    return environment != nullptr ? environment->GetQBModuleDllName() : CString();
}

/// The host takes a bitmap handle as a 32-bit integer.
LONG HandleAsInteger(const CBitmap* bitmap) {
    return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(bitmap->GetSafeHandle()));
}

} // namespace

KVToolBars::KVToolBars(IZanthec* host)
    : m_pZanthec(host), m_pFirstBitmap(new CBitmap), m_pSecondBitmap(new CBitmap) {
    if (m_pZanthec != nullptr) m_pZanthec->AddRef();
}

KVToolBars::~KVToolBars() {
    if (m_pZanthec != nullptr) m_pZanthec->Release();
    delete m_pFirstBitmap;
    delete m_pSecondBitmap;
}

void KVToolBars::CreateInHost() {
    if (m_pZanthec == nullptr) return;
    // This object lives until the function returns, so the string loads inside AddButton also
    // happen while it exists.
    CResourceSwitch productResources;
    const CString module = ModuleName();
    // A second creation loads the bitmaps afresh rather than leaking the first ones.
    m_pFirstBitmap->DeleteObject();
    m_pSecondBitmap->DeleteObject();
    m_pFirstBitmap->LoadMappedBitmap(kFirstBitmap);
    m_pSecondBitmap->LoadMappedBitmap(kSecondBitmap);
    CString title;
    title.LoadString(kTitle);
    {
        CComBSTR moduleText(static_cast<LPCTSTR>(module));
        CComBSTR titleText(static_cast<LPCTSTR>(title));
        LONG id = 0;
        m_pZanthec->CreateToolbar(moduleText, titleText, HandleAsInteger(m_pFirstBitmap),
                                  HandleAsInteger(m_pSecondBitmap), -1, 2, &id);
        // The id has to be stored before the first AddButton call, which passes the member and not
        // the local variable.
        m_lToolbarId = id;
    }
    AddButton(module, 0, CString(L"UI_OnExtractFeatures@UI_OnUpdate_TB_ExtractFeatures"), 25040, 25008);
    AddButton(module, 1, CString(), 0, 0);
    AddButton(module, 2, CString(L"UI_OnOptions@UI_OnUpdate_TB_Options"), 25043, 25009);
}

void KVToolBars::AddButton(const CString& module, LONG index, CString command, UINT firstTextId,
                           UINT secondTextId) {
    if (m_pZanthec == nullptr) return;
    CString first;
    CString second;
    if (firstTextId != 0) first.LoadString(firstTextId);
    if (secondTextId != 0) second.LoadString(secondTextId);
    // With the texts "A" and "B", "UI_OnOptions@UI_OnUpdate_TB_Options" becomes
    // "UI_OnOptions@UI_OnUpdate_TB_Options,A", a line feed and "B". The command is a by-value
    // parameter, so the caller's string is unchanged.
    if (!command.IsEmpty()) command += CString(L",") + first + L"\n" + second;
    CComBSTR moduleText(static_cast<LPCTSTR>(module));
    CComBSTR commandText(static_cast<LPCTSTR>(command));
    VARIANT_BOOL added = VARIANT_FALSE;
    m_pZanthec->AddToolbarButton(moduleText, m_lToolbarId, index, commandText, &added);
}

void KVToolBars::RemoveFromHost() {
    if (m_pZanthec == nullptr) return;
    CComBSTR moduleText(static_cast<LPCTSTR>(ModuleName()));
    VARIANT_BOOL removed = VARIANT_FALSE;
    m_pZanthec->RemoveToolbar(moduleText, m_lToolbarId, &removed);
}

void KVToolBars::Show() {}

void KVToolBars::Hide() {}
