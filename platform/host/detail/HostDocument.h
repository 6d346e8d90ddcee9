// The host's document object: the COM face of a PartModel, with its model view.
#pragma once

#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/ModelView.h"
#include "platform/host/detail/PartModel.h"

namespace hoststandin::detail {

class HostDocument final : public HostEventObject<IModelDoc2, IPartDoc> {
public:
    HostDocument(std::shared_ptr<HostState> state, std::shared_ptr<PartModel> part);

    /// The document behind an interface the host handed out; null for any other object.
    static HostDocument* From(IUnknown* object);

    const std::shared_ptr<PartModel>& Part() const { return m_part; }
    HostModelView& View() const { return *m_view; }
    /// Fires "about to close" to the document's sinks, then retires the document.
    void Close();

    /// Only a part answers IPartDoc.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IModelDoc
    HRESULT GetTitle(BSTR* title) override;
    HRESULT SetTitle(BSTR title, VARIANT_BOOL* renamed) override;
    HRESULT GetPathName(BSTR* path) override;
    HRESULT GetType(LONG* type) override;
    HRESULT IsViewOnly(SHORT* viewOnly) override;
    HRESULT GetFirstFeature(IFeature** feature) override;
    HRESULT GetFeatureCount(LONG* count) override;
    HRESULT GetFeatureByPosition(LONG position, IFeature** feature) override;
    HRESULT GetFeatureByName(BSTR name, IFeature** feature) override;
    HRESULT GetActiveSketch(ISketch** sketch) override;
    HRESULT GetSelectionManager(ISelectionMgr** selection) override;
    HRESULT ClearSelection(LONG mode) override;
    HRESULT SelectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, LONG mark,
                       VARIANT_BOOL* selected) override;
    HRESULT MultiSelect(VARIANT objects, VARIANT_BOOL append, LONG* count) override;
    HRESULT DeleteSelection(LONG options, VARIANT_BOOL* deleted) override;
    HRESULT ForceRebuild(LONG option, VARIANT_BOOL* succeeded) override;
    HRESULT GraphicsRedraw() override;
    HRESULT ViewZoomToFit() override;
    HRESULT GetActiveView(IModelView** view) override;
    HRESULT ViewWireframe() override;
    HRESULT ViewHiddenLinesGreyed() override;
    HRESULT ViewHiddenLinesRemoved() override;
    HRESULT ViewShaded() override;
    HRESULT GetToggle(LONG preference, SHORT* value) override;
    HRESULT SetToggle(LONG preference, SHORT value, VARIANT_BOOL* succeeded) override;
    HRESULT SaveAs(BSTR path, VARIANT_BOOL* saved) override;

    // IPartDoc
    HRESULT GetBody(IBody2** body) override;
    HRESULT GetBodyCount(LONG* count) override;
    HRESULT GetBodies(VARIANT* bodies) override;
    HRESULT CreateFeatureFromBody(IBody2* body, IFeature** feature) override;
    HRESULT CreateReferencePlane(double x, double y, double z, double normalX, double normalY, double normalZ,
                                 IFeature** plane) override;

    /// Selects the entity of the kind ("FACE", "EDGE", "VERTEX") picked at point.
    bool PickAt(const std::wstring& type, const kernel::Point& point, bool append, LONG mark);

private:
    HRESULT Live() const { return m_part->closed ? E_FAIL : S_OK; }

    std::shared_ptr<PartModel> m_part;
    CComPtr<HostModelView> m_view;
};

}  // namespace hoststandin::detail
