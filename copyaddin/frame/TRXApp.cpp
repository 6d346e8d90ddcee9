// The copy add-in's application object: the host, the sinks, the menu items and the clipboard.
#include "copyaddin/frame/TRXApp.h"

#include "copyaddin/frame/CControlItem.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/zqAppEvents.h"
#include "copyaddin/records/SFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFrame.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"

namespace {

// Gives the rest of the add-in one place to reach the host application and keeps what has to be
// undone when the add-in leaves. The static getters go through this pointer and answer null or 0
// while it is unset. Menu items come from the two tables below and go in when a document of type 1
// to 3 is active; a flag per type stops a second adding until they are removed. Sinks are listed
// as bare pointers. Shutdown needs the host to remove the menus, so it releases its reference
// last.
TRXApp* g_application = nullptr;

struct PopupItem {
    const wchar_t* text;
    const wchar_t* callback;
};

// The same text and callback are passed when an item is added and when it is removed, so a change
// here reaches both calls.
const PopupItem kPopupItems[] = {
    {L"&Cut", L"Traxel@Cut, Cut the feature in to clip board from the document"},
    {L"Cop&y", L"Traxel@Copy, Copy the feature in the clip board to the document"},
    {L"&Export", L"Traxel@Export, Exports this feature into a document"},
};

struct MainMenuItem {
    const wchar_t* menu;
    const wchar_t* text;
    LONG position;
    const wchar_t* callback;
    const wchar_t* listedAs;
};

// Adding passes the menu and the text apart, while removal passes them joined in listedAs as
// text@menu. Whoever changes a menu or a text must change listedAs with it: "&Merge" under "&File"
// is removed as "&Merge@&File".
const MainMenuItem kMainMenuItems[] = {
    {L"&Edit", L"&TRX-Paste", -1, L"Traxel@Paste, Pastes the feature in the clip board to the document",
     L"&TRX-Paste@&Edit"},
    {L"&File", L"&Merge", 3,
     L"Traxel@Merge, Merges the selected document with active one; So active one gets converted into multibody "
     L"document",
     L"&Merge@&File"},
};

}  // namespace

TRXApp::TRXApp(IZanthec* host) : m_pZanthec(host), m_document(std::make_unique<SDocument>()) {
    if (m_pZanthec != nullptr) m_pZanthec->AddRef();
}

TRXApp::~TRXApp() {
    // The clipboard document is destroyed by hand, because as a member it would otherwise go after
    // this body, when the host reference has already been released.
    m_document.reset();
    // Shutdown leaves the pointer null, so a reference it has released is not released again here.
    if (m_pZanthec != nullptr) m_pZanthec->Release();
    m_pZanthec = nullptr;
}

TRXApp* TRXApp::Instance() { return g_application; }
void TRXApp::SetInstance(TRXApp* app) { g_application = app; }
IZanthec* TRXApp::GetZanthec() { return g_application != nullptr ? g_application->m_pZanthec : nullptr; }
SDocument* TRXApp::GetDocument() { return g_application != nullptr ? g_application->m_document.get() : nullptr; }
int TRXApp::GetUnsupportedFeaturesOption() {
    return g_application != nullptr ? g_application->m_nUnsupportedFeaturesOption : 0;
}

void TRXApp::SetZanthec(IZanthec* host) {
    // The new host is counted before the old one is released, so setting the host that is already
    // held cannot drop its last reference in between.
    if (host != nullptr) host->AddRef();
    if (m_pZanthec != nullptr) m_pZanthec->Release();
    m_pZanthec = host;
}

void TRXApp::AddSink(CControlItem* sink) { m_sinks.AddTail(sink); }

// Takes off the first entry equal to the pointer. The sink itself is not deleted here.
int TRXApp::RemoveSink(CControlItem* sink) {
    POSITION position = m_sinks.Find(sink);
    if (position == nullptr) return 0;
    m_sinks.RemoveAt(position);
    return 1;
}

bool TRXApp::ConnectApplicationEvents() {
    auto* sink = new zqAppEvents;
    sink->Connect(m_pZanthec);
    return true;
}

void TRXApp::Shutdown() {
    SFeature::ReleasePasteTarget();
    if (m_pZanthec != nullptr) RemoveAllMenus();
    // The document sinks outlive the host's detach (its documents are still open): they go
    // here whether or not the host let the add-in go first.
    const INT_PTR count = m_sinks.GetCount();
    // The head is read afresh on each pass, so no list position is kept across a DeleteSink that
    // changes the list. The count taken beforehand ends the loop even if a sink stays listed.
    for (INT_PTR i = 0; i < count && !m_sinks.IsEmpty(); ++i)
        static_cast<CControlItem*>(m_sinks.GetHead())->DeleteSink();
    if (m_pZanthec != nullptr) m_pZanthec->Release();
    m_pZanthec = nullptr;
}

int TRXApp::ShowUserInterface(int value, SHORT scope) {
    m_nHidden = value;
    if (scope == 2) return 0;
    if (value != 0)
        RemoveAllMenus();
    else
        AddMenusForActiveDocument();
    return 0;
}

void TRXApp::AddMenusForActiveDocument() {
    if (m_pZanthec == nullptr) return;
    CComPtr<IModelDoc> active;
    if (m_pZanthec->GetActiveDocument(&active) != S_OK || !active) return;
    // Stays 0 if GetType writes nothing, and the range check then turns it away before type - 1 is
    // used as an index. Type 3 uses flag 2.
    LONG type = 0;
    active->GetType(&type);
    if (type < 1 || type > 3 || m_menuFlags[type - 1] != 0) return;
    AddMenuItems(static_cast<int>(type));
    m_menuFlags[type - 1] = 1;
}

void TRXApp::RemoveAllMenus() {
    for (int type = 1; type <= 3; ++type) {
        if (m_menuFlags[type - 1] == 0) continue;
        RemoveMenuItems(type);
        // Clearing the flag lets the next AddMenusForActiveDocument for this type put the items
        // back.
        m_menuFlags[type - 1] = 0;
    }
}

void TRXApp::AddMenuItems(int) {
    if (m_pZanthec == nullptr) return;
    CComPtr<IFrame> frame;
    if (m_pZanthec->GetFrame(&frame) != S_OK || !frame) return;
    // The host's answers are not needed: an item that did not go in is added again only after
    // the items are removed.
    for (const PopupItem& item : kPopupItems) {
        VARIANT_BOOL added = VARIANT_FALSE;
        frame->AddMenuPopupItem(hostapi::kDocumentPart, hostapi::kSelectBodyFeature, CComBSTR(item.text),
                                CComBSTR(item.callback), 0, 0, &added);
    }
    for (const MainMenuItem& item : kMainMenuItems) {
        LONG id = 0;
        frame->AddMenu(CComBSTR(item.menu), CComBSTR(item.text), item.position, CComBSTR(item.callback), &id);
    }
}

void TRXApp::RemoveMenuItems(int) {
    if (m_pZanthec == nullptr) return;
    for (const PopupItem& item : kPopupItems) {
        VARIANT_BOOL removed = VARIANT_FALSE;
        m_pZanthec->RemovePopupMenuItem(hostapi::kDocumentPart, hostapi::kSelectBodyFeature, CComBSTR(item.text),
                                        CComBSTR(item.callback), CComBSTR(L""), 0, &removed);
    }
    for (const MainMenuItem& item : kMainMenuItems) {
        VARIANT_BOOL removed = VARIANT_FALSE;
        m_pZanthec->RemoveMenuItem(hostapi::kDocumentPart, CComBSTR(item.listedAs), CComBSTR(L""), &removed);
    }
}
