// The display services on the plate with a hole: the attributes of the selected edges of
// chamfer and fillet work and their attribute features, the display of the recognised features
// on the part by pass and run, the original body shown again, and the highlight of tree
// features.
#include "document/tests/ServicesTestSupport.h"

#include "document/CDisplayManager.h"
#include "document/CFeatHighLighter.h"
#include "feature_tree/CPFTreeFeat.h"
#include "modeler/PartLinks.h"
#include "platform/host/IEntity.h"
#include "platform/host/IModelView.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace {

using servicestest::DocumentServices;

// Fixture holding the part's active body and finding its faces and edges by position. The two
// switches it saves are static, so they are put back after each test.
class Display : public DocumentServices {
protected:
    void SetUp() override {
        DocumentServices::SetUp();
        ASSERT_EQ(m_document->GetActivePartBody(m_body), 1);
        m_savedFresh = KVDocument::m_bCreateFreshPartDocument;
        m_savedViewSettings = KVDocument::m_bChange_ViewSettings;
    }
    void TearDown() override {
        KVDocument::m_bCreateFreshPartDocument = m_savedFresh;
        KVDocument::m_bChange_ViewSettings = m_savedViewSettings;
        DocumentServices::TearDown();
    }
    // Returns the first face that contains the point, so a point on a shared edge would fit
    // several faces; the tests pick points inside one face. If no face contains it, the result is
    // a null face.
    MOD_FACE FaceAt(const FRPosition& point) const {
        MODENT_LIST faces;
        m_body.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i)
            if (MOD_FACE(faces[i]).isOnFace(point, 0) == 1) return MOD_FACE(faces[i]);
        return {};
    }
    // An edge is found by its midpoint within 1e-9, so the caller has to give the exact middle and
    // not just any point of the edge. The result is null when none fits.
    MOD_EDGE EdgeAt(const FRPosition& middle) const {
        MODENT_LIST edges;
        m_body.all_edges(edges);
        for (int i = 0; i < edges.num_ents(); ++i)
            if (MOD_EDGE(edges[i]).mid_pos().distance(middle) < 1e-9) return MOD_EDGE(edges[i]);
        return {};
    }
    // Gets the host's selectable object from a modeler face or edge. The VARIANT_TRUE makes Select
    // add to the current selection, which lets a test select several entities one after the other.
    // A null entity fails the ASSERT.
    template <class Entity>
    void Select(const Entity& entity) {
        CComQIPtr<IEntity> selectable(static_cast<IUnknown*>(entity.data()));
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_TRUE(selectable);
        selectable->Select(VARIANT_TRUE, 0, &selected);
    }

    MOD_BODY m_body;
    int m_savedFresh = 0;
    int m_savedViewSettings = 0;
};

TEST_F(Display, SelectedEdgesWithoutANameGetAnAttributeAndTheLastNameComesBack) {
    Select(EdgeAt({0.05, 0.0, 0.01}));
    // The face selected between the two edges is passed over and takes no number: the edges become
    // 0 and 1, and the name returned is the last one given.
    Select(FaceAt({0.02, 0.02, 0.01}));
    Select(EdgeAt({0.05, 0.06, 0.01}));
    const CString last = m_document->AttachFilletAttribOnGetSelectedEdge();
    EXPECT_EQ(last, L"KVChamFilEdge1");
    CString first;
    CComQIPtr<IEdge> edge(static_cast<IUnknown*>(EdgeAt({0.05, 0.0, 0.01}).data()));
    m_document->GetEdgeName(first, edge);
    EXPECT_EQ(first, L"KVChamFilEdge0");
    // Both edges are named now: nothing more is attached.
    EXPECT_TRUE(m_document->AttachFilletAttribOnGetSelectedEdge().IsEmpty());
}

TEST_F(Display, OnlyTheChamferAndFilletAttributeFeaturesAreDeleted) {
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Attribute", L"KVChamFilEdge0"));
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Attribute", L"Other Attribute"));
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Attribute", L"KVChamFilEdge1"));
    // The name has the right beginning but the feature is of another type, and the marker above
    // has the right type but another name. A feature is deleted only when both fit.
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"CosmeticThread", L"KVChamFilEdge9"));
    EXPECT_EQ(m_document->DeleteChamFilFeatureAttributes(), 1);
    const std::vector<std::wstring> names = HistoryNames();
    // The markers were added at the end of the history, so the last two names are the survivors in
    // the order they were added.
    EXPECT_EQ(std::vector<std::wstring>(names.end() - 2, names.end()),
              (std::vector<std::wstring>{L"Other Attribute", L"KVChamFilEdge9"}));
    // Nothing left to delete: the host is asked nothing.
    m_host.ClearCallLog();
    EXPECT_EQ(m_document->DeleteChamFilFeatureAttributes(), 1);
    EXPECT_EQ(m_host.CallCount("IModelDoc::DeleteSelection"), 0u);
}

// The features go on the part for a local recognition, for a later pass and once the fresh part
// exists. In a first pass with no fresh part to come, the number of undo states decides: with one
// state nothing is shown, with two the body is set on the part.
TEST_F(Display, TheFeaturesGoOnThePartByPassAndRun) {
    struct Case {
        const char* name;
        int pass;
        int freshCreated;
        int createFresh;
        int undoStates;
        int local;
        bool onPart;
    };
    const Case cases[] = {
        {"a later pass", 2, 0, 1, 0, 0, true},
        {"the first pass, a fresh part to come", 1, 0, 1, 0, 0, false},
        {"the first pass in a fresh part", 1, 1, 1, 0, 0, true},
        {"the first pass in the part, one state", 1, 0, 0, 1, 0, false},
        {"the first pass in the part, two states", 1, 0, 0, 2, 0, true},
        {"a local recognition", 1, 0, 1, 0, 1, true},
    };
    CDisplayManager* display = m_document->GetDisplayManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_BODY part;
        ASSERT_EQ(m_document->GetActivePartBody(part), 1);
        // Each round sets the display up again from the part's body, because the cleanup at the
        // end of the round before has undone it.
        ASSERT_EQ(display->SetBodyToDisplay(part), 1);
        display->GetBodyForProcessing(m_document->m_WorkingBody);
        m_document->GetRefPlaneMgr()->m_nPassNumber = c.pass;
        m_document->m_bFreshPartCreated = c.freshCreated;
        KVDocument::m_bCreateFreshPartDocument = c.createFresh;
        m_document->m_bLocalRecognition = c.local;
        // The undo list would carry over from one case to the next, so it is emptied before this
        // case adds its own states.
        m_document->CleanupUndoRedoList();
        for (int i = 0; i < c.undoStates; ++i) {
            AppendFeatures(1);
            m_document->AddtoUndoRedoList(m_document->m_WorkingBody.data());
        }
        ASSERT_EQ(m_document->GetUndoStateCount(), c.undoStates);
        m_host.ClearCallLog();
        const std::size_t lines = m_host.MacroLines().size();
        EXPECT_EQ(m_document->DisplayFeaturesOnBody(), 1);
        // IFeature::SetBody stands for the features reaching the part: exactly one call when they
        // are shown and none otherwise. The journal grows in the same cases only.
        EXPECT_EQ(m_host.CallCount("IFeature::SetBody"), c.onPart ? 1u : 0u);
        EXPECT_EQ(m_host.MacroLines().size() > lines, c.onPart) << "the rebuild's journal block";
        m_document->CleanupDisplayFeaturesOnBody();
    }
    // These two belong to the document and not to the static switches, so TearDown does not put
    // them back.
    m_document->m_bFreshPartCreated = 0;
    m_document->m_bLocalRecognition = 0;
}

TEST_F(Display, TheOriginalBodyComesBackAndTheJournalSaysSo) {
    KVDocument::m_bChange_ViewSettings = 1;
    // 77 is a marker: with the view switch on, the display state field must not be written.
    m_document->m_nViewDisplayState = 77;
    const std::size_t lines = m_host.MacroLines().size();
    ASSERT_EQ(m_document->DisplayOriginalBody(), 1);
    EXPECT_EQ(m_document->m_nViewDisplayState, 77) << "the whole view is kept instead";
    // Each call of DisplayOriginalBody writes four journal lines. The total of 8 checked further
    // down is thus two calls, and deleting the feature tree in between adds none.
    EXPECT_EQ(m_host.MacroLines().size(), lines + 4);
    // A part without an imported feature still gets the journal lines.
    ASSERT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    KVDocument::m_bChange_ViewSettings = 0;
    CComPtr<IModelView> view;
    ASSERT_EQ(m_model->GetActiveView(&view), S_OK);
    ASSERT_TRUE(view);
    // Both states are switched on so that the result is known: with the view switch off they are
    // read into the field as the flags 2 and 1, together 3.
    ASSERT_EQ(view->SetDisplayState(2, 1), S_OK);
    ASSERT_EQ(view->SetDisplayState(1, 1), S_OK);
    ASSERT_EQ(m_document->DisplayOriginalBody(), 1);
    EXPECT_EQ(m_host.MacroLines().size(), lines + 8);
    EXPECT_EQ(m_document->m_nViewDisplayState, 2 | 1) << "the plate shows shaded, with its edges";
}

TEST_F(Display, TreeFeaturesAreHighlightedByTheirFacesAndTheHighlightCleared) {
    CFeatHighLighter* highlighter = m_document->GetFeatureHighLighter();
    ASSERT_NE(highlighter, nullptr);
    CObList none;
    EXPECT_EQ(highlighter->HighlightFeatures(nullptr, none), 1);
    EXPECT_EQ(SelectionCount(), 0);
    // The tree features live on the stack and the list holds only pointers, so the highlighter
    // must not delete what it is given.
    CPFTreeFeat hole;
    hole.GetEntities().push(FaceAt({0.045, 0.03, 0.005}));
    CPFTreeFeat plate;
    plate.GetEntities().push(FaceAt({0.02, 0.02, 0.01}));
    plate.GetEntities().push(FaceAt({0.02, 0.02, 0.0}));
    KVFeature other;  // no tree feature: passed over
    CObList features;
    features.AddTail(&hole);
    features.AddTail(&other);
    features.AddTail(&plate);
    EXPECT_EQ(highlighter->HighlightFeatures(nullptr, features), 1);
    // One face of the hole and two of the plate make 3; the plain KVFeature between them adds
    // nothing and does not stop the walk.
    EXPECT_EQ(SelectionCount(), 3);
    EXPECT_EQ(highlighter->ClearHighlight(), 1);
    EXPECT_EQ(SelectionCount(), 0);
}

TEST_F(Display, AttributesAreRemovedFromTheInitialWorkingBodyOnly) {
    EXPECT_TRUE(m_document->m_InitialWorkingBody.isNULL());
    // A document without an initial working body is no failure: there is nothing to remove and the
    // answer is still 1.
    EXPECT_EQ(m_document->RemoveAttributesOnBody(), 1);
    const MOD_BODY linked = CopyBodyWithPartLinks(m_body);
    // The document's body and the local one share the same faces, so the removal shows through the
    // local handle as well.
    m_document->m_InitialWorkingBody = linked;
    ASSERT_TRUE(GetPartLinkFace(linked.face()).notNULL());
    EXPECT_EQ(m_document->RemoveAttributesOnBody(), 1);
    EXPECT_TRUE(GetPartLinkFace(linked.face()).isNULL());
}

}  // namespace
