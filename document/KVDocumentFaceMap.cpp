// KVDocument: the face map after creation: each solid body of the rebuilt part compared face by
// face with the imported bodies through the engine's body comparison, and the pairs of matching
// faces handed to the host so that references carry over from the imported faces to the
// rebuilt ones.
#include "document/KVDocument.h"

#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/engine/BodyComparison.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MILDefs.h"

#include <vector>

namespace {

/// The default body-comparison options: two faces match within these tolerances.
constexpr double kAngleTolerance = 1e-6;

/// The part's solid bodies, each queried for the body interface; false when the part gives
/// no list or an empty one.
bool BodiesOf(IPartDoc* part, std::vector<CComPtr<IBody2>>& bodies) {
    bodies.clear();
    CComVariant list;
    if (part == nullptr || FAILED(part->GetBodies(&list)) || list.vt != (VT_ARRAY | VT_DISPATCH) || list.parray == nullptr)
        return false;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        CComPtr<IDispatch> element;
        if (FAILED(SafeArrayGetElement(list.parray, &i, &element))) continue;
        CComQIPtr<IBody2> body(element.p);
        if (body) bodies.push_back(body);
    }
    return !bodies.empty();
}

CComVariant FaceArray(const std::vector<CComPtr<IFace>>& faces) {
    CComVariant array;
    array.vt = VT_ARRAY | VT_DISPATCH;
    array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(faces.size()));
    for (LONG i = 0; i < static_cast<LONG>(faces.size()); ++i)
        SafeArrayPutElement(array.parray, &i, static_cast<IDispatch*>(faces[static_cast<std::size_t>(i)].p));
    return array;
}

}  // namespace

int KVDocument::SetFaceMap() {
    if (!m_pPartDoc) return 1;
    std::vector<CComPtr<IBody2>> working;
    if (!BodiesOf(m_pPartDoc, working)) return 0;
    std::vector<CComPtr<IBody2>> original;
    const bool fromOriginalPart = m_bCreateFreshPartDocument == 1 || working.size() == 1;
    if (fromOriginalPart) {
        if (!BodiesOf(m_pOriginalPartDoc, original)) return 0;
    } else {
        if (m_ppBodies == nullptr) return 0;
        for (int i = 0; i < m_nBodyCount; ++i) original.emplace_back(m_ppBodies[i]);
    }
    std::vector<CComPtr<IFace>> firstFaces;
    std::vector<CComPtr<IFace>> matchingFaces;
    for (const CComPtr<IBody2>& body : working) {
        for (const CComPtr<IBody2>& other : original) {
            IBody* first = other;
            if (m_bPropertyPageMode == 1) {
                first = m_FirstBody.data();
            } else if (!(m_bCreateFreshPartDocument == 1 || working.size() != 1)) {
                first = m_OriginalBody.data();
            }
            SetBodyDiffControls(FR_KERN_RESABS, kAngleTolerance, 1, 1, 1, 0, 0, -1);
            BodyDiffResult result;
            if (CompareBodies(first, body, result) == 1) {
                // The same faces first, then those on the same surface whose extent changed.
                for (int i = 0; i < result.sameCount; ++i) firstFaces.emplace_back(result.sameFirst[i]);
                for (int i = 0; i < result.changedCount; ++i) firstFaces.emplace_back(result.changedFirst[i]);
                for (int i = 0; i < result.sameCount; ++i) matchingFaces.emplace_back(result.sameSecond[i]);
                for (int i = 0; i < result.changedCount; ++i) matchingFaces.emplace_back(result.changedSecond[i]);
            }
            afr_free_body_diff(result);
        }
    }
    if (!firstFaces.empty()) {
        VARIANT_BOOL applied = VARIANT_FALSE;
        m_pPartDoc->SetFaceMap(static_cast<LONG>(firstFaces.size()), FaceArray(firstFaces), FaceArray(matchingFaces),
                               m_pOriginalPartDoc, &applied);
    }
    return 1;
}
