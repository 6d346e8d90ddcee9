// Selecting a host feature by its name: every host feature kind the selection-type table maps,
// replacing or adding to the selection, the type names it does not map, and the dialog that
// asks for a name and a type.
#include "document/tests/ServicesTestSupport.h"

#include "document/CSelectFeatByName.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"

namespace {

using servicestest::DocumentServices;

class SelectByName : public DocumentServices {
protected:
    /// The name of the object selected at index (1-based); empty when it is no feature.
    std::wstring SelectedFeatureName(LONG index) {
        // The smart pointers release what they hold on every way out, the early returns included.
        CComPtr<ISelectionMgr> selection;
        m_model->GetSelectionManager(&selection);
        CComPtr<IDispatch> object;
        if (!selection || selection->GetSelectedObject(index, &object) != S_OK) return {};
        // Asks the selected object for IFeature; the pointer stays null when the object is
        // something else, such as a face, and the name comes back empty.
        CComQIPtr<IFeature> feature(object.p);
        CComBSTR name;
        if (!feature || feature->GetName(&name) != S_OK) return {};
        return name.ToWString();
    }

    // A running total over the host's call log, so a test compares it before and after a call and
    // does not expect a fixed number.
    std::size_t SelectCalls() const { return m_host.CallCount("IModelDoc::SelectByID"); }
};

TEST_F(SelectByName, EveryFeatureKindOfTheTableIsSelectedUnderItsSelectionType) {
    struct Case {
        const wchar_t* type;
        const wchar_t* selectionType;
    };
    const Case cases[] = {
        {L"Imported", L"BODYFEATURE"},    {L"BaseBody", L"BODYFEATURE"},     {L"Boss", L"BODYFEATURE"},
        {L"Cut", L"BODYFEATURE"},         {L"Chamfer", L"BODYFEATURE"},      {L"Fillet", L"BODYFEATURE"},
        {L"Cavity", L"BODYFEATURE"},      {L"Draft", L"BODYFEATURE"},        {L"MirrorSolid", L"BODYFEATURE"},
        {L"CirPattern", L"BODYFEATURE"},  {L"LPattern", L"BODYFEATURE"},     {L"MirrorPattern", L"BODYFEATURE"},
        {L"Shell", L"BODYFEATURE"},       {L"Blend", L"BODYFEATURE"},        {L"BlendCut", L"BODYFEATURE"},
        {L"Extrusion", L"BODYFEATURE"},   {L"RefCurve", L"BODYFEATURE"},     {L"Revolution", L"BODYFEATURE"},
        {L"RevCut", L"BODYFEATURE"},      {L"Sweep", L"BODYFEATURE"},        {L"SweepCut", L"BODYFEATURE"},
        {L"Stock", L"BODYFEATURE"},       {L"SurfCut", L"BODYFEATURE"},      {L"Thicken", L"BODYFEATURE"},
        {L"ThickenCut", L"BODYFEATURE"},  {L"VarFillet", L"BODYFEATURE"},    {L"SketchHole", L"BODYFEATURE"},
        {L"HoleWzd", L"BODYFEATURE"},     {L"RefPlane", L"PLANE"},           {L"RefAxis", L"AXIS"},
        {L"ReferenceCurve", L"REFCURVE"}, {L"RefSurface", L"REFSURFACE"},
    };
    // Each round adds a feature named after its type, for example MyRefPlane for RefPlane, and
    // selects it as PLANE. The features pile up in the part, so the name has to pick out the right
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::wstring name = std::wstring(L"My") + c.type;
        ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", c.type, name));
        // Compares the characters; the table's string and the expected one need not be the same
        // pointer.
        EXPECT_STREQ(KVDocument::SelectionTypeOfFeatureType(CString(c.type)), c.selectionType);
        CString featureName(name.c_str());
        CString typeName(c.type);
        EXPECT_EQ(m_document->SelectFeatureByName(featureName, typeName, 1), 1);
        // The selection of the round before is still there when the call is made, so a count of 1
        // also shows that the argument 1 replaced it.
        EXPECT_EQ(SelectionCount(), 1);
        EXPECT_EQ(SelectedFeatureName(1), name);
    }
}

TEST_F(SelectByName, ReplacingClearsTheSelectionAndAddingKeepsIt) {
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"RefPlane", L"Offset Plane"));
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Fillet", L"Fillet1"));
    CString plane(L"Offset Plane");
    CString planeType(L"RefPlane");
    CString fillet(L"Fillet1");
    CString filletType(L"Fillet");
    // The last argument decides: 1 clears the selection first, 0 adds to it. The fillet alone
    // gives 1, the plane added gives 2, and the plane with replacing gives 1 again.
    ASSERT_EQ(m_document->SelectFeatureByName(fillet, filletType, 1), 1);
    EXPECT_EQ(m_document->SelectFeatureByName(plane, planeType, 0), 1);
    EXPECT_EQ(SelectionCount(), 2);
    EXPECT_EQ(m_document->SelectFeatureByName(plane, planeType, 1), 1);
    EXPECT_EQ(SelectionCount(), 1);
    EXPECT_EQ(SelectedFeatureName(1), L"Offset Plane");
    // A name the part does not have selects nothing, and replacing has cleared the selection.
    CString missing(L"No Such Plane");
    // Clearing comes before the name is looked up, so a failed call with replacing still costs the
    // user the old selection.
    EXPECT_EQ(m_document->SelectFeatureByName(missing, planeType, 1), 0);
    EXPECT_EQ(SelectionCount(), 0);
}

TEST_F(SelectByName, ATypeNameOutsideTheTableSelectsNothingAndAsksTheHostNothing) {
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"RefPlane", L"Offset Plane"));
    CString plane(L"Offset Plane");
    CString planeType(L"RefPlane");
    ASSERT_EQ(m_document->SelectFeatureByName(plane, planeType, 1), 1);
    // Near misses of real entries are among these: a different case and a trailing blank. The
    // match is exact, with no trimming or case folding.
    for (const wchar_t* type : {L"refplane", L"", L"ProfileFeature", L"Rib", L"Imported "}) {
        SCOPED_TRACE(type);
        // Read in each round, so the comparison below covers this round's call alone.
        const std::size_t calls = SelectCalls();
        CString typeName(type);
        // The type is checked before anything is cleared. That is the difference from an unknown
        // name with a known type, which leaves the selection empty.
        EXPECT_EQ(m_document->SelectFeatureByName(plane, typeName, 1), 0);
        EXPECT_EQ(SelectCalls(), calls);
        EXPECT_EQ(SelectionCount(), 1) << "the selection is left as it was";
        EXPECT_EQ(KVDocument::SelectionTypeOfFeatureType(typeName), nullptr);
    }
}

TEST_F(SelectByName, TheDialogTakesTheNameAndTheTypeFromItsTextBoxes) {
    CSelectFeatByName dialog;
    EXPECT_TRUE(dialog.m_strFeatureName.IsEmpty());
    EXPECT_TRUE(dialog.m_strFeatureType.IsEmpty());
    // The driver has to be in place before DoModal, which does not return until the dialog is
    // closed; it fills both boxes and presses OK in the user's stead.
    CModalDriverScope driver([](CWnd& window) {
        AfxTypeText(*window.GetDlgItem(CSelectFeatByName::IDC_FEATURE_NAME), L"Fillet1");
        AfxTypeText(*window.GetDlgItem(CSelectFeatByName::IDC_FEATURE_TYPE), L"Fillet");
        AfxPressButton(window, IDOK);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Pressing OK has carried the text of the boxes into the two members, which were empty until
    // then.
    EXPECT_EQ(dialog.m_strFeatureName, L"Fillet1");
    EXPECT_EQ(dialog.m_strFeatureType, L"Fillet");
    // The part gets the matching feature only now: the dialog collects text and does not need the
    // feature to exist, while the selection does.
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Fillet", L"Fillet1"));
    EXPECT_EQ(m_document->SelectFeatureByName(dialog.m_strFeatureName, dialog.m_strFeatureType, 1), 1);
}

}  // namespace
