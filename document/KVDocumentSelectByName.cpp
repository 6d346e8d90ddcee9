// KVDocument: selecting a host feature by its name, under the selection type its host type
// name maps to.
#include "document/KVDocument.h"

#include "platform/com/CComBSTR.h"

#include <string_view>

namespace {

/// The host feature types that select as body features, in the order they are tested.
constexpr std::wstring_view kBodyFeatureTypes[] = {
    L"Imported",  L"BaseBody",  L"Boss",     L"Cut",        L"Chamfer",    L"Fillet",       L"Cavity",
    L"Draft",     L"MirrorSolid", L"CirPattern", L"LPattern", L"MirrorPattern", L"Shell",    L"Blend",
    L"BlendCut",  L"Extrusion", L"RefCurve", L"Revolution", L"RevCut",     L"Sweep",        L"SweepCut",
    L"Stock",     L"SurfCut",   L"Thicken",  L"ThickenCut", L"VarFillet",  L"SketchHole",   L"HoleWzd"};

// Pairs a host type name with the selection type SelectByID expects, for the types that do not
// share "BODYFEATURE".
struct ReferenceType {
    std::wstring_view typeName;
    const wchar_t* selectionType;
};
constexpr ReferenceType kReferenceTypes[] = {
    {L"RefPlane", L"PLANE"}, {L"RefAxis", L"AXIS"}, {L"ReferenceCurve", L"REFCURVE"}, {L"RefSurface", L"REFSURFACE"}};

}  // namespace

// Compares whole names, case included: "Cut" gives "BODYFEATURE", "RefPlane" gives "PLANE" and
// "cut" gives null. The result is a literal or null, never a string to free.
const wchar_t* KVDocument::SelectionTypeOfFeatureType(const CString& typeName) {
    const std::wstring_view type(typeName.GetString(), static_cast<std::size_t>(typeName.GetLength()));
    for (std::wstring_view body : kBodyFeatureTypes)
        if (type == body) return L"BODYFEATURE";
    for (const ReferenceType& reference : kReferenceTypes)
        if (type == reference.typeName) return reference.selectionType;
    return nullptr;
}

int KVDocument::SelectFeatureByName(CString& name, CString& typeName, int replace) {
    // Resolved before the selection is touched, so an unknown type or a missing model returns 0
    // and leaves the selection as it was.
    const wchar_t* selectionType = SelectionTypeOfFeatureType(typeName);
    if (selectionType == nullptr || !m_pModelDoc) return 0;
    const CComBSTR featureName(name.GetString());
    const CComBSTR type(selectionType);
    if (replace != 0) ClearSelection();
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The flag is the reverse of replace: with replace at 0 the feature is added to the current
    // selection.
    if (m_pModelDoc->SelectByID(featureName, type, 0.0, 0.0, 0.0, replace != 0 ? VARIANT_FALSE : VARIANT_TRUE, 0,
                                &selected) != S_OK)
        return 0;
    // The call can succeed without selecting anything, so the flag is tested as well as the
    // status.
    return selected != VARIANT_FALSE ? 1 : 0;
}
