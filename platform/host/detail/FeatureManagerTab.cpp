// The document's feature-manager pane tabs of add-ins: each tab has its own window, in which
// the host creates the add-in's view window, as the host does with the class-library objects
// an add-in hands it.
#include "platform/host/detail/HostDocument.h"

#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CWnd.h"
#include "platform/host/detail/Values.h"

#include <algorithm>

namespace hoststandin::detail {

namespace {

// The pane's size in the stand-in's window.
constexpr int kPaneWidth = 250;
constexpr int kPaneHeight = 600;

using Tabs = std::vector<std::pair<void*, FeatureMgrTabRecord>>;

// The key is the view's address alone, compared and never dereferenced here, so the same object
// finds its tab whatever title it was added with.
Tabs::iterator FindTab(Tabs& tabs, void* view) {
    return std::find_if(tabs.begin(), tabs.end(), [view](const auto& tab) { return tab.first == view; });
}

}  // namespace

// The tab enters the list only after both of its windows exist. A view that is already listed, or
// a window that cannot be created, gives S_OK with added left false, so a caller has to read added
// and not the HRESULT alone.
HRESULT HostDocument::AddFeatureMgrView(void* bitmap, void* view, BSTR title, VARIANT_BOOL* added) {
    if (added != nullptr) *added = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::AddFeatureMgrView");
    if (FAILED(Live())) return E_FAIL;
    if (view == nullptr) return E_INVALIDARG;
    Tabs& tabs = m_part->featureMgrTabs;
    if (FindTab(tabs, view) != tabs.end()) return S_OK;
    FeatureMgrTabRecord record;
    record.title = ToWString(title);
    const auto* picture = static_cast<CBitmap*>(bitmap);
    record.hasBitmap = picture != nullptr && picture->GetSafeHandle() != nullptr;
    record.window = ::CreateWindowExW(0, nullptr, record.title.c_str(), WS_POPUP, 0, 0, kPaneWidth, kPaneHeight,
                                      nullptr, nullptr, nullptr, nullptr);
    if (record.window == nullptr) return S_OK;
    // The cast from void* adjusts no address, so view must point at the CWnd part of the add-in's
    // object itself.
    auto* window = static_cast<CWnd*>(view);
    // The pane window has to exist first, as the parent. When the child fails, the pane is
    // destroyed here because no record would keep its handle.
    if (!window->CreateEx(0, nullptr, record.title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, kPaneWidth, kPaneHeight,
                          record.window, nullptr)) {
        ::DestroyWindow(record.window);
        return S_OK;
    }
    record.viewWindow = window->GetSafeHwnd();
    tabs.emplace_back(view, record);
    if (added != nullptr) *added = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::ActivateFeatureMgrView(void* view, VARIANT_BOOL* shown) {
    if (shown != nullptr) *shown = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::ActivateFeatureMgrView");
    if (FAILED(Live())) return E_FAIL;
    Tabs& tabs = m_part->featureMgrTabs;
    auto tab = FindTab(tabs, view);
    if (tab == tabs.end()) return S_OK;
    // Each tab is hidden before the wanted one is shown, so at most one is current afterwards. An
    // unknown view has already returned and changes nothing.
    for (auto& other : tabs) {
        other.second.current = false;
        ::ShowWindow(other.second.window, SW_HIDE);
    }
    tab->second.current = true;
    ::ShowWindow(tab->second.window, SW_SHOW);
    if (shown != nullptr) *shown = VARIANT_TRUE;
    return S_OK;
}

// No other tab is shown in its place, so the document can be left with no current tab.
HRESULT HostDocument::DeActivateFeatureMgrView(void* view, VARIANT_BOOL* hidden) {
    if (hidden != nullptr) *hidden = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::DeActivateFeatureMgrView");
    if (FAILED(Live())) return E_FAIL;
    Tabs& tabs = m_part->featureMgrTabs;
    auto tab = FindTab(tabs, view);
    if (tab == tabs.end()) return S_OK;
    tab->second.current = false;
    ::ShowWindow(tab->second.window, SW_HIDE);
    if (hidden != nullptr) *hidden = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::DeleteFeatureMgrView(void* view) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::DeleteFeatureMgrView");
    if (FAILED(Live())) return E_FAIL;
    Tabs& tabs = m_part->featureMgrTabs;
    auto tab = FindTab(tabs, view);
    if (tab == tabs.end()) return S_FALSE;
    // The handle is copied because erase invalidates the iterator. The record goes first, so
    // messages sent while the window is destroyed find the tab already gone; the view's child
    // window is destroyed with its parent.
    const HWND window = tab->second.window;
    tabs.erase(tab);
    if (::IsWindow(window)) ::DestroyWindow(window);
    return S_OK;
}

}  // namespace hoststandin::detail
