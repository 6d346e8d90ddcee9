// CCmdTarget: the base of every object that receives commands, with the message-map
// tables that route a command or a window message to a member handler. Each class that
// declares a map searches its own entries first (first matching entry wins), then its base
// class's map.
//
// Its COM side: an external reference count that decides the object's lifetime, interface
// maps of nested interface implementations (with a hook consulted before them), dispatch
// maps that make the object an IDispatch calling member functions by dispatch id, and
// event-sink maps that bind the dispatch ids of a source's events to member handlers. The
// module state switch around interface methods is a scope that changes nothing here: the
// process has one module state.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/WinUser.h"
#include "platform/classlib/detail/DispatchThunks.h"
#include "platform/com/ComInterfaces.h"

#include <cstddef>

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

// ---- module state ------------------------------------------------------------------------

/// The class library's state of one module; this process has one.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
};

/// The module state current now.
AFX_MODULE_STATE* AfxGetModuleState();
/// The state of the calling module (the one state of the process).
AFX_MODULE_STATE* AfxGetStaticModuleState();

/// Makes a module state current for a scope and restores the previous one when it ends.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevious;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p);

// offsetof on the classes of the library (which have virtual functions) is what the
// interface parts rely on; the compiler's warning about it is silenced around the macros.
#define AFX_PUSH_OFFSETOF_PERMISSION \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define AFX_POP_OFFSETOF_PERMISSION _Pragma("GCC diagnostic pop")

// ---- interface maps ----------------------------------------------------------------------

/// One interface the object implements: its id and the offset of the nested object that
/// implements it. An entry with the offset AFX_INTERFACEMAP_END ends a table.
struct AFX_INTERFACEMAP_ENTRY {
    IID iid;
    std::size_t nOffset;
};
inline constexpr std::size_t AFX_INTERFACEMAP_END = static_cast<std::size_t>(-1);

struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP()                            \
protected:                                                 \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();  \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                \
    AFX_PUSH_OFFSETOF_PERMISSION                                                              \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() {                                 \
        using TheBaseInterfaceClass = theBase;                                                \
        static const AFX_INTERFACEMAP_ENTRY interfaceEntries[] = {

#define INTERFACE_PART(theClass, iid, localClass) {(iid), offsetof(theClass, m_x##localClass)},

#define END_INTERFACE_MAP()                                                                   \
            {IID_NULL, AFX_INTERFACEMAP_END}};                                                \
        static const AFX_INTERFACEMAP interfaceMap = {&TheBaseInterfaceClass::GetThisInterfaceMap, \
                                                      &interfaceEntries[0]};                  \
        return &interfaceMap;                                                                 \
    }                                                                                         \
    AFX_POP_OFFSETOF_PERMISSION

/// A nested implementation of one interface, declared inside the class that owns it. Its
/// three IUnknown methods are written with METHOD_PROLOGUE and forward to the owner.
#define BEGIN_INTERFACE_PART(localClass, baseClass)                 \
    class X##localClass : public baseClass {                        \
    public:                                                         \
        HRESULT QueryInterface(REFIID iid, void** ppvObj) override; \
        ULONG AddRef() override;                                    \
        ULONG Release() override;

#define END_INTERFACE_PART(localClass) \
    } m_x##localClass;                 \
    friend class X##localClass;

/// In a method of a nested interface part: pThis, the owner, and the owner's module state
/// current for the rest of the method.
#define METHOD_PROLOGUE(theClass, localClass)                                                             \
    AFX_PUSH_OFFSETOF_PERMISSION                                                                          \
    theClass* pThis =                                                                                     \
        reinterpret_cast<theClass*>(reinterpret_cast<char*>(this) - offsetof(theClass, m_x##localClass)); \
    AFX_POP_OFFSETOF_PERMISSION                                                                           \
    AFX_MANAGE_STATE(pThis->m_pModuleState)                                                               \
    (void)pThis;

// ---- dispatch maps -----------------------------------------------------------------------

using AFX_DISPATCH_THUNK = HRESULT (*)(CCmdTarget* target, DISPPARAMS* params, VARIANT* result, UINT* argumentError);

/// One automation member: its name, dispatch id and handler. A null name ends a table.
struct AFX_DISPMAP_ENTRY {
    const wchar_t* lpszName;
    DISPID lDispID;
    AFX_DISPATCH_THUNK pfn;
};

struct AFX_DISPMAP {
    const AFX_DISPMAP* (*pfnGetBaseMap)();
    const AFX_DISPMAP_ENTRY* lpEntries;
};

#define DECLARE_DISPATCH_MAP()                          \
protected:                                              \
    static const AFX_DISPMAP* GetThisDispatchMap();     \
    const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                           \
    const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); }  \
    const AFX_DISPMAP* theClass::GetThisDispatchMap() {                                   \
        using ThisClass = theClass;                                                       \
        using TheBaseDispatchClass = baseClass;                                           \
        static const AFX_DISPMAP_ENTRY dispatchEntries[] = {

/// An automation method: the handler's parameters and result are read from and written to
/// the call's VARIANTs by their C++ types (integers, reals, BSTR, LPCTSTR, IDispatch*,
/// IUnknown*, VARIANT* or const VARIANT&; void for no result).
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember) \
    {L##szExternalName, static_cast<DISPID>(dispid), &::classlib::detail::ThunkDispatch<&ThisClass::pfnMember>},

#define END_DISPATCH_MAP()                                                                          \
            {nullptr, 0, nullptr}};                                                                 \
        static const AFX_DISPMAP dispatchMap = {&TheBaseDispatchClass::GetThisDispatchMap,          \
                                                &dispatchEntries[0]};                               \
        (void)sizeof(ThisClass);                                                                    \
        return &dispatchMap;                                                                        \
    }

// ---- event-sink maps ---------------------------------------------------------------------

/// One event as a source fired it, handed to the sink's event-sink map.
struct AFX_EVENT {
    enum { event, propRequest, propChanged, propDSCNotify };

    AFX_EVENT(int eventKind, DISPID dispid, DISPPARAMS* pDispParams = nullptr, EXCEPINFO* pExcepInfo = nullptr,
              UINT* puArgError = nullptr);

    int m_eventKind;
    DISPID m_dispid;
    DISPPARAMS* m_pDispParams;
    EXCEPINFO* m_pExcepInfo;
    UINT* m_puArgError;
    BOOL m_bPropChanged = FALSE;
    /// The status the call reports to the source: 0 unless the arguments did not fit the handler.
    HRESULT m_hResult = S_OK;
};

using AFX_EVENT_THUNK = HRESULT (*)(CCmdTarget* target, DISPPARAMS* params, BOOL* answer, UINT* argumentError);

/// Binds one dispatch id of events from one control id (AFX_ANY_CONTROL_ID: from any) to a
/// handler. A null handler ends a table.
struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlID;
    DISPID dispid;
    AFX_EVENT_THUNK pfn;
};
inline constexpr UINT AFX_ANY_CONTROL_ID = static_cast<UINT>(-1);

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

#define DECLARE_EVENTSINK_MAP()                              \
protected:                                                   \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();    \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() {                                   \
        using ThisClass = theClass;                                                             \
        using TheBaseSinkClass = baseClass;                                                     \
        static const AFX_EVENTSINKMAP_ENTRY eventSinkEntries[] = {

/// An event handler: BOOL OnEvent(parameters...), its parameters read from the event's
/// arguments by their C++ types as for DISP_FUNCTION_ID; a void handler answers TRUE.
#define ON_EVENT(theClass, id, dispid, pfnHandler)                       \
    {static_cast<UINT>(id), static_cast<DISPID>(dispid),                 \
     &::classlib::detail::ThunkEvent<&ThisClass::pfnHandler>},

#define END_EVENTSINK_MAP()                                                                      \
            {0, 0, nullptr}};                                                                    \
        static const AFX_EVENTSINKMAP eventSinkMap = {&TheBaseSinkClass::GetThisEventSinkMap,    \
                                                      &eventSinkEntries[0]};                     \
        (void)sizeof(ThisClass);                                                                 \
        return &eventSinkMap;                                                                    \
    }

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();

    /// Routes a command (nCode a notification code) or, with pExtra an AFX_NOTIFY and nCode
    /// MAKELONG(code, WM_NOTIFY), a notification to the first matching handler of the maps.
    /// With pHandlerInfo the handler is only looked for, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    /// The first entry of this object's maps that matches; null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nKind, UINT nCode, UINT nID) const;

    // ---- COM -------------------------------------------------------------------------------
    ~CCmdTarget() override;

    /// The external reference count decides the object's life: it starts at 1 (the creator's
    /// reference), and the release that brings it to 0 calls OnFinalRelease.
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    /// The interface iid of the object with one reference in *ppvObj, or E_NOINTERFACE and null.
    HRESULT ExternalQueryInterface(REFIID iid, void** ppvObj);
    DWORD InternalAddRef();
    DWORD InternalRelease();
    HRESULT InternalQueryInterface(REFIID iid, void** ppvObj);

    /// The interface iid without a reference: the hook's answer first, then the interface maps
    /// (IUnknown: the automation IDispatch or else the first interface part); null when none.
    IUnknown* GetInterface(REFIID iid);
    /// The object's identity: its IUnknown, without a reference.
    IUnknown* GetControllingUnknown();

    /// Makes the object answer IDispatch through its dispatch map.
    void EnableAutomation();
    /// The automation IDispatch (null before EnableAutomation), with a reference when bAddRef.
    IDispatch* GetIDispatch(BOOL bAddRef);

    /// Dispatches one event through the event-sink maps to the first entry for its dispatch id
    /// and the control id. The handler's answer, FALSE when no entry matches. With
    /// pHandlerInfo the entry is only looked for (TRUE when found).
    virtual BOOL OnEvent(UINT idCtrl, AFX_EVENT* pEvent, AFX_CMDHANDLERINFO* pHandlerInfo);

    /// The first event-sink entry for the control id and dispatch id; null when none.
    const AFX_EVENTSINKMAP_ENTRY* FindEventSinkEntry(UINT idCtrl, DISPID dispid) const;
    /// The first dispatch entry of that id, or of that name (compared without regard to case).
    const AFX_DISPMAP_ENTRY* FindDispatchEntry(DISPID dispid) const;
    const AFX_DISPMAP_ENTRY* FindDispatchEntry(const wchar_t* name) const;

    long m_dwRef = 1;
    AFX_MODULE_STATE* m_pModuleState;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    /// Deletes the object; called when the last external reference goes.
    virtual void OnFinalRelease();
    /// Consulted before the interface maps: an interface of the object's own choosing for
    /// iid, without a reference, or null to go on with the maps.
    virtual IUnknown* GetInterfaceHook(REFIID iid);

    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
    static const AFX_DISPMAP* GetThisDispatchMap();
    virtual const AFX_DISPMAP* GetDispatchMap() const;
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;

    /// The automation IDispatch: members by name and id from the dispatch maps.
    class XDispatch : public IDispatch {
    public:
        HRESULT QueryInterface(REFIID iid, void** ppvObj) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetTypeInfoCount(UINT* count) override;
        HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
        HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
        HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError) override;

    private:
        CCmdTarget* Owner();
    } m_xDispatch;
    friend class XDispatch;
    BOOL m_bAutomationEnabled = FALSE;
};
