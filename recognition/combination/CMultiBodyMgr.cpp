// The multibody manager: the solid bodies of the document's part, the document checks before
// recognition, the body checks and the choice of the body to recognise.
#include "recognition/combination/CMultiBodyMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "document/UnsupportedFeatureEntry.h"
#include "environment/Outcome.h"
#include "geometry/FRBox.h"
#include "modeler/HostObjectArrays.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CStringList.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/ISheetMetalFeatureData.h"
#include "platform/host/ISketch.h"
#include "platform/host/IThickenFeatureData.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IExtrudeFeatureData.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "platform/host/ICircularPatternFeatureData.h"
#include "platform/host/ISketchPatternFeatureData.h"
#include "platform/host/IMirrorPatternFeatureData.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCaption = 26000;

// Takes over the string: the text is copied before SysFreeString, and the caller must neither use
// nor free it afterwards.
std::wstring TakeString(BSTR text) {
    std::wstring result = korvath::com::BstrToWString(text);
    SysFreeString(text);
    return result;
}

// A null feature or a failed call gives an empty string, which equals none of the type names used
// here. Such a feature therefore slips past the checks that look for one kind, but
// CheckSupportedFeatures lists it as unsupported.
std::wstring TypeNameOf(IFeature* feature) {
    BSTR text = nullptr;
    if (feature == nullptr || FAILED(feature->GetTypeName(&text))) return {};
    return TakeString(text);
}

std::wstring NameOf(IFeature* feature) {
    BSTR text = nullptr;
    if (feature == nullptr || FAILED(feature->GetName(&text))) return {};
    return TakeString(text);
}

bool IsImportedKind(const std::wstring& typeName) { return typeName == L"Imported" || typeName == L"BaseBody"; }

/// The host's body-start flag: the feature made a solid body of its own (a flag that cannot be
/// read counts as clear).
bool StartsBody(IFeature* feature) {
    SHORT start = 0;
    if (feature == nullptr || FAILED(feature->IsBodyStart(&start))) return false;
    return start == 1;
}

/// Walks the features after the origin feature until test answers true; true when it did.
bool AnyFeatureAfterOrigin(IModelDoc* document, const std::function<bool(IFeature*)>& test,
                           const std::function<void(IFeature*)>& beforeOrigin = {}) {
    // Without a document the answer is false, the same as when nothing was found. The checks built
    // on this walk then report that the unwanted feature is absent.
    if (document == nullptr) return false;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    // The origin feature itself still goes to beforeOrigin, and the features after it go to test.
    // In a history without an origin feature, test is not called at all.
    bool pastOrigin = false;
    while (feature) {
        if (pastOrigin) {
            if (test(feature)) return true;
        } else {
            if (beforeOrigin) beforeOrigin(feature);
            pastOrigin = TypeNameOf(feature) == L"OriginProfileFeature";
        }
        // The current feature stays referenced until its successor has been fetched, and the
        // successor gets a fresh, empty pointer on each turn. Callers that want to see the whole
        // history return false from test.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return false;
}

/// The elements of a variant array of host objects.
std::vector<CComPtr<IDispatch>> ObjectsOf(const VARIANT& array) { return HostObjectsOf<IDispatch>(array); }

// Matched by exact spelling and case. A type that is missing here must pass one of the closer
// looks in CheckSupportedFeatures or it is refused; Thicken, for one, is judged there, while
// ThickenCut is accepted outright.
const wchar_t* const kAlwaysSupported[] = {
    L"Imported", L"BaseBody", L"Boss",        L"Sweep",           L"SweepCut", L"Extrusion", L"Cut",
    L"Revolution", L"RevCut", L"Chamfer",     L"Fillet",          L"VarFillet", L"Shell",    L"Rib",
    L"Draft",    L"ThickenCut", L"SketchHole", L"Blend",          L"ProfileFeature", L"3DProfileFeature",
    L"RefPlane", L"RefAxis",  L"OffsetRefSurface", L"DelFace",    L"MoveFace",
};

} // namespace

CMultiBodyMgr::CMultiBodyMgr(KVDocument* document) : m_pDocument(document) {
    // The list of bodies is fetched once, here. The overlap, validity and body count checks all
    // work from this copy and do not ask the host again.
    DoMultipleBodiesExist(m_nNumSolidBodies, m_ppSolidBodies);
}

CMultiBodyMgr::~CMultiBodyMgr() {
    if (m_ppSolidBodies != nullptr) {
        for (int i = 0; i < m_nNumSolidBodies; ++i) {
            // Each slot that is not null owns the reference its QueryInterface gave, so it is
            // released before the array goes.
            if (m_ppSolidBodies[i] != nullptr) m_ppSolidBodies[i]->Release();
            m_ppSolidBodies[i] = nullptr;
        }
        delete[] m_ppSolidBodies;
        m_ppSolidBodies = nullptr;
    }
}

int CMultiBodyMgr::GetNumSolidBodies() const { return m_nNumSolidBodies; }

void CMultiBodyMgr::ShowRefusal(unsigned messageId, int severity) const {
    // During an API call no message is shown. The check that called this still answers 0, so the
    // refusal itself does not depend on the display.
    if (KVDocument::m_IsApiCall == 1) return;
    CResourceSwitch productResources;
    Outcome(0, static_cast<SeverityIndex>(severity)).Display(messageId, kCaption);
}

int CMultiBodyMgr::DoMultipleBodiesExist(int& count, IBody2**& bodies) {
    // Both outputs are overwritten without releasing what they held, so the caller passes
    // variables that own nothing yet.
    count = 0;
    bodies = nullptr;
    IModelDoc* modelDoc = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    CComQIPtr<IPartDoc> part(modelDoc);
    if (!part) return 0;
    CComVariant answer;
    if (FAILED(part->GetBodies(&answer))) return 0;
    const auto objects = ObjectsOf(answer);
    // A part with a single body is answered like one with none: 0, with a count of 0 and no array.
    // As a result m_nNumSolidBodies is either 0 or at least 2.
    if (objects.size() < 2) return 0;
    count = static_cast<int>(objects.size());
    bodies = new IBody2*[objects.size()];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // An object that does not give IBody2 keeps its null slot but is still counted. Loops over
        // the array have to test each slot.
        bodies[i] = nullptr;
        if (objects[i]) objects[i]->QueryInterface(korvath::com::uuidof<IBody2>(), reinterpret_cast<void**>(&bodies[i]));
    }
    return 1;
}

// ---- document checks ---------------------------------------------------------------------------------

int CMultiBodyMgr::ValidateMultiBodies() {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    m_bErrorFeatures = CheckErrorFeatures(document);
    // The comma expression shows the message and then returns 0, so the refusal and its answer
    // stay in one statement.
    if (m_bErrorFeatures == 1) return ShowRefusal(32954, 0), 0;
    m_bSheetMetalFeatures = CheckSheetMetalFeatures(document);
    if (m_bSheetMetalFeatures == 1) return ShowRefusal(32956, 0), 0;
    m_bSuppressedFeatures = CheckSuppressedFeatures(document);
    if (m_bSuppressedFeatures == 1) return ShowRefusal(32957, 0), 0;
    m_bRolledBackFeatures = CheckRolledBackFeatures(document);
    if (m_bRolledBackFeatures == 1) {
        // The same finding has two messages, one for when a feature is being edited and one for
        // all other cases.
        const bool editing = CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
        ShowRefusal(editing ? 33327 : 32958, 0);
        return 0;
    }
    if (CheckFrozenFeatures(document) == 1) return ShowRefusal(33349, 0), 0;
    m_bBaseAndImportedBodies = CheckBaseAndImportedBodies(document);
    // From here on the flags are positive: 0 is the refusal, where the checks above refuse on 1.
    if (m_bBaseAndImportedBodies == 0) return ShowRefusal(32960, 0), 0;
    CStringList names;
    m_bSupportedFeatures = CheckSupportedFeatures(document, names);
    // The unsupported-features dialog that lists the names is not part of the library yet;
    // the refusal stands without it.
    names.RemoveAll();
    return m_bSupportedFeatures == 0 ? 0 : 1;
}

int CMultiBodyMgr::CheckErrorFeatures(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) {
               // Starts at -1, so a feature whose error code is not delivered counts as faulty.
               // The checks for suppressed, rolled-back and frozen features start at 0 and count
               // such a feature as clear.
               LONG error = -1;
               feature->GetErrorCode(&error);
               return error != 0;
           })
               ? 1
               : 0;
}

int CMultiBodyMgr::CheckSheetMetalFeatures(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) { return TypeNameOf(feature) == L"SheetMetal"; })
               ? 1
               : 0;
}

int CMultiBodyMgr::CheckSuppressedFeatures(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) {
               // Stays 0 when the host gives no answer, so the feature then counts as not
               // suppressed.
               SHORT suppressed = 0;
               feature->IsSuppressed(&suppressed);
               return suppressed == 1;
           })
               ? 1
               : 0;
}

int CMultiBodyMgr::CheckRolledBackFeatures(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) {
               SHORT rolledBack = 0;
               feature->IsRolledBack(&rolledBack);
               return rolledBack == 1;
           })
               ? 1
               : 0;
}

int CMultiBodyMgr::CheckFrozenFeatures(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) {
               SHORT frozen = 0;
               feature->IsFrozen(&frozen);
               return frozen == 1;
           })
               ? 1
               : 0;
}

// Compares the number of features that start a body with the number of bodies the host listed.
// Three bodies with three such features give 1; three bodies with two give 0, because one body has
// no starting feature of its own. A single body is held as a count of 0, so the comparison suits
// parts with two or more.
int CMultiBodyMgr::CheckBaseAndImportedBodies(IModelDoc*& document) {
    int starts = 0;
    AnyFeatureAfterOrigin(document, [&](IFeature* feature) {
        if (StartsBody(feature)) ++starts;
        // Answering false keeps the walk going, since the count needs the whole history.
        return false;
    });
    return starts == m_nNumSolidBodies ? 1 : 0;
}

// Gathers the names of the features that cannot be handled and answers 1 when there are none. The
// walk does not stop at the first, so the list is complete when the function returns.
int CMultiBodyMgr::CheckSupportedFeatures(IModelDoc*& document, CStringList& names) {
    names.RemoveAll();
    AnyFeatureAfterOrigin(
        document,
        [&](IFeature* feature) {
            const std::wstring typeName = TypeNameOf(feature);
            bool supported = false;
            for (const wchar_t* kind : kAlwaysSupported) supported = supported || typeName == kind;
            if (!supported) {
                if (typeName == L"Thicken") {
                    // A thicken feature is accepted when it adds to an existing body and refused
                    // when it starts one of its own.
                    supported = !StartsBody(feature);
                } else if (typeName == L"CirPattern" || typeName == L"LPattern" || typeName == L"MirrorPattern" ||
                           typeName == L"SketchPattern") {
                    // The check takes a reference to a pointer, so it is given this local copy
                    // instead of the walk's own parameter.
                    IFeature* pattern = feature;
                    supported = CheckSupportedPatternFeature(pattern) == 1;
                } else if (typeName == L"ReferenceCurve") {
                    supported = DoChildrenFeatExist(feature) == 1;
                } else if (typeName == L"FtrFolder") {
                    IFeature* folder = feature;
                    supported = CheckFolderFeature(folder) == 1;
                } else if (typeName == L"HoleWzd") {
                    IFeature* hole = feature;
                    int code = 0;
                    int wizard = 0;
                    // wizard is filled in by the call on the left, so the order of the two
                    // conditions matters. A hole of the older types leaves it at 0 and passes
                    // without the database; the others also need KVAPP::m_bZQDataBase to be 1.
                    supported = CheckSupportedHoleFeature(hole, code, wizard) == 1 &&
                                (wizard == 0 || KVAPP::m_bZQDataBase == 1);
                } else if (typeName == L"RefSurface") {
                    IFeature* surface = feature;
                    supported = DoChildWithRefAsSurfImportedExist(surface) == 1;
                }
            }
            if (!supported) names.AddTail(CString(NameOf(feature).c_str()));
            return false;
        },
        [&](IFeature* feature) {
            // This callback sees the features up to and including the origin. A cut list found
            // there puts a name in the list, which is enough to make the answer 0.
            if (TypeNameOf(feature) == L"CosmeticWeldCutList") names.AddTail(CString(NameOf(feature).c_str()));
        });
    return names.IsEmpty() ? 1 : 0;
}

// Answers 0 when instances were skipped: a linear pattern with two skipped instances gives a count
// of 2 and is refused. A missing definition, or one of none of the four kinds, leaves nothing to
// object to and answers 1.
int CMultiBodyMgr::CheckSupportedPatternFeature(IFeature*& pattern) {
    if (pattern == nullptr) return 1;
    CComPtr<IDispatch> definition;
    if (FAILED(pattern->GetDefinition(&definition)) || !definition) return 1;
    // The instances the user took out of a pattern: the body holds fewer instances than the
    // pattern's definition, which the system cannot make again as one pattern.
    LONG count = 0;
    if (CComQIPtr<ILinearPatternFeatureData> linear(definition.p); linear) {
        linear->GetSkippedItemCount(&count);
    } else if (CComQIPtr<ICircularPatternFeatureData> circular(definition.p); circular) {
        circular->GetSkippedItemCount(&count);
    } else if (CComQIPtr<ISketchPatternFeatureData> sketched(definition.p); sketched) {
        count = 0;  // a sketch-driven pattern leaves out no instance: its sketch lists them all
    } else if (CComQIPtr<IMirrorPatternFeatureData> mirror(definition.p); mirror) {
        count = 0;
    }
    return count > 0 ? 0 : 1;
}

int CMultiBodyMgr::DoChildrenFeatExist(IFeature* feature) {
    // Reference geometry can hang on reference geometry in circles the host allows (a plane
    // through a curve that lies on that plane's sketch): each feature is looked at once.
    std::vector<CComPtr<IUnknown>> seen;
    // Searches depth first and answers 1 at the first descendant that is more than reference
    // geometry or a sketch. All levels share the seen list. A std::function is used because the
    // lambda has to call itself.
    std::function<int(IFeature*)> visit = [&](IFeature* current) -> int {
        LONG count = 0;
        if (current == nullptr || FAILED(current->GetChildCount(&count)) || count < 1) return 0;
        CComVariant children;
        if (FAILED(current->GetChildren(&children))) return 0;
        for (const CComPtr<IFeature>& child : HostObjectsOf<IFeature>(children)) {
            if (!child) continue;
            // COM guarantees that asking one object for IUnknown gives the same pointer each time,
            // which makes it fit for recognising a feature met before. The starting feature is not
            // entered in advance; a circle back to it visits it once more and then finds its
            // children already seen.
            CComPtr<IUnknown> identity(child.p);
            bool met = false;
            for (const auto& earlier : seen) met = met || earlier.IsEqualObject(identity);
            if (met) continue;
            seen.push_back(identity);
            const std::wstring type = TypeNameOf(child);
            // These types do not count as users, but the search goes on through them. Curve,
            // plane, sketch, boss gives 1, while a curve with nothing but a plane gives 0. A child
            // whose type cannot be read counts as a user.
            if (type != L"ProfileFeature" && type != L"3DProfileFeature" && type != L"RefPlane" && type != L"RefAxis" &&
                type != L"ReferenceCurve" && type != L"RefSurface")
                return 1;
            if (visit(child) == 1) return 1;
        }
        return 0;
    };
    return visit(feature);
}

// Accepts the folder feature whose name ends in the tag. The size test comes first because the
// subtraction would otherwise wrap around for short names. With the 12-character tag,
// "Folder1___EndTag___" has 19 characters and is compared from position 7.
int CMultiBodyMgr::CheckFolderFeature(IFeature*& folder) {
    static const std::wstring tag = L"___EndTag___";
    const std::wstring name = NameOf(folder);
    return name.size() >= tag.size() && name.compare(name.size() - tag.size(), tag.size(), tag) == 0 ? 1 : 0;
}

// ---- body validity and overlap --------------------------------------------------------------------------

int CMultiBodyMgr::areSolidsOverlapping() {
    if (m_bOverlapChecked == 1) return m_bSolidsOverlapping;
    for (int i = 0; m_nNumSolidBodies > 1 && i < m_nNumSolidBodies && m_bSolidsOverlapping == 0; ++i) {
        if (m_ppSolidBodies[i] == nullptr) continue;
        const MOD_BODY a(static_cast<IUnknown*>(m_ppSolidBodies[i]));
        const FRBox boxA = a.get_box();
        for (int j = i + 1; j < m_nNumSolidBodies; ++j) {
            if (m_ppSolidBodies[j] == nullptr) continue;
            const MOD_BODY b(static_cast<IUnknown*>(m_ppSolidBodies[j]));
            // The intersection works on copies, so whatever it does to its operands does not reach
            // body a, which the next turn of the inner loop needs again.
            MOD_BODY copyA = a.copy();
            MOD_BODY copyB = b.copy();
            // Two bodies whose boxes have nothing in common cannot overlap, which spares the
            // costly intersection.
            if ((boxA & copyB.get_box()).empty()) continue;
            if (copyA.intersect(copyB) >= 1) {
                m_bSolidsOverlapping = 1;
                break;
            }
        }
    }
    m_bOverlapChecked = 1;
    return m_bSolidsOverlapping;
}

// Answers 1 when the document may be used and 0 after a refusal or without a document. The body
// serves as a switch: null asks for the validity of all bodies, while a given body skips that
// step. The history checks run in both cases.
int CMultiBodyMgr::DoInvalidBodyRMultiParentRBodyOpExist(IBody* body) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    if (body == nullptr) {
        m_bValidSolidBodies = DoValidSolidBodiesExist();
        if (m_bValidSolidBodies == 0) return ShowRefusal(32964, 2), 0;
    }
    if (CheckUnSupportedBodyOperations(document) == 1) return ShowRefusal(32980, 0), 0;
    if (DoMultipleParentFeatExist(document) == 1) return ShowRefusal(32959, 0), 0;
    return 1;
}

int CMultiBodyMgr::DoValidSolidBodiesExist() {
    // No array means the part does not have several bodies, so there is nothing to check here and
    // the answer is 1.
    if (m_ppSolidBodies == nullptr) return 1;
    for (int i = 0; i < m_nNumSolidBodies; ++i) {
        // Starts at 1, so a check that delivers no number counts as a fault. An empty slot or a
        // failed call also makes the whole answer 0.
        LONG faults = 1;
        if (m_ppSolidBodies[i] == nullptr || FAILED(m_ppSolidBodies[i]->Check(&faults)) || faults != 0) return 0;
    }
    return 1;
}

int CMultiBodyMgr::CheckUnSupportedBodyOperations(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) {
               const std::wstring typeName = TypeNameOf(feature);
               return typeName == L"DeleteBody" || typeName == L"Split" || typeName == L"MoveCopyBody" ||
                      typeName == L"CombineBodies";
           })
               ? 1
               : 0;
}

int CMultiBodyMgr::DoMultipleParentFeatExist(IModelDoc*& document) {
    return AnyFeatureAfterOrigin(document, [](IFeature* feature) {
               LONG count = 0;
               // A feature whose parents cannot be read is treated as having none, so it does not
               // cause a refusal.
               if (FAILED(feature->GetParentCount(&count)) || count <= 0) return false;
               CComVariant parents;
               if (FAILED(feature->GetParents(&parents))) return false;
               int starts = 0;
               for (const CComPtr<IFeature>& parent : HostObjectsOf<IFeature>(parents))
                   if (StartsBody(parent)) ++starts;
               // Two or more parents that each started a body mean that the feature depends on
               // several bodies. A sketch and one boss with its own body give 1 and pass; a second
               // such boss gives 2.
               return starts > 1;
           })
               ? 1
               : 0;
}

// ---- body inventory and choice ------------------------------------------------------------------------

int CMultiBodyMgr::GetSingleImportedFeature(IFeature*& feature) {
    feature = nullptr;
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 1;
    CComPtr<IFeature> current;
    document->GetFirstFeature(&current);
    while (current) {
        if (IsImportedKind(TypeNameOf(current))) {
            // Detach hands the reference over to the caller, who has to release it.
            feature = current.Detach();
            return 1;
        }
        CComPtr<IFeature> next;
        current->GetNextFeature(&next);
        current = next;
    }
    return 1;
}

int CMultiBodyMgr::GetMultiBodyNamesAndFeats(int count, CString*& names, IBody2**& bodies, IFeature**& features) {
    names = nullptr;
    bodies = nullptr;
    features = nullptr;
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr || count <= 0) return 0;
    // The count given must match the features that start a body, counted over the whole history. A
    // mismatch returns 0 before anything is allocated.
    int starts = 0;
    CComPtr<IFeature> current;
    document->GetFirstFeature(&current);
    while (current) {
        if (StartsBody(current)) ++starts;
        CComPtr<IFeature> next;
        current->GetNextFeature(&next);
        current = next;
    }
    if (starts != count) return 0;
    names = new CString[count];
    // The empty parentheses set the slots to null, so those that are not filled below can be told
    // apart.
    bodies = new IBody2*[count]();
    features = new IFeature*[count]();
    int filled = 0;
    AnyFeatureAfterOrigin(document, [&](IFeature* feature) {
        SHORT suppressed = 0;
        SHORT rolledBack = 0;
        feature->IsSuppressed(&suppressed);
        feature->IsRolledBack(&rolledBack);
        // The last condition keeps the index inside the arrays, which have count slots.
        // Suppressed, rolled-back and non-imported features take no slot.
        if (suppressed == 1 || rolledBack == 1 || !IsImportedKind(TypeNameOf(feature)) || filled >= count) return false;
        CComVariant faces;
        if (FAILED(feature->GetFaces(&faces))) return false;
        const auto objects = ObjectsOf(faces);
        if (objects.empty() || !objects.front()) return false;
        // The body is reached through the feature's first face, so a feature without faces is left
        // out.
        CComQIPtr<IFace2> face(objects.front());
        CComPtr<IBody2> body;
        if (!face || FAILED(face->GetBody(&body)) || !body) return false;
        bodies[filled] = body.Detach();
        // The walk merely lends the feature, so the array needs a reference of its own. The body
        // above already brought one, which Detach passed on.
        feature->AddRef();
        features[filled] = feature;
        names[filled] = CString(NameOf(feature).c_str());
        ++filled;
        return false;
    });
    // Keeps the same array the caller receives, without further references, so it must stay alive
    // while the lookups by name or selection are in use. The count kept is that of the slots; when
    // fewer were filled, as the returned number tells, the rest are null.
    m_ppNamedBodies = bodies;
    m_nNamedBodies = count;
    return filled;
}

IFeature* CMultiBodyMgr::GetSolidBodyImportedFeature(IBody2* body) {
    if (body == nullptr) return nullptr;
    CComVariant faces;
    if (FAILED(body->GetFaces(&faces))) return nullptr;
    // Later features can own faces of the same body, so the search goes on until a face of an
    // imported feature turns up. The caller owns the returned reference; null means there was no
    // such face.
    for (const auto& object : ObjectsOf(faces)) {
        CComQIPtr<IFace2> face(object);
        CComPtr<IFeature> owner;
        if (face && SUCCEEDED(face->GetFeature(&owner)) && owner && IsImportedKind(TypeNameOf(owner)))
            return owner.Detach();
    }
    return nullptr;
}

int CMultiBodyMgr::GetImportedBodyAndFeature(IFeature* candidate, CString*& names, IFeature** features,
                                             IBody2*& body, IFeature*& feature) {
    body = nullptr;
    feature = nullptr;
    if (candidate == nullptr || !IsImportedKind(TypeNameOf(candidate)) || names == nullptr) return 0;
    const CString name(NameOf(candidate).c_str());
    for (int i = 0; i < m_nNamedBodies; ++i) {
        // The names, bodies and features run in parallel, so the index of the matching name picks
        // all three. If two names are equal, the first one wins.
        if (names[i] != name) continue;
        // Passed on without a further reference: the array remains the owner, and the caller must
        // not release the body on the strength of this call. The same holds for the feature below.
        body = m_ppNamedBodies != nullptr ? m_ppNamedBodies[i] : nullptr;
        if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) RemapEditFaces(body);
        feature = features != nullptr ? features[i] : nullptr;
        KVDocument::m_nAcitveBodyIndex = i;
        return 1;
    }
    return 0;
}

// Replaces the faces being edited by the faces of the given body that lie at the same places. A
// point on each old face links the two.
void CMultiBodyMgr::RemapEditFaces(IBody2* body) {
    if (m_pDocument == nullptr || body == nullptr) return;
    MODENT_LIST& faces = m_pDocument->m_EditFaces;
    std::vector<FRPosition> points;
    // The points have to be taken before the list is cleared, because afterwards the old faces are
    // no longer there to ask.
    for (int i = 0; i < faces.num_ents(); ++i) points.push_back(MOD_FACE(faces[i]).getPointOnFace());
    faces.clear();
    MODENT_LIST bodyFaces;
    MOD_BODY(static_cast<IUnknown*>(body)).all_faces(bodyFaces);
    for (const FRPosition& point : points) {
        for (int j = 0; j < bodyFaces.num_ents(); ++j) {
            const MOD_FACE candidate(bodyFaces[j]);
            if (candidate.isOnFace(point, 0) != 1) continue;
            faces.add(candidate);
            // One face is taken for each point. A point that lies on no face of the body adds
            // nothing, so the list can come out shorter than before.
            break;
        }
    }
}

int CMultiBodyMgr::GetSelectedBodyAndFeature(CString*& names, IFeature** features, IBody2*& body,
                                             IFeature*& feature) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    // Several paths answer 1 without touching body and feature, this one among them. A caller
    // therefore cannot take 1 as proof that a body was chosen.
    if (document == nullptr) return 1;
    CComPtr<ISelectionMgr> selection;
    if (FAILED(document->GetSelectionManager(&selection)) || !selection) return 1;
    LONG selected = 0;
    selection->GetSelectedObjectCount(&selected);
    const bool editing = CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
    auto chooseFirst = [&] {
        body = m_ppNamedBodies != nullptr ? m_ppNamedBodies[0] : nullptr;
        feature = features != nullptr ? features[0] : nullptr;
        KVDocument::m_nAcitveBodyIndex = 0;
    };
    // With one named body there is nothing to choose, so it is taken when nothing is selected.
    // During an edit it is taken whatever the selection is, and the edited faces are moved over to
    // it.
    if (m_nNamedBodies == 1 && (editing || selected == 0)) {
        chooseFirst();
        if (editing) RemapEditFaces(body);
        return 1;
    }
    // What goes on is a single selection outside an edit, or an edit with several named bodies.
    // Two objects selected outside an edit, for example, end here with nothing chosen.
    if (!((!editing && selected == 1) || (editing && m_nNamedBodies > 1))) return 1;

    LONG type = 0;
    CComPtr<IDispatch> object;
    // The number of selected objects serves as the index, so the last one is read. Outside an edit
    // that is the sole one.
    selection->GetSelectedObjectType(selected, &type);
    selection->GetSelectedObject(selected, &object);
    // The selection just read is dropped here in favour of the first edited face. If there is no
    // such face, object stays null and the answer below is 0.
    if (CKVFeatureControls::GetInstance()->GetFeaturesCopiedForEdit() == 1 && m_nNamedBodies > 1) {
        // The edited feature's faces went with its copy: the first of them tells the body.
        object.Release();
        type = hostapi::kSelectFace;
        if (m_pDocument->m_EditFaces.num_ents() > 0) {
            const MOD_FACE first(m_pDocument->m_EditFaces[0]);
            if (first.data() != nullptr) object = CComQIPtr<IDispatch>(first.data());
        }
    }
    if (!object) {
        // Type 20 needs no object: the only named body, when there is exactly one.
        if (type == 20 && m_nNamedBodies == 1) chooseFirst();
        return type == 20 ? 1 : 0;
    }
    if (type == hostapi::kSelectFace || type == hostapi::kSelectBodyFeature) {
        CComPtr<IFeature> owner;
        CComQIPtr<IFace2> face(object);
        if (face) {
            face->GetFeature(&owner);
        } else {
            CComQIPtr<IFeature> asFeature(object);
            owner = asFeature;
        }
        // The owner must be an imported feature with a known name. A face that belongs to a fillet
        // added later gives 0, even though it lies on an imported body.
        return owner ? GetImportedBodyAndFeature(owner, names, features, body, feature) : 0;
    }
    if (type == hostapi::kSelectSolidBody || type == hostapi::kSelectEdge) {
        CComPtr<IBody2> selectedBody;
        if (type == hostapi::kSelectSolidBody) {
            CComQIPtr<IBody2> asBody(object);
            if (!asBody) return 1;
            selectedBody = asBody;
        } else {
            CComQIPtr<IEdge> edge(object);
            CComVariant edgeFaces;
            if (!edge || FAILED(edge->GetFaces(&edgeFaces))) return 0;
            const auto faces = ObjectsOf(edgeFaces);
            // The faces that meet in an edge belong to the same body, so the first one is enough
            // to find it.
            CComQIPtr<IFace2> face(faces.empty() ? nullptr : faces.front().p);
            if (!face || FAILED(face->GetBody(&selectedBody)) || !selectedBody) return 0;
        }
        CComPtr<IFeature> owner;
        // Attach takes over the reference the function returned. A plain assignment would add a
        // second one that nobody releases.
        owner.Attach(GetSolidBodyImportedFeature(selectedBody));
        return owner ? GetImportedBodyAndFeature(owner, names, features, body, feature) : 0;
    }
    return 0;
}

// The features array must have room for as many pointers as there are entries. The answer is 1
// when every slot was filled. On 0 some slots may still hold features, and their references are
// the caller's to release.
int CMultiBodyMgr::GetSuppressableFeatures(CObList& entries, IFeature** features) {
    const int count = static_cast<int>(entries.GetCount());
    if (features == nullptr || count <= 0) return 0;
    for (int i = 0; i < count; ++i) features[i] = nullptr;
    IModelDoc* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    // The features are taken in the history's order, one slot for each entry that names one.
    int filled = 0;
    AnyFeatureAfterOrigin(model, [&](IFeature* feature) {
        const std::wstring name = NameOf(feature);
        // All entries are compared with each feature, so two entries of the same name both get a
        // slot for it. The limit on filled protects the end of the array.
        for (POSITION at = entries.GetHeadPosition(); at != nullptr && filled < count;) {
            const auto* entry = static_cast<const UnsupportedFeatureEntry*>(entries.GetNext(at));
            if (entry == nullptr || entry->m_strName != name) continue;
            feature->AddRef();
            features[filled++] = feature;
        }
        // Ends the walk as soon as the array is full.
        return filled >= count;
    });
    return filled == count ? 1 : 0;
}

int CMultiBodyMgr::SuppressFeatures(IFeature** features, int& count, int action) {
    if (count <= 0) return 0;
    // Only suppressing and unsuppressing with the features built on them are this call's.
    if (action != hostapi::kSuppress && action != hostapi::kUnsuppressWithChildren) return 1;
    for (int i = 0; features != nullptr && i < count; ++i) {
        IFeature* feature = features[i];
        if (feature == nullptr) continue;
        SHORT suppressed = 0;
        feature->IsSuppressed(&suppressed);
        const bool wantSuppressed = action == hostapi::kSuppress;
        // A feature already in the wanted state is skipped. When suppressing, a feature with the
        // flag at 1 compares true with true, so the host is not asked again.
        if ((suppressed == 1) == wantSuppressed) continue;
        SHORT done = 0;
        feature->SetSuppression(action, &done);
    }
    return 1;
}

int CMultiBodyMgr::EditRollback(const CString& name) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    CComPtr<IFeatureManager> manager;
    if (FAILED(document->GetFeatureManager(&manager)) || !manager) return 0;
    // An empty name asks for the end of the history; any other name sets the rollback behind the
    // feature of that name.
    const bool toEnd = name.IsEmpty();
    CComBSTR hostName(name.GetString());
    SHORT done = 0;
    const HRESULT status = manager->EditRollback(toEnd ? hostapi::kRollToEnd : hostapi::kRollAfterFeature, hostName, &done);
    // A successful call is not enough; the host must also report that the move was done.
    return SUCCEEDED(status) && done == 1 ? 1 : 0;
}

int CMultiBodyMgr::DoesSurfaceBodyExist() {
    // The host keeps each sheet body with the surface feature that made it; a suppressed or
    // rolled-back feature holds none.
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        const std::wstring type = TypeNameOf(feature);
        if (type == L"RefSurface" || type == L"OffsetRefSurface") {
            SHORT suppressed = 0;
            SHORT rolledBack = 0;
            feature->IsSuppressed(&suppressed);
            feature->IsRolledBack(&rolledBack);
            if (suppressed != 1 && rolledBack != 1) return 1;
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return 0;
}

// Codes without a message, such as 0, 5 and 6, leave the text empty, because it is cleared before
// the choice. The codes come from CheckSupportedHoleFeature, where 4 stands for a missing
// placement and 10 for a countersink on the far side.
void CMultiBodyMgr::GetHoleWizardErrorMsg(int code, CString& text) {
    text.Empty();
    unsigned id = 0;
    switch (code) {
    case 1: id = 32971; break;
    case 2: id = 32972; break;
    case 3: id = 32973; break;
    case 4: id = 32974; break;
    case 7: id = 32975; break;
    case 8: id = 32976; break;
    case 9: id = 32977; break;
    case 10: id = 32978; break;
    default: return;
    }
    CResourceSwitch resources;
    text.LoadString(id);
}

// ---- features that need a closer look to be rebuilt -------------------------------------------------------

namespace {

/// The hole families of the host's hole types and the family code each gives.
struct HoleFamily {
    int code;
    // First and last type of each range, both included.
    std::vector<std::pair<LONG, LONG>> typeRanges;
};

// The ranges cover the types from 10 to 55 without gap or overlap, so a type belongs to one
// family: 24 gives code 7, although its neighbours 23 and 25 give 5. A type above 55 finds no
// family and is refused. A new range must not overlap the others, or the earlier family takes the
// type.
const std::vector<HoleFamily>& HoleWizardFamilies() {
    // Tested in this order: plain hole, counterbore, countersink, tap, pipe tap.
    static const std::vector<HoleFamily> families = {
        {5, {{22, 23}, {25, 28}}},
        {6, {{10, 21}}},
        {7, {{24, 24}, {29, 30}, {43, 45}}},
        {8, {{31, 36}, {46, 55}}},
        {9, {{37, 42}}},
    };
    return families;
}

// No family has the codes 4 and 10, so they can replace a family code to name the reason for a
// refusal.
constexpr int kHoleCodeNoPlacement = 4;
constexpr int kHoleCodeTap = 8;
constexpr int kHoleCodeFarSideCountersink = 10;
constexpr LONG kLastLegacyHoleType = 9;

/// The through types whose far end carries a countersink.
bool HasFarSideCountersink(LONG type) {
    // The types come from all five families, so the family code cannot stand in for this list.
    static const LONG types[] = {15, 17, 19, 21, 26, 28, 30, 45, 40, 42, 34, 36, 50, 51, 54, 55};
    for (LONG candidate : types)
        if (candidate == type) return true;
    return false;
}

template <class Data>
CComPtr<Data> DefinitionData(IFeature* feature) {
    // Any step that fails ends in an empty pointer, also when the definition is of a kind other
    // than Data. Callers have one result to test.
    CComPtr<IDispatch> definition;
    if (feature == nullptr || FAILED(feature->GetDefinition(&definition)) || !definition) return {};
    return CComQIPtr<Data>(definition.p);
}

/// Opens the definition's access to the features and entities it refers to, and closes it again.
template <class Data>
class SelectionAccess {
public:
    SelectionAccess(Data* data, IModelDoc* document) : m_data(data) {
        SHORT granted = 0;
        // Access counts as granted when the call succeeded and the flag it returned is not 0.
        // Without a definition or a document the call is not made.
        m_granted = data != nullptr && document != nullptr &&
                    SUCCEEDED(data->AccessSelections(document, nullptr, &granted)) && granted != 0;
    }
    ~SelectionAccess() {
        // Released just once and just when it was granted, which is also why the class cannot be
        // copied.
        if (m_granted) m_data->ReleaseSelectionAccess();
    }
    SelectionAccess(const SelectionAccess&) = delete;
    SelectionAccess& operator=(const SelectionAccess&) = delete;
    bool Granted() const { return m_granted; }

private:
    // A plain pointer without a reference of its own. Callers declare the smart pointer to the
    // data before this object, so it is destroyed after the access has been released.
    Data* m_data;
    bool m_granted = false;
};

}  // namespace

// Answers 1 for a hole that can be made again. code and wizard are written on some paths only, so
// the caller sets them beforehand.
int CMultiBodyMgr::CheckSupportedHoleFeature(IFeature*& feature, int& code, int& wizard) {
    CComPtr<IHoleWizardFeatureData> data = DefinitionData<IHoleWizardFeatureData>(feature);
    if (!data) return 0;
    LONG type = -1;
    LONG end = 0;
    LONG threadEnd = 0;
    if (FAILED(data->GetType(&type)) || FAILED(data->GetEndCondition(&end)) ||
        FAILED(data->GetThreadEndCondition(&threadEnd)))
        return 0;

    int result = 0;
    if (type >= 0 && type <= kLastLegacyHoleType) {
        result = 1;
        // The older types need neither a fastener size nor a family. They leave code as it was,
        // but still have to pass the placement and sketch checks below.
        wizard = 0;
    } else {
        BSTR text = nullptr;
        // TakeString frees the host's string while testing it. A hole of the newer types without a
        // size is refused before code is set.
        if (FAILED(data->GetFastenerSize(&text)) || TakeString(text).empty()) return 0;
        for (const HoleFamily& family : HoleWizardFamilies()) {
            for (const auto& [first, last] : family.typeRanges)
                if (type >= first && type <= last) result = 1;
            if (result == 1) {
                code = family.code;
                wizard = 1;
                break;
            }
        }
        const bool severalBodies = GetNumSolidBodies() > 1;
        // A thread that does not end blind cannot be rebuilt through several bodies.
        if (result == 1 && code == kHoleCodeTap && end == 1 && severalBodies && threadEnd != 0) result = 0;
        if (result == 1 && HasFarSideCountersink(type) && end == 1 && severalBodies) {
            code = kHoleCodeFarSideCountersink;
            result = 0;
        }
    }
    // Every hole needs a placement.
    LONG placements = 0;
    if (FAILED(data->GetSketchPointCount(&placements)) || placements == 0) {
        // This runs for both groups of types and overwrites an earlier code, so a missing
        // placement takes precedence over the other reasons.
        code = kHoleCodeNoPlacement;
        result = 0;
    }
    if (result == 0) return 0;
    // The helper answers 0 for a good sketch, so its result is turned round here.
    return CheckMultiSketchOrPlaneHoleFeat(feature) == 0 ? 1 : 0;
}

int CMultiBodyMgr::CheckMultiSketchOrPlaneHoleFeat(IFeature* feature) {
    CComPtr<IFeature> sub;
    // The comparison is with S_OK because S_FALSE also counts as success but brings no
    // sub-feature. Anything that cannot be read answers 1, which the caller takes as a refusal.
    if (feature == nullptr || feature->GetFirstSubFeature(&sub) != S_OK || !sub) return 1;
    const std::wstring type = TypeNameOf(sub);
    if (type != L"ProfileFeature" && type != L"3DProfileFeature") return 1;
    CComPtr<IDispatch> object;
    if (FAILED(sub->GetFeatureObject(&object)) || !object) return 1;
    return CComQIPtr<ISketch>(object.p) ? 0 : 1;
}

// Answers 1 when the surface has children and all that can be reached depend on it in a way that
// is supported. One child that fails ends the loop with 0, so a boss that ends at the surface does
// not make up for a child of another kind.
int CMultiBodyMgr::DoChildWithRefAsSurfImportedExist(IFeature*& surface) {
    if (surface == nullptr || TypeNameOf(surface).empty() || NameOf(surface).empty()) return 0;
    LONG count = 0;
    if (FAILED(surface->GetChildCount(&count)) || count < 1) return 0;
    CComVariant children;
    if (FAILED(surface->GetChildren(&children))) return 0;
    int result = 0;
    for (const CComPtr<IFeature>& child : HostObjectsOf<IFeature>(children)) {
        if (!child) continue;
        result = CheckChildFeatEndCondnRefType(child, surface);
        if (result == 0) break;
    }
    return result;
}

int CMultiBodyMgr::CheckChildFeatEndCondnRefType(IFeature* child, IFeature* surface) {
    if (child == nullptr || surface == nullptr) return 0;
    if (TypeNameOf(surface).empty() || NameOf(surface).empty()) return 0;
    const std::wstring type = TypeNameOf(child);
    if (type.empty() || NameOf(child).empty()) return 0;
    if (type == L"Boss" || type == L"Extrusion" || type == L"Cut") return CheckExtrudeEndCondnRefType(child, surface);
    if (type == L"Thicken" || type == L"ThickenCut") return CheckThickenRefType(child, surface);
    // Children other than extrusions and thickenings are not supported as users of a surface.
    return 0;
}

int CMultiBodyMgr::CheckExtrudeEndCondnRefType(IFeature* extrude, IFeature* surface) {
    if (extrude == nullptr || surface == nullptr) return 0;
    CComPtr<IFeature> first;
    CComPtr<IFeature> second;
    if (GetExtrudeEndCondnRefSurfaceInfo(extrude, first, second) == 0) return 0;
    // The host may give out different interface pointers for one feature, so the objects are
    // compared by their COM identity. A match in either direction of the extrusion is enough.
    const CComPtr<IUnknown> identity(surface);
    return (first && identity.IsEqualObject(first)) || (second && identity.IsEqualObject(second)) ? 1 : 0;
}

int CMultiBodyMgr::GetExtrudeEndCondnRefSurfaceInfo(IFeature* extrude, CComPtr<IFeature>& first,
                                                   CComPtr<IFeature>& second) {
    CComPtr<IExtrudeFeatureData> data = DefinitionData<IExtrudeFeatureData>(extrude);
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (!data || document == nullptr) return 0;
    // The end references are read while this object is alive; leaving the function gives the
    // access back on every path.
    SelectionAccess<IExtrudeFeatureData> access(data, document);
    if (!access.Granted()) return 0;
    const int forward = GetEndCondnRefSurfFeat(data, 1, first);
    // Both directions are read before the results are combined, so second is filled in even when
    // the first direction already has a surface.
    const int backward = GetEndCondnRefSurfFeat(data, 0, second);
    return forward == 1 || backward == 1 ? 1 : 0;
}

int CMultiBodyMgr::GetEndCondnRefSurfFeat(IExtrudeFeatureData* data, int direction, CComPtr<IFeature>& feature) {
    if (data == nullptr) return 0;
    LONG end = -1;
    if (FAILED(data->GetEndCondition(static_cast<SHORT>(direction), &end))) return 0;
    // Only these two end conditions refer to a surface; any other leaves feature untouched and
    // answers 0.
    if (end != hostapi::kEndUpToSurface && end != hostapi::kEndOffsetFromSurface) return 0;
    LONG type = -1;
    CComPtr<IDispatch> reference;
    if (FAILED(data->GetEndReference(static_cast<SHORT>(direction), &type, &reference)) || type == -1 || !reference ||
        type != hostapi::kExtrudeReferenceSurface)
        return 0;
    CComQIPtr<IFeature> asFeature(reference.p);
    if (!asFeature) return 0;
    // The assignment takes a reference of its own, so the feature stays valid after the local
    // pointers are gone.
    feature = asFeature;
    return 1;
}

int CMultiBodyMgr::CheckThickenRefType(IFeature* thicken, IFeature* surface) {
    CComPtr<IThickenFeatureData> data = DefinitionData<IThickenFeatureData>(thicken);
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (!data || document == nullptr || surface == nullptr) return 0;
    SelectionAccess<IThickenFeatureData> access(data, document);
    if (!access.Granted()) return 0;
    CComPtr<IDispatch> thickened;
    if (FAILED(data->GetSurface(&thickened)) || !thickened) return 0;
    CComQIPtr<IFeature> feature(thickened.p);
    // Answers 1 when the surface that was thickened is the very feature passed in, again compared
    // by identity.
    return feature && CComPtr<IUnknown>(feature.p).IsEqualObject(surface) ? 1 : 0;
}

// Answers 1 when the definition can be opened and names a fixed face. A missing document, refused
// access or an object that is not a face all give 0.
int CMultiBodyMgr::IsValidSheetMetalFeature(IFeature*& feature) {
    CComPtr<ISheetMetalFeatureData> data = DefinitionData<ISheetMetalFeatureData>(feature);
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (!data || document == nullptr) return 0;
    SelectionAccess<ISheetMetalFeatureData> access(data, document);
    if (!access.Granted()) return 0;
    CComPtr<IDispatch> fixed;
    if (FAILED(data->GetFixedFace(&fixed)) || !fixed) return 0;
    return CComQIPtr<IFace>(fixed.p) ? 1 : 0;
}
