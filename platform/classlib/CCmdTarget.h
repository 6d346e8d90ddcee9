// CCmdTarget: the base of every object that receives commands, with the message-map
// tables that route a command or a window message to a member handler. Each class that
// declares a map searches its own entries first (first matching entry wins), then its base
// class's map.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/WinUser.h"

class CCmdTarget;
struct AFX_MSGMAP_ENTRY;

/// Calls one handler. Answers TRUE when the handler took the message, its result in *pResult.
using AFX_PMSG_THUNK = BOOL (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT* pResult);

/// Which messages an entry matches.
enum AfxEntryKind : UINT {
    AfxEntryMessage,         ///< a window message (nMessage)
    AfxEntryCommand,         ///< WM_COMMAND with the code and a control id in nID..nLastID
    AfxEntryNotify,          ///< WM_NOTIFY with the code and a control id in nID..nLastID
    AfxEntryReflectCommand,  ///< a control's own WM_COMMAND notification, reflected by its parent
    AfxEntryReflectNotify,   ///< a control's own WM_NOTIFY, reflected by its parent
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT nKind;
    AFX_PMSG_THUNK pfn;  ///< null ends a table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

/// Filled instead of calling the handler, to ask whether a command has one.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

/// What OnCmdMsg receives for a WM_NOTIFY notification.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
        using ThisClass = theClass;                                                      \
        using TheBaseClass = baseClass;                                                  \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                \
            {0, 0, 0, 0, 0, nullptr}};                                                   \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,          \
                                              &messageEntries[0]};                       \
        (void)sizeof(ThisClass);                                                         \
        return &messageMap;                                                              \
    }

namespace classlib::detail {

template <class F>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> {
    using Class = C;
};

/// The object a handler F runs on.
template <auto F>
auto* Target(CCmdTarget* target) {
    return static_cast<typename MemberTraits<decltype(F)>::Class*>(target);
}

template <auto F>
BOOL ThunkVoid(CCmdTarget* t, UINT, WPARAM, LPARAM, LRESULT*) {
    (Target<F>(t)->*F)();
    return TRUE;
}

/// Range handlers receive the command id.
template <auto F>
BOOL ThunkCommandId(CCmdTarget* t, UINT, WPARAM wParam, LPARAM, LRESULT*) {
    (Target<F>(t)->*F)(static_cast<UINT>(LOWORD(wParam)));
    return TRUE;
}

template <auto F>
BOOL ThunkNotify(CCmdTarget* t, UINT, WPARAM, LPARAM lParam, LRESULT* pResult) {
    (Target<F>(t)->*F)(reinterpret_cast<NMHDR*>(lParam), pResult);
    return TRUE;
}

template <auto F>
BOOL ThunkNotifyRange(CCmdTarget* t, UINT, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    (Target<F>(t)->*F)(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), pResult);
    return TRUE;
}

template <auto F>
BOOL ThunkMessage(CCmdTarget* t, UINT, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    *pResult = (Target<F>(t)->*F)(wParam, lParam);
    return TRUE;
}

} // namespace classlib::detail

/// A handler for command id: void OnCommand().
#define ON_COMMAND(id, memberFxn)                                                          \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxEntryCommand, \
     &::classlib::detail::ThunkVoid<static_cast<void (ThisClass::*)()>(memberFxn)>},

/// A handler for a range of command ids: void OnCommand(UINT id).
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), AfxEntryCommand, \
     &::classlib::detail::ThunkCommandId<static_cast<void (ThisClass::*)(UINT)>(memberFxn)>},

/// A control notification: void OnNotification().
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                   \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id),  \
     AfxEntryCommand, &::classlib::detail::ThunkVoid<static_cast<void (ThisClass::*)()>(memberFxn)>},

/// A control notification from a range of controls: void OnNotification(UINT id).
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                         \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast),  \
     AfxEntryCommand,                                                                                \
     &::classlib::detail::ThunkCommandId<static_cast<void (ThisClass::*)(UINT)>(memberFxn)>},

/// A WM_NOTIFY notification: void OnNotify(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                     \
    {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id),    \
     AfxEntryNotify,                                                                               \
     &::classlib::detail::ThunkNotify<static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(memberFxn)>},

/// A WM_NOTIFY notification from a range of controls: void OnNotify(UINT id, NMHDR*, LRESULT*).
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), \
     AfxEntryNotify,                                                                                \
     &::classlib::detail::ThunkNotifyRange<                                                         \
         static_cast<void (ThisClass::*)(UINT, NMHDR*, LRESULT*)>(memberFxn)>},

/// In a control's map: its own notification, sent to its parent: void OnNotification().
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                   \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, AfxEntryReflectCommand,       \
     &::classlib::detail::ThunkVoid<static_cast<void (ThisClass::*)()>(memberFxn)>},

/// In a control's map: its own WM_NOTIFY, sent to its parent: void OnNotify(NMHDR*, LRESULT*).
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                  \
    {WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0, AfxEntryReflectNotify,        \
     &::classlib::detail::ThunkNotify<static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(memberFxn)>},

/// Any window message, user messages included: LRESULT OnMessage(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                      \
    {static_cast<UINT>(message), 0, 0, 0, AfxEntryMessage,                  \
     &::classlib::detail::ThunkMessage<static_cast<LRESULT (ThisClass::*)(WPARAM, LPARAM)>(memberFxn)>},

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    /// Routes a command (nCode a notification code) or, with pExtra an AFX_NOTIFY and nCode
    /// MAKELONG(code, WM_NOTIFY), a notification to the first matching handler of the maps.
    /// With pHandlerInfo the handler is only looked for, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    /// The first entry of this object's maps that matches; null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nKind, UINT nCode, UINT nID) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
