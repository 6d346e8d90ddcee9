// CZqApiUndoHandler: the saved body handed back on the host's undo, and its registration.
#include "ui/CZqApiUndoHandler.h"

#include "core/CResourceSwitch.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/modeler/MOD_BODY.h"

#include <string>

// Gives the host an undo object that puts a saved body back into a feature. The constructor takes
// its references, RegisterResizeUndoHandler hands the object's IDispatch to the registrar, and the
// host's calls arrive at the nested XUndo part, which forwards them to the outer object. OnUndo
// works only while both the feature and the body are held; after ReleaseHandler it changes nothing
// and still answers E_FAIL.
BEGIN_INTERFACE_MAP(CZqApiUndoHandler, CCmdTarget)
    INTERFACE_PART(CZqApiUndoHandler, korvath::com::uuidof<IZqUndoAPIHandler>(), Undo)
END_INTERFACE_MAP()

CZqApiUndoHandler::CZqApiUndoHandler(IModelDoc* document, IBody2* body, IFeature* feature)
    : m_pFeature(feature), m_pBody(body), m_pDocument(document) {
    EnableAutomation();
    // The members are raw pointers, so each AddRef here is paired with a Release by hand: feature
    // and body in ReleaseHandler, the document in the destructor.
    if (m_pFeature != nullptr) m_pFeature->AddRef();
    if (m_pBody != nullptr) m_pBody->AddRef();
    if (m_pDocument != nullptr) m_pDocument->AddRef();
}

CZqApiUndoHandler::~CZqApiUndoHandler() {
    // The host may have called ReleaseHandler already; that method nulls what it releases, so
    // running it again here gives back no reference twice.
    ReleaseHandler();
    if (m_pDocument != nullptr) m_pDocument->Release();
    m_pDocument = nullptr;
}

namespace {

/// The feature has a sub-feature named exactly "ProcessBends".
bool HasProcessBends(IFeature* feature) {
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    while (sub) {
        CComBSTR name;
        sub->GetName(&name);
        if (name.ToWString() == L"ProcessBends") return true;
        // A fresh, empty pointer for each step, because the out parameter overwrites it without
        // releasing; the assignment to sub then drops the previous sub-feature. The loop ends when
        // no next one is delivered.
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return false;
}

}  // namespace

HRESULT CZqApiUndoHandler::OnUndo() {
    CWaitCursor wait;
    if (m_pFeature != nullptr && m_pBody != nullptr) {
        const MOD_BODY saved(static_cast<IUnknown*>(m_pBody));
        MOD_BODY copy = saved.copy();
        SHORT result = 0;
        if (HasProcessBends(m_pFeature))
            m_pFeature->SetBody(copy.data(), &result);
        else
            m_pFeature->SetBody2(copy.data(), VARIANT_TRUE, &result);
    }
    return E_FAIL;
}

HRESULT CZqApiUndoHandler::ReleaseHandler() {
    if (m_pFeature != nullptr) m_pFeature->Release();
    m_pFeature = nullptr;
    if (m_pBody != nullptr) m_pBody->Release();
    m_pBody = nullptr;
    return E_FAIL;
}

// Gives an XUndo method pThis, the handler that contains the part, worked out from the part's own
// address. Reference counting and interface queries thus go to the outer object, which alone has a
// lifetime.
#define KV_UNDO_OF_INTERFACE() METHOD_PROLOGUE(CZqApiUndoHandler, Undo)

HRESULT CZqApiUndoHandler::XUndo::QueryInterface(REFIID iid, void** ppvObj) {
    KV_UNDO_OF_INTERFACE()
    return pThis->ExternalQueryInterface(iid, ppvObj);
}
ULONG CZqApiUndoHandler::XUndo::AddRef() {
    KV_UNDO_OF_INTERFACE()
    return pThis->ExternalAddRef();
}
ULONG CZqApiUndoHandler::XUndo::Release() {
    KV_UNDO_OF_INTERFACE()
    return pThis->ExternalRelease();
}
HRESULT CZqApiUndoHandler::XUndo::OnUndo() {
    KV_UNDO_OF_INTERFACE()
    return pThis->OnUndo();
}
HRESULT CZqApiUndoHandler::XUndo::ReleaseHandler() {
    KV_UNDO_OF_INTERFACE()
    return pThis->ReleaseHandler();
}

int RegisterResizeUndoHandler(CZqApiUndoHandler* handler, IModelDocExtension* registrar) {
    if (handler == nullptr || registrar == nullptr) return 0;
    CResourceSwitch resources;
    CComPtr<IDispatch> dispatch;
    // GetIDispatch(TRUE) returns a reference already counted for the caller; Attach takes it over
    // without counting again, so the smart pointer's release balances it.
    dispatch.Attach(handler->GetIDispatch(TRUE));
    if (!dispatch) return 0;
    VARIANT_BOOL registered = VARIANT_FALSE;
    registrar->RegisterUndoHandler(dispatch, CComBSTR(L"KV Resize Feature"), &registered);
    return registered != VARIANT_FALSE ? 1 : 0;
}
