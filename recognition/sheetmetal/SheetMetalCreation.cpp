// The shared steps of the edge-flange and hem creations in the host.
#include "recognition/sheetmetal/SheetMetalCreation.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IZanthec.h"

namespace sheetmetaldetail {

bool OpenCreation(KVDocument*& document, CComPtr<IModelDoc>& hostDocument) {
    document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->GetPartDoc() == nullptr) return false;
    IZanthec* host = g_pKVApp->GetZanthec();
    if (host == nullptr || FAILED(host->GetActiveDocument(&hostDocument)) || !hostDocument) return false;
    return true;
}

bool ConvertWhenNeeded(KVDocument& document, IModelDoc* hostDocument, short edgeFlangeFlag,
                       const std::function<bool()>& pickFixedFace) {
    // Edge flanges convert under the hem's condition too: asking also for a part without any
    // feature would never convert a rebuilt part (it has its base feature), and every edge
    // flange of a part whose first flange is one would be refused.
    LONG count = -1;
    const bool counted = SUCCEEDED(hostDocument->GetFeatureCount(&count));
    if (document.m_bSheetMetalConverted != 0 || !counted) return true;
    if (!pickFixedFace()) return false;
    SHORT converted = 0;
    (void)document.GetPartDoc()->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, edgeFlangeFlag, 0.05, 1,
                                                             &converted);
    document.m_bSheetMetalConverted = 1;
    return true;
}

CComPtr<IEdge> SelectBaseEdge(KVDocument& document, FRPosition point) {
    if (document.PickEdgeUsingEntity(point, 0) == 0) document.ChamFilPickEdge(point, 1, nullptr);
    IModelDoc* model = document.GetModelDoc();
    CComPtr<ISelectionMgr> selection;
    LONG selected = 0;
    if (model == nullptr || FAILED(model->GetSelectionManager(&selection)) || !selection ||
        FAILED(selection->GetSelectedObjectCount(&selected)) || selected != 1)
        return nullptr;
    CComPtr<IDispatch> object;
    if (FAILED(selection->GetSelectedObject(1, &object)) || !object) return nullptr;
    CComQIPtr<IEdge> edge(object.p);
    return CComPtr<IEdge>(edge.p);
}

}  // namespace sheetmetaldetail
