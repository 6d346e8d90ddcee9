// CPropertyPageDialog: the page's selection boxes read from, and put into, the host's selection
// of the active document by their marks.
#include "ui/CPropertyPageDialog.h"

#include "core/KVAPP.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"

namespace {

enum class Kind { Face, Edge };

int ReadBox(LONG mark, Kind kind, MODENT_LIST& out) {
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    CComPtr<ISelectionMgr> selection;
    if (!active || active->GetSelectionManager(&selection) != S_OK || !selection) return 0;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    int read = 0;
    for (LONG i = 1; i <= count; ++i) {
        LONG objectMark = 0;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObjectMark(i, &objectMark) != S_OK || objectMark != mark) continue;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) continue;
        const bool fits = kind == Kind::Face ? static_cast<bool>(CComQIPtr<IFace2>(object.p))
                                             : static_cast<bool>(CComQIPtr<IEdge>(object.p));
        if (!fits) continue;
        out.push(object.p);
        ++read;
    }
    return read;
}

int SelectBox(LONG mark, const MODENT_LIST& entities) {
    for (int i = 0; i < entities.num_ents(); ++i) {
        CComQIPtr<IEntity> entity(entities[i]);
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_TRUE, mark, &selected);
    }
    return entities.num_ents();
}

}  // namespace

int CPropertyPageDialog::GetSelectedFaces(MODENT_LIST& faces) const { return ReadBox(kFirstBoxMark, Kind::Face, faces); }
int CPropertyPageDialog::GetSelectedEdges(MODENT_LIST& edges) const { return ReadBox(kFirstBoxMark, Kind::Edge, edges); }
int CPropertyPageDialog::GetSecondSelectionFaces(MODENT_LIST& faces) const {
    return ReadBox(kSecondBoxMark, Kind::Face, faces);
}
int CPropertyPageDialog::GetThirdSelectionFaces(MODENT_LIST& faces) const {
    return ReadBox(kThirdBoxMark, Kind::Face, faces);
}
int CPropertyPageDialog::GetFourthSelectionFaces(MODENT_LIST& faces) const {
    return ReadBox(kFourthBoxMark, Kind::Face, faces);
}

int CPropertyPageDialog::SelectFirstBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kFirstBoxMark, faces); }
int CPropertyPageDialog::SelectFirstBoxEdges(const MODENT_LIST& edges) const { return SelectBox(kFirstBoxMark, edges); }
int CPropertyPageDialog::SelectSecondBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kSecondBoxMark, faces); }
int CPropertyPageDialog::SelectThirdBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kThirdBoxMark, faces); }
int CPropertyPageDialog::SelectFourthBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kFourthBoxMark, faces); }
