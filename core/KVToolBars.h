// KVToolBars: the add-in's toolbar in the host window: a title, two bitmaps and two command
// buttons (recognise features, options) around a separator. The host runs each button's
// command and its update function by name in the add-in loader. The application object holds
// a toolbar when it is handed one; its show and hide requests leave the toolbar as the host
// shows it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/windows/WinTypes.h"

class CBitmap;
struct IZanthec;

class KORVAXFUNC_API KVToolBars {
public:
    /// Keeps the host (one reference taken) and makes the two bitmap objects, still empty.
    explicit KVToolBars(IZanthec* host);
    /// Releases the host and deletes the bitmaps; the toolbar stays in the host.
    virtual ~KVToolBars();
    KVToolBars(const KVToolBars&) = delete;
    KVToolBars& operator=(const KVToolBars&) = delete;

    /// Loads the bitmaps and the title from the resource library, creates the toolbar in the
    /// host and adds its three buttons.
    void CreateInHost();
    /// Adds one button: a command that is not empty gets ",", the first text, a line feed and
    /// the second text appended; an empty command is a separator.
    void AddButton(const CString& module, LONG index, CString command, UINT firstTextId, UINT secondTextId);
    /// Asks the host to remove the toolbar.
    void RemoveFromHost();
    /// Nothing.
    void Show();
    /// Nothing.
    void Hide();

    /// The id the host gave the toolbar; 0 before it is created.
    LONG GetToolbarId() const { return m_lToolbarId; }
    CBitmap* GetFirstBitmap() const { return m_pFirstBitmap; }
    CBitmap* GetSecondBitmap() const { return m_pSecondBitmap; }

private:
    IZanthec* m_pZanthec = nullptr;
    LONG m_lToolbarId = 0;
    CBitmap* m_pFirstBitmap = nullptr;
    CBitmap* m_pSecondBitmap = nullptr;
};
