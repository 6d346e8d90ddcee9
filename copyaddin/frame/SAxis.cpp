// The reference axis record: capture from a host axis, the XML form and re-creation through a
// 3-D sketch of its two points, or reuse of an axis the target holds.
#include "copyaddin/frame/SAxis.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefAxisFeatureData.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketchPoint.h"
#include "platform/windows/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fetches the feature's object, asks it for the axis interface and lets the host fill six numbers:
// the first point in values[0..2], the second in values[3..5]. A feature whose object is not a
// reference axis fails at the query and gives false, so Capture and Create both have to test the
// result before they use the numbers.
bool AxisParameters(IFeature* feature, double values[6]) {
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK || !object) return false;
    CComQIPtr<IRefAxis> axis(object);
    return axis && axis->GetRefAxisParams(values) == S_OK;
}

}  // namespace

SAxis::SAxis() = default;

SAxis::SAxis(const FRPosition& first, const FRPosition& second) { SetTwoPoints(first, second); }

SAxis::SAxis(const FRPosition& root, const FRUnitVector& direction) { SetPointAndDirection(root, direction); }

// Works through the two-point constructor, so the root and the direction are derived from the
// points again. The kind becomes 1 and the axis counts as defined by points, even if the record it
// came from was built on references or on a point and a direction.
SAxis::SAxis(const CString& record)
    : SAxis(ParsePosition(GetElementValue(record, L"m_axisPoint1")),
            ParsePosition(GetElementValue(record, L"m_axisPoint2"))) {}

SAxis& SAxis::operator=(const SAxis& source) {
    if (this == &source) return *this;
    m_nKind = source.m_nKind;
    m_root = source.m_root;
    m_first = source.m_first;
    m_second = source.m_second;
    m_direction = source.m_direction;
    m_nDefinedByPoints = source.m_nDefinedByPoints;
    // The list goes over when the source is built on its references. With the flag at 1 Create
    // selects the two points and does not read the list.
    if (m_nDefinedByPoints == 0) m_references = source.m_references;
    return *this;
}

SAxis::~SAxis() = default;

// Points (0,0,0) and (0,0,2) give the root (0,0,0) and the direction (0,0,1). The two points must
// differ, since equal ones leave no length to normalise; Capture turns such an axis away before it
// gets here.
int SAxis::SetTwoPoints(const FRPosition& first, const FRPosition& second) {
    m_nKind = 1;
    m_nFound = 0;
    m_first = first;
    m_second = second;
    m_root = first;
    m_direction = normalise(second - first);
    m_nDefinedByPoints = 1;
    return 1;
}

void SAxis::SetPointAndDirection(const FRPosition& root, const FRUnitVector& direction) {
    m_nKind = 2;
    m_root = root;
    m_direction = direction;
    m_first = root;
    // Root (0,0,0) with direction (0,0,1) puts the second point at (0,0,-0.1). Going from the
    // first point to the second therefore runs against m_direction here, while after SetTwoPoints
    // the two agree.
    m_second = root - AxisDirectionOffset * direction;
    m_nDefinedByPoints = 1;
}

// Builds the two-point record first and turns it into one defined by references when the whole
// definition can be stored. Trouble while reading the definition therefore does not lose the axis,
// it leaves the two-point form. The caller owns the returned record.
SAxis* SAxis::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    double values[6] = {};
    if (!AxisParameters(feature, values)) return nullptr;
    const FRPosition first(values[0], values[1], values[2]);
    const FRPosition second(values[3], values[4], values[5]);
    if (first == second) return nullptr;
    auto* record = new SAxis(first, second);
    // The entities the axis was built on, when its definition gives them; an axis whose
    // entities give no stored point, that stands on another axis or on sketch points alone
    // keeps its two points.
    CComPtr<IDispatch> definition;
    CComQIPtr<IRefAxisFeatureData> data;
    if (feature->GetDefinition(&definition) == S_OK && definition) data = definition;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    SHORT granted = 0;
    if (data && active && data->AccessSelections(active, nullptr, &granted) == S_OK && granted == 1) {
        LONG count = 0;
        CComVariant entities;
        CComVariant types;
        std::vector<PlaneReference> references;
        // Starts as true, so that a missing count or a type array of another element kind ends in
        // the two-point form as well.
        bool failed = true;
        if (data->GetSelectionsCount(&count) == S_OK && count > 0 && data->GetSelections(&entities, &types) == S_OK &&
            types.vt == (VT_ARRAY | VT_I4) && types.parray != nullptr) {
            const auto objects = traxel::DispatchArray<IDispatch>(entities);
            LONG low = 0;
            SafeArrayGetLBound(types.parray, 1, &low);
            // The loop indexes the objects by the host's count, so both must agree before it
            // starts.
            failed = objects.size() != static_cast<std::size_t>(count);
            for (LONG i = 0; i < count && !failed; ++i) {
                // The type array may start at a bound other than 0, while objects is a vector
                // counted from 0. With a lower bound of 1, entity 0 has its type at index 1.
                const LONG index = low + i;
                LONG type = 0;
                SafeArrayGetElement(types.parray, &index, &type);
                PlaneReference reference;
                // One entity that cannot be stored ends the loop and discards the whole list,
                // because an axis on part of its entities would not be the same axis.
                failed = type == hostapi::kSelectReferenceAxis ||
                         StoreReferenceEntity(objects[static_cast<std::size_t>(i)], type, reference) == 0;
                if (!failed) references.push_back(reference);
            }
        }
        // Stands outside the inner test, so access that was granted is given back whether or not
        // the entities could be read.
        data->ReleaseSelectionAccess();
        // An axis through sketch points alone is made again through points of its own.
        const bool pointsOnly = std::all_of(references.begin(), references.end(), [](const PlaneReference& r) {
            return r.kind == hostapi::kSelectSketchPoint;
        });
        if (!failed && !references.empty() && !pointsOnly) {
            record->m_references = std::move(references);
            // Changed together with the list, so in a captured record the value 0 means that there
            // is at least one reference for SelectReferences to select.
            record->m_nDefinedByPoints = 0;
        }
    }
    return record;
}

int SAxis::ShowInfo() {
    wchar_t text[512];
    std::swprintf(text, sizeof text / sizeof text[0],
                  L"Root Point :  { %lf %lf %lf } \nAxis Normal : { %lf %lf %lf }\n Axis Name : %ls", m_root.x(),
                  m_root.y(), m_root.z(), m_direction.x(), m_direction.y(), m_direction.z(),
                  static_cast<LPCTSTR>(m_strName));
    MessageBoxW(nullptr, text, L"Traxel", MB_OK);
    return 1;
}

// Insert3DSketch works as a switch: the first call opens the sketch, the second closes it. The
// points are selected after the closing, starting from an empty selection, and InsertAxis then
// takes them from there.
int SAxis::SelectTwoPoints() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr || model->Insert3DSketch() != S_OK) return 0;
    CComPtr<ISketchPoint> first;
    CComPtr<ISketchPoint> second;
    const bool made = model->CreateSketchPoint(m_first.x(), m_first.y(), m_first.z(), &first) == S_OK && first &&
                      model->CreateSketchPoint(m_second.x(), m_second.y(), m_second.z(), &second) == S_OK && second;
    // The sketch is closed whether or not its points were made, so the part is not left in it.
    const bool closed = model->Insert3DSketch() == S_OK;
    if (!made || !closed) return 0;
    model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (first->Select(VARIANT_TRUE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return 0;
    selected = VARIANT_FALSE;
    return second->Select(VARIANT_TRUE, 0, &selected) == S_OK && selected != VARIANT_FALSE ? 1 : 0;
}

// Looks for an axis in the target with the record's points, and otherwise selects the geometry and
// has the host insert a new one. The search compares points even for a record built on references.
// A second call after success returns 1 at once and adds nothing.
int SAxis::Create() {
    if (m_nCreated == 1) return 1;
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;

    std::vector<CComPtr<IFeature>> axes;
    CComPtr<IFeature> feature;
    model->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR typeName;
        feature->GetTypeName(&typeName);
        if (typeName.ToWString() == hostapi::kTypeReferenceAxis) axes.push_back(feature);
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    if (!axes.empty()) {
        model->ClearSelection(hostapi::kClearWholeSelection);
        for (const CComPtr<IFeature>& axis : axes) {
            double values[6] = {};
            if (!AxisParameters(axis, values)) continue;
            // The same axis has exactly the same points, in the same order.
            if (values[0] != m_first.x() || values[1] != m_first.y() || values[2] != m_first.z() ||
                values[3] != m_second.x() || values[4] != m_second.y() || values[5] != m_second.z())
                continue;
            CComBSTR name;
            // An axis whose name cannot be read could not be reported through GetExistingAxisName,
            // so the search ends and a new axis is made.
            if (FAILED(axis->GetName(&name))) break;
            m_strExistingAxisName = CString(name.ToWString());
            m_nFound = 1;
            m_nCreated = 1;
            return 1;
        }
    }

    // InsertAxis receives no geometry, it works on what is selected. Nothing may clear or extend
    // the selection between this line and that call.
    if ((m_nDefinedByPoints == 1 ? SelectTwoPoints() : SelectReferences()) == 0) return 0;
    VARIANT_BOOL inserted = VARIANT_FALSE;
    if (model->InsertAxis(&inserted) != S_OK || inserted == VARIANT_FALSE) return 0;
    if (SetName(CString()) == 0) return 0;
    m_nFound = 0;
    m_nCreated = 1;
    return 1;
}

int SAxis::SelectReferences() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr || m_references.empty()) return 0;
    model->ClearSelection(hostapi::kClearWholeSelection);
    for (const PlaneReference& reference : m_references) {
        // An axis on fewer entities than it had would be another axis, or none.
        if (SelectPlaneReference(reference, 0) == 0) {
            model->ClearSelection(hostapi::kClearWholeSelection);
            return 0;
        }
    }
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    // The host is asked how many objects are really selected. If the selection manager cannot be
    // had, count stays 0 and the result is failure.
    if (model->GetSelectionManager(&selection) == S_OK && selection) selection->GetSelectedObjectCount(&count);
    return count > 0 ? 1 : 0;
}
