// CZqApiUndoHandler: the host undo step of a resized (edited) feature. It holds the body saved
// before the edit re-created its features; when the user undoes the step, a fresh copy of that
// body goes back into the host feature, so that a later undo can use the saved body again.
// RegisterResizeUndoHandler registers the handler with the document's undo registrar under
// "KV Resize Feature".
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CCmdTarget.h"
#include "platform/host/IZqUndoAPIHandler.h"

struct IBody2;
struct IFeature;
struct IModelDoc;
struct IModelDocExtension;

class KORVAXFUNC_API CZqApiUndoHandler : public CCmdTarget {
public:
    /// Takes a reference to each of the three that is present.
    CZqApiUndoHandler(IModelDoc* document, IBody2* body, IFeature* feature);
    ~CZqApiUndoHandler() override;
    CZqApiUndoHandler(const CZqApiUndoHandler&) = delete;
    CZqApiUndoHandler& operator=(const CZqApiUndoHandler&) = delete;

    /// With a feature and a body, gives the feature a copy of the body: through the body-only
    /// call when the feature has a sub-feature named exactly "ProcessBends", otherwise through
    /// the call that takes the flag as well. E_FAIL in every case, as the host expects.
    HRESULT OnUndo();
    /// Lets go of the feature and the body. E_FAIL.
    HRESULT ReleaseHandler();

    IFeature* GetFeature() const { return m_pFeature; }
    IBody2* GetBody() const { return m_pBody; }

protected:
    BEGIN_INTERFACE_PART(Undo, IZqUndoAPIHandler)
        HRESULT OnUndo() override;
        HRESULT ReleaseHandler() override;
    END_INTERFACE_PART(Undo)

    DECLARE_INTERFACE_MAP()

private:
    IFeature* m_pFeature = nullptr;
    IBody2* m_pBody = nullptr;
    IModelDoc* m_pDocument = nullptr;
};

/// Registers the handler's dispatch interface with the registrar under "KV Resize Feature".
/// 1 when the registrar took it, 0 otherwise.
KORVAXFUNC_API int RegisterResizeUndoHandler(CZqApiUndoHandler* handler, IModelDocExtension* registrar);
