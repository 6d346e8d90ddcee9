// KVSplashWnd: the splash window that start-up may show over the application's main window;
// its own 750-millisecond timer closes it. EnableSplashScreen and ShowSplashScreen drive it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CWnd.h"

class KORVAXFUNC_API KVSplashWnd : public CWnd {
    DECLARE_DYNAMIC(KVSplashWnd)
public:
    KVSplashWnd();
    ~KVSplashWnd() override;

    /// The splash window that exists now, or null.
    static KVSplashWnd* GetInstance();

    /// Creates the window over the parent (bitmap 205 of the current resource module) and
    /// sets its closing timer; FALSE when the window cannot be made.
    BOOL Create(CWnd* pParentWnd);

    /// The timer id and delay that close the window.
    static constexpr UINT_PTR kCloseTimer = 1;
    static constexpr UINT kCloseDelay = 750;

protected:
    void OnTimer(UINT_PTR nIDEvent);
    /// The window is gone: the object goes with it.
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bitmap;
    static KVSplashWnd* s_pInstance;
};

/// Stores whether the splash window may be shown (process-wide); returns the value.
KORVAXFUNC_API int EnableSplashScreen(int enable);
/// When the splash window may be shown and none exists, creates it over the parent window and
/// shows it at once; one that cannot be created is deleted again.
KORVAXFUNC_API void ShowSplashScreen(CWnd* pParentWnd);
