// KVDocument: face colours (one face painted pure red, green or blue; every face in the part's
// colour), the original imported body shown again before the parallel feature tree, and the
// display and colour managers the document holds.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "document/KVJournalBlock.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelView.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_FACE.h"

#include <algorithm>
#include <string>

// Writes face colours through the host's array of nine material values, the first three being red,
// green and blue. Painting one face and painting all of them both read the part's own values
// first, return 0 when that fails, and fall back on them for a face that yields none. Showing the
// original body again first stores the view's display state in m_nViewDisplayState, then walks the
// feature chain to the first imported or base-body feature and gives it the body obtained from
// m_pPFTreeMgr. The getters at the end hand out pointers held in m_Services.
int KVDocument::ChangeFaceColorLow(IFace*& face, FaceColor_e colour, int redraw) {
    IPartDoc* part = GetPartDoc();
    double partValues[9] = {};
    if (part == nullptr || face == nullptr || FAILED(part->GetMaterialPropertyValues(partValues))) return 0;
    double values[9] = {};
    // A face that answers anything but S_OK starts from all nine part values, so the six after the
    // colour are not written back as zeros.
    if (face->GetMaterialPropertyValues(values) != S_OK) std::copy(partValues, partValues + 9, values);
    switch (colour) {
    case FaceColor_Red:
        values[0] = 1.0, values[1] = 0.0, values[2] = 0.0;
        break;
    case FaceColor_Green:
        values[0] = 0.0, values[1] = 1.0, values[2] = 0.0;
        break;
    case FaceColor_Blue:
        values[0] = 0.0, values[1] = 0.0, values[2] = 1.0;
        break;
    // An unlisted colour paints nothing new: the face is given the values just read, or the part's
    // when it had none.
    default:
        break;
    }
    if (face->SetMaterialPropertyValues(values) != S_OK) return 0;
    if (redraw == 1) WindowRedraw();
    return 1;
}

// Returns 0 as soon as one face refuses its values; the faces before it keep their new colour and
// the redraw is not reached.
int KVDocument::SetAllFacesToPartColor() {
    IPartDoc* part = GetPartDoc();
    double partValues[9] = {};
    if (part == nullptr || FAILED(part->GetMaterialPropertyValues(partValues))) return 0;
    CComPtr<IBody2> body;
    if (part->GetBody(&body) != S_OK || !body) return 0;
    MODENT_LIST faces;
    MOD_BODY(body.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        IFace2* face = MOD_FACE(faces[i]).data();
        if (face == nullptr) continue;
        double values[9] = {};
        if (face->GetMaterialPropertyValues(values) != S_OK) {
            std::copy(partValues, partValues + 9, values);
        } else {
            // Only the colour comes from the part here; a face with values of its own keeps the
            // other six.
            std::copy(partValues, partValues + 3, values);
        }
        if (face->SetMaterialPropertyValues(values) != S_OK) return 0;
    }
    body.Release();
    if (m_pModelDoc) m_pModelDoc->GraphicsRedraw();
    return 1;
}

int KVDocument::DisplayOriginalBody() {
    if (m_bChange_ViewSettings == 0 && m_pModelDoc) {
        CComPtr<IModelView> view;
        if (m_pModelDoc->GetActiveView(&view) == S_OK && view) {
            SHORT state = 0;
            // The display mode that is on; when several answer, the last asked wins.
            const std::pair<LONG, SHORT> modes[] = {{3, 4}, {4, 8}, {5, 16}, {2, 2}};
            for (const auto& [mode, bits] : modes) {
                LONG on = 0;
                if (SUCCEEDED(view->GetDisplayState(mode, &on)) && on != 0) state = bits;
            }
            LONG on = 0;
            if (SUCCEEDED(view->GetDisplayState(1, &on)) && on != 0) state |= 1;
            on = 0;
            if (SUCCEEDED(view->GetDisplayState(6, &on)) && on != 0) state |= 0x20;
            // The bits for modes 1 and 6 add to the one mode chosen above: with modes 4, 1 and 6
            // on, the state is 8 | 1 | 0x20 = 41.
            m_nViewDisplayState = state;
        }
    }
    if (m_pModelDoc) {
        CComPtr<IFeature> feature;
        if (m_pModelDoc->GetFirstFeature(&feature) != S_OK) feature.Release();
        while (feature) {
            CComBSTR type;
            feature->GetTypeName(&type);
            const std::wstring name = type.ToWString();
            if (name == L"Imported" || name == L"BaseBody") {
                // The body is fetched before the rebuild and set after it. When it is null the
                // rebuild still runs, but the feature keeps the body it has.
                MOD_BODY original;
                if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->GetBody(original);
                VARIANT_BOOL updated = VARIANT_FALSE;
                m_pModelDoc->ForceRebuild(0, &updated);
                SHORT replaced = 0;
                if (original.notNULL()) feature->SetBody(original.data(), &replaced);
                break;
            }
            CComPtr<IFeature> next;
            if (feature->GetNextFeature(&next) != S_OK) next.Release();
            feature = next;
        }
    }
    KVJournalBlock::RecordEmpty(L"ForceRebuild");
    return 1;
}

CDisplayManager* KVDocument::GetDisplayManager() const { return m_Services.m_pDisplayManager; }

KVFaceColorMgr* KVDocument::GetFaceColorManager() const { return m_Services.m_pFaceColorMgr; }

KVPartColorMgr* KVDocument::GetPartColorManager() const { return m_Services.m_pPartColorMgr; }

CFeatHighLighter* KVDocument::GetFeatureHighLighter() const { return m_Services.m_pFeatureHighLighter; }
