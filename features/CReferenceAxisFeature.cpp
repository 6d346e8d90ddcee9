// CReferenceAxisFeature: construction, the two end points, creation of the host axis through a
// 3-D sketch of the two points (undone when a host step refuses), selection by name, and the
// information box.
#include "features/CReferenceAxisFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cstdio>
#include <string>

namespace {

// Builds a host reference axis from two points: it opens a 3-D sketch, draws the points, closes
// the sketch, selects both points and inserts the axis through them. Insert3DSketch both opens and
// closes the sketch, so its calls must stay paired. A step refused before the axis exists goes
// through UndoPartialCreation, which removes the sketch again. The axis name read at the end is
// what Select later uses to find it.
constexpr LONG kDeleteOption = 2;

KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

long FeatureCount(IModelDoc* model) {
    // Stays 0 for a null model or a failed query that writes nothing.
    LONG count = 0;
    if (model != nullptr) model->GetFeatureCount(&count);
    return count;
}

bool SelectPoint(ISketchPoint* point) {
    VARIANT_BOOL selected = VARIANT_FALSE;
    return point != nullptr && point->Select(VARIANT_TRUE, 0, &selected) == S_OK && selected != VARIANT_FALSE;
}

}  // namespace

CReferenceAxisFeature::CReferenceAxisFeature() : m_pDocument(CurrentDocument()) {}

CReferenceAxisFeature::CReferenceAxisFeature(const FRPosition& start, const FRPosition& end, KVDocument* doc)
    : m_pDocument(doc != nullptr ? doc : CurrentDocument()) {
    SetEndPoints(start, end);
}

CReferenceAxisFeature::~CReferenceAxisFeature() = default;

bool CReferenceAxisFeature::SetEndPoints(const FRPosition& start, const FRPosition& end) {
    m_StartPoint = start;
    m_EndPoint = end;
    // From (0,0,0) to (0,0,5) the direction is (0,0,1). Creation does not use it: it draws the
    // root point, which repeats the start, and the end point.
    m_Direction = normalise(end - start);
    m_RootPoint = start;
    return true;
}

void CReferenceAxisFeature::UndoPartialCreation(long featuresBefore) {
    IModelDoc* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (model == nullptr) return;
    CComPtr<ISketch> open;
    // A sketch still open is closed first, so that it stands in the feature list as a finished
    // feature and can be selected.
    if (model->GetActiveSketch(&open) == S_OK && open) model->Insert3DSketch();
    // Nothing was added, so the newest feature is older than this attempt and must not be touched.
    if (FeatureCount(model) <= featuresBefore) return;
    CComPtr<IFeature> newest;
    if (model->GetFeatureFromEnd(0, &newest) != S_OK || !newest) return;
    CComBSTR type;
    CComBSTR name;
    // Only a 3-D sketch is removed; any other newest feature is left alone.
    if (newest->GetTypeName(&type) != S_OK || type.ToWString() != hostapi::kType3DSketch ||
        newest->GetName(&name) != S_OK)
        return;
    model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(name, CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    VARIANT_BOOL deleted = VARIANT_FALSE;
    // Deletes only after a confirmed selection, since DeleteSelection acts on whatever is
    // selected.
    if (selected != VARIANT_FALSE) model->DeleteSelection(kDeleteOption, &deleted);
    model->ClearSelection(hostapi::kClearWholeSelection);
}

int CReferenceAxisFeature::CreateInModeller() {
    IModelDoc* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    const long before = FeatureCount(model);
    // Lets each failing step undo and return 0 in one statement, using the count read before the
    // sketch was opened.
    auto refuse = [&] {
        UndoPartialCreation(before);
        return 0;
    };
    if (model->Insert3DSketch() != S_OK) return refuse();
    CComPtr<ISketchPoint> first;
    if (model->CreateSketchPoint(m_RootPoint.x(), m_RootPoint.y(), m_RootPoint.z(), &first) != S_OK || !first)
        return refuse();
    CComPtr<ISketchPoint> second;
    if (model->CreateSketchPoint(m_EndPoint.x(), m_EndPoint.y(), m_EndPoint.z(), &second) != S_OK || !second)
        return refuse();
    CAutomaticRecogMgr* manager = m_pDocument->GetRefPlaneMgr();
    if (KVDocument::m_bAddConstraintsToSketch == 1 && manager != nullptr) manager->FixAllSketchPoints();
    // Has to run while the sketch is still open, because it works on the active sketch. Automatic
    // dimensioning, when on, takes its place.
    if (KVDocument::m_bAutoConstrainAll == 1) {
        CComPtr<ISketch> sketch;
        if (model->GetActiveSketch(&sketch) == S_OK && sketch && CKVFeatureControls::GetInstance()->GetAutoDim() == 0) {
            LONG fixed = 0;
            sketch->ConstrainAll(&fixed);
        }
    }
    if (model->Insert3DSketch() != S_OK) return refuse();
    // The axis is made from the selection, so nothing but the two points may be in it.
    if (model->ClearSelection(hostapi::kClearWholeSelection) != S_OK) return refuse();
    if (!SelectPoint(first) || !SelectPoint(second)) return refuse();
    VARIANT_BOOL inserted = VARIANT_FALSE;
    if (model->InsertAxis(&inserted) != S_OK || inserted == VARIANT_FALSE) return refuse();
    IFeature* last = nullptr;
    m_pDocument->GetLastFeature(last);
    CComPtr<IFeature> axis;
    // Attach takes over the reference without adding one, so the smart pointer releases it exactly
    // once.
    axis.Attach(last);
    CComBSTR name;
    if (!axis || axis->GetName(&name) != S_OK || name.ToWString().empty()) return 0;
    m_strHostName = name.ToWString();
    // Set only once a name is known, because Select relies on the name whenever this flag is set.
    m_bCreated = 1;
    return 1;
}

int CReferenceAxisFeature::Select(const int& mark) {
    if (m_bCreated == 0 || m_pDocument == nullptr) return 0;
    IModelDoc* model = m_pDocument->GetModelDoc();
    if (model == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The axis replaces the current selection instead of joining it, so it should be selected
    // before anything that is added to it.
    model->SelectByID(CComBSTR(m_strHostName.c_str()), CComBSTR(L"AXIS"), 0.0, 0.0, 0.0, VARIANT_FALSE, mark,
                      &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int CReferenceAxisFeature::ShowInfo() {
    char text[512];
    const std::string name(m_strHostName.begin(), m_strHostName.end());
    // The size limit cuts a very long axis name, so the text always fits the buffer and stays
    // terminated.
    std::snprintf(text, sizeof text, "Root Point :  { %lf %lf %lf } \nAxis Normal : { %lf %lf %lf }\n Axis Name : %s",
                  m_RootPoint.x(), m_RootPoint.y(), m_RootPoint.z(), m_Direction.x(), m_Direction.y(), m_Direction.z(),
                  name.c_str());
    AfxMessageBox(CString(text).GetString(), MB_OK);
    return 1;
}
