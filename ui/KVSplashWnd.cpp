// The splash window.
#include "ui/KVSplashWnd.h"

// Shows a popup that closes and deletes itself. ShowSplashScreen allocates it with new, Create
// starts the timer, OnTimer destroys the window, and PostNcDestroy then deletes the object, whose
// destructor clears s_pInstance so that another can be shown. An instance on the stack would
// therefore be deleted wrongly.
IMPLEMENT_DYNAMIC(KVSplashWnd, CWnd)

KVSplashWnd* KVSplashWnd::s_pInstance = nullptr;

namespace {
// Starts at 0: ShowSplashScreen does nothing until EnableSplashScreen has been given a non-zero
// value.
int g_bSplashScreenEnabled = 0;
} // namespace

BEGIN_MESSAGE_MAP(KVSplashWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

KVSplashWnd::KVSplashWnd() = default;

KVSplashWnd::~KVSplashWnd() {
    if (s_pInstance == this) s_pInstance = nullptr;
}

KVSplashWnd* KVSplashWnd::GetInstance() { return s_pInstance; }

BOOL KVSplashWnd::Create(CWnd* pParentWnd) {
    // A missing bitmap leaves the window plain; it still shows and closes.
    m_bitmap.LoadBitmap(205);
    const CRect area(0, 0, 400, 300);
    if (!CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, area, pParentWnd, 0)) return FALSE;
    CenterWindow(pParentWnd);
    SetTimer(kCloseTimer, kCloseDelay);
    s_pInstance = this;
    return TRUE;
}

void KVSplashWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kCloseTimer) return;
    KillTimer(kCloseTimer);
    DestroyWindow();
}

void KVSplashWnd::PostNcDestroy() { delete this; }

int EnableSplashScreen(int enable) {
    g_bSplashScreenEnabled = enable;
    return enable;
}

void ShowSplashScreen(CWnd* pParentWnd) {
    if (!g_bSplashScreenEnabled || KVSplashWnd::GetInstance() != nullptr) return;
    auto* splash = new KVSplashWnd;
    if (!splash->Create(pParentWnd)) {
        delete splash;
        return;
    }
    splash->UpdateWindow();
}
