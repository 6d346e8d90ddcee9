// Device contexts and GDI object owners.
#include "platform/classlib/CDC.h"

#include <cstdint>
#include <map>

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CWnd.h"

// Models device contexts, GDI object ownership and window painting as plain bookkeeping. A CDC
// registers itself under a made-up handle for as long as it lives, which lets a handler that
// receives only the HDC find the object again. Painting works on a second table, keyed by window:
// InvalidateWindow sets flags there, and constructing a CPaintDC consumes them, sends the erase
// message if one is due and logs what happened.
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {
struct ContextTable {
    std::map<HDC, CDC*> contexts;
    // Handles are made by counting up in steps of 16 and are not reused: the first context gets
    // 0x90000, the next 0x90010. A stale handle therefore does not find a newer context.
    std::uintptr_t nextHandle = 0x90000;
};

ContextTable& Contexts() {
    // Allocated once and not freed, so a CDC destroyed during program exit can still remove itself
    // from the table.
    static auto* table = new ContextTable;
    return *table;
}
} // namespace

CDC::CDC() {
    ContextTable& table = Contexts();
    m_hDC = reinterpret_cast<HDC>(table.nextHandle);
    table.nextHandle += 16;
    table.contexts[m_hDC] = this;
}

CDC::~CDC() { Contexts().contexts.erase(m_hDC); }

CDC* CDC::FromHandle(HDC hDC) {
    auto it = Contexts().contexts.find(hDC);
    return it == Contexts().contexts.end() ? nullptr : it->second;
}

// Like the other two setters below, returns the replaced value so that the caller can restore it
// afterwards.
COLORREF CDC::SetBkColor(COLORREF crColor) {
    COLORREF previous = m_background;
    m_background = crColor;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    COLORREF previous = m_text;
    m_text = crColor;
    return previous;
}

int CDC::SetBkMode(int nBkMode) {
    int previous = m_backgroundMode;
    m_backgroundMode = nBkMode;
    return previous;
}

void CDC::FillSolidRect(LPCRECT, COLORREF clr) { m_lastFill = clr; }

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(m_hWnd); }

namespace classlib::detail {
CDC* DeviceContextFromHandle(HDC hDC) { return CDC::FromHandle(hDC); }
} // namespace classlib::detail

CGdiObject::~CGdiObject() { DeleteObject(); }

// Takes ownership only while the object is empty, so that a handle already held is not
// overwritten. On FALSE the caller still owns the handle it passed.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (m_hObject != nullptr || hObject == nullptr) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

// Gives up ownership: the destructor will no longer delete the handle, so the caller must.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    BOOL deleted = ::DeleteObject(m_hObject);
    // Cleared even when the deletion fails, so the destructor does not try the same handle again.
    m_hObject = nullptr;
    return deleted;
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return Attach(LoadBitmapW(AfxGetResourceHandle(), nIDResource)); }

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT) { return LoadBitmap(nIDBitmap); }

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return m_hObject != nullptr ? GetObjectW(m_hObject, static_cast<int>(sizeof(BITMAP)), pBitMap) : 0;
}

namespace {
struct PaintState {
    bool invalid = false;
    bool erase = false;
    std::vector<UINT> log;
};

std::map<HWND, PaintState>& Paints() {
    static auto* table = new std::map<HWND, PaintState>;
    return *table;
}
} // namespace

CPaintDC::CPaintDC(CWnd* pWnd) {
    m_hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    if (m_hWnd == nullptr || !IsWindow(m_hWnd)) return;
    PaintState& state = Paints()[m_hWnd];
    // The request is copied and both flags are cleared before the erase message goes out. If the
    // handler invalidates the window again, that new request survives for the next paint.
    const bool erase = state.erase;
    state.invalid = false;
    state.erase = false;
    if (erase) {
        state.log.push_back(WM_ERASEBKGND);
        m_bErased = TRUE;
        ::SendMessageW(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0);
    }
    // The erase handler may have destroyed the window.
    if (IsWindow(m_hWnd)) Paints()[m_hWnd].log.push_back(WM_PAINT);
}

CPaintDC::~CPaintDC() = default;

namespace classlib {
std::vector<UINT> GetPaintLog(HWND window) {
    // Uses find and not operator[], so that asking about a window does not create an entry for it.
    const auto found = Paints().find(window);
    return found != Paints().end() ? found->second.log : std::vector<UINT>{};
}

void ClearPaintLog(HWND window) {
    const auto found = Paints().find(window);
    if (found != Paints().end()) found->second.log.clear();
}

bool NeedsPaint(HWND window) {
    if (!IsWindow(window)) return false;
    const auto found = Paints().find(window);
    return found != Paints().end() && found->second.invalid;
}
} // namespace classlib

namespace classlib::detail {
void InvalidateWindow(HWND window, bool erase) {
    if (!IsWindow(window)) return;
    PaintState& state = Paints()[window];
    state.invalid = true;
    // An erase request sticks until the next paint: invalidating with erase and then without it
    // still erases.
    state.erase = state.erase || erase;
}

void PaintWindowDefault(HWND window) {
    CWnd* object = CWnd::FromHandle(window);
    if (object == nullptr) return;
    // The constructor does all the work; without it the window would stay marked as needing paint.
    CPaintDC dc(object);
}
} // namespace classlib::detail

// The context is allocated on the heap and belongs to the caller until it is handed to ReleaseDC
// of the same window.
CDC* CWnd::GetDC() {
    if (m_hWnd == nullptr) return nullptr;
    auto* dc = new CDC;
    dc->m_hWnd = m_hWnd;
    return dc;
}

int CWnd::ReleaseDC(CDC* pDC) {
    // A context of another window is refused and stays alive. Pass only contexts from GetDC,
    // because the object is deleted here.
    if (pDC == nullptr || pDC->m_hWnd != m_hWnd) return 0;
    delete pDC;
    return 1;
}
