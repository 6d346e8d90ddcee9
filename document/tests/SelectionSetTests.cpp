// The shared interactive selection set on the plate with a hole: the host's selection read with
// a point per entity, the lists and counts the setters leave, the entities found again from the
// points in API mode (never from more points than were stored), the extra-face points, the
// older page's boxes, and the base faces selected in the host again.
#include "document/tests/ServicesTestSupport.h"

#include "document/CInteractiveSelectionSet.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "ui/CPropertyPageDialog.h"

namespace {

using servicestest::DocumentServices;

// Drives one CInteractiveSelectionSet through the host: a test selects entities of the open plate
// under a mark, lets the set read them, and compares the lists it gives back with faces and edges
// found by position on the part's body. SetUp makes that body the working body and turns API mode
// off, so the getters start by giving the stored lists. A test that sets the static m_IsApiCall to
// 1 makes them search the working body by stored points instead. That flag and the page mode
// outlive a test, so TearDown puts both back before the base TearDown runs.
class SelectionSet : public DocumentServices {
protected:
    void SetUp() override {
        DocumentServices::SetUp();
        ASSERT_EQ(m_document->GetActivePartBody(m_body), 1);
        // The API-mode getters look for faces on this body, so it has to be in place before a test
        // switches the mode on.
        m_document->m_WorkingBody = m_body;
        // The points lie inside their faces, clear of the edges. (0.02, 0.02) is about 0.032 from
        // the hole's axis at (0.05, 0.03), well outside its radius of 0.005, and x 0.045 is the
        // axis less that radius, which puts m_wall on the cylinder at half height.
        m_top = FaceAt({0.02, 0.02, 0.01});
        m_bottom = FaceAt({0.02, 0.02, 0.0});
        m_front = FaceAt({0.02, 0.0, 0.005});
        m_wall = FaceAt({0.045, 0.03, 0.005});
        // The top front edge runs from x 0 to x 0.1, so its middle, which EdgeAt compares, is at x
        // 0.05.
        m_topFront = EdgeAt({0.05, 0.0, 0.01});
        ASSERT_TRUE(m_top.notNULL() && m_bottom.notNULL() && m_front.notNULL() && m_wall.notNULL());
        ASSERT_TRUE(m_topFront.notNULL());
        m_savedApiCall = KVDocument::m_IsApiCall;
        KVDocument::m_IsApiCall = 0;
    }
    void TearDown() override {
        KVDocument::m_IsApiCall = m_savedApiCall;
        g_pKVApp->SetPageMode(1);
        // Emptied before the base TearDown, so the set no longer holds entities of the plate while
        // that runs.
        m_set.Clear();
        DocumentServices::TearDown();
    }

    // Returns the first face, in the body's own order, that holds the point. On a shared edge that
    // order would decide, so callers pass points inside a face. Without a match the handle is
    // null, which SetUp asserts against.
    MOD_FACE FaceAt(const FRPosition& point) const {
        MODENT_LIST faces;
        m_body.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i)
            if (MOD_FACE(faces[i]).isOnFace(point, 0) == 1) return MOD_FACE(faces[i]);
        return {};
    }
    // Matches an edge by its middle to within 1e-9, so another point of the same edge finds
    // nothing and gives a null handle.
    MOD_EDGE EdgeAt(const FRPosition& middle) const {
        MODENT_LIST edges;
        m_body.all_edges(edges);
        for (int i = 0; i < edges.num_ents(); ++i)
            if (MOD_EDGE(edges[i]).mid_pos().distance(middle) < 1e-9) return MOD_EDGE(edges[i]);
        return {};
    }
    // Adds to the host selection instead of replacing it, so successive calls build it up in call
    // order, and the mark decides which list of the set the entity reaches. A failed ASSERT in
    // here leaves only this helper; the calling test carries on.
    template <class Entity>
    void Select(const Entity& entity, LONG mark = 0) {
        // Asks the entity's own host object for IEntity, which is why one template serves both
        // faces and edges. The pointer is null if the object lacks the interface.
        CComQIPtr<IEntity> selectable(static_cast<IUnknown*>(entity.data()));
        ASSERT_TRUE(selectable);
        VARIANT_BOOL selected = VARIANT_FALSE;
        selectable->Select(VARIANT_TRUE, mark, &selected);
        ASSERT_EQ(selected, VARIANT_TRUE);
    }
    // Keeps the given order and any duplicates; the extra-point test relies on passing the same
    // face twice.
    static MODENT_LIST ListOf(std::initializer_list<MOD_FACE> faces) {
        MODENT_LIST list;
        for (const MOD_FACE& face : faces) list.push(face);
        return list;
    }
    // Compares handles and ignores position, so the tests using it do not depend on the order of a
    // list.
    static bool Contains(const MODENT_LIST& list, const MOD_FACE& face) {
        for (int i = 0; i < list.num_ents(); ++i)
            if (MOD_FACE(list[i]) == face) return true;
        return false;
    }

    CInteractiveSelectionSet m_set;
    MOD_BODY m_body;
    MOD_FACE m_top;
    MOD_FACE m_bottom;
    MOD_FACE m_front;
    MOD_FACE m_wall;
    MOD_EDGE m_topFront;
    int m_savedApiCall = 0;
};

TEST_F(SelectionSet, AnEmptyHostSelectionLeavesEverythingEmpty) {
    // A type is set first so that the later check shows the reading resets it, even with nothing
    // selected.
    m_set.SetFeatureType(3);
    ASSERT_EQ(m_set.ReadHostSelection(), 1);
    EXPECT_EQ(m_set.GetFeatureType(), CInteractiveSelectionSet::kNoFeatureType);
    EXPECT_EQ(m_set.HasStoredPoints(), 0);
    MODENT_LIST list;
    EXPECT_EQ(m_set.GetFaces(list), 0);
    EXPECT_EQ(m_set.GetEdges(list), 0);
    EXPECT_EQ(m_set.GetMarkedFaces(list), 0);
    EXPECT_EQ(m_set.GetThirdFaces(list), 0);
    EXPECT_EQ(m_set.GetBaseFaces(list), 0);
    EXPECT_EQ(m_set.GetExtraFaces(list), 0);
}

// Selects the same three entities in two orders. The edge is read only when it comes before the
// marked face, while the face lists come out the same both times.
TEST_F(SelectionSet, EdgesAfterAMarkedFaceAreNotRead) {
    struct Case {
        const char* name;
        bool edgeFirst;
        int edges;
    };
    const Case cases[] = {{"face, marked face, edge", false, 0}, {"edge, face, marked face", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Select appends, so the host selection of the previous case has to go. The set itself is
        // not cleared: one face in the second round, not two, shows that a new reading replaces
        // the old one.
        m_model->ClearSelection(hostapi::kClearWholeSelection);
        if (c.edgeFirst) Select(m_topFront);
        Select(m_top);
        Select(m_front, CInteractiveSelectionSet::kMarkedFaceMark);
        if (!c.edgeFirst) Select(m_topFront);
        ASSERT_EQ(m_set.ReadHostSelection(), 1);
        MODENT_LIST faces;
        MODENT_LIST marked;
        MODENT_LIST edges;
        ASSERT_EQ(m_set.GetFaces(faces), 1);
        EXPECT_TRUE(MOD_FACE(faces[0]) == m_top);
        ASSERT_EQ(m_set.GetMarkedFaces(marked), 1);
        EXPECT_TRUE(MOD_FACE(marked[0]) == m_front);
        EXPECT_EQ(m_set.GetEdges(edges), c.edges);
        EXPECT_EQ(m_set.HasStoredPoints(), 1);
    }
}

TEST_F(SelectionSet, EachUnmarkedFaceGoesIntoTheFaceThirdAndBaseLists) {
    Select(m_top);
    Select(m_bottom);
    ASSERT_EQ(m_set.ReadHostSelection(), 1);
    // With 0 the getters give the stored lists, with 1 they search by the stored points; both ways
    // have to yield the same two faces.
    for (int api : {0, 1}) {
        SCOPED_TRACE(api);
        KVDocument::m_IsApiCall = api;
        MODENT_LIST faces;
        MODENT_LIST third;
        MODENT_LIST base;
        EXPECT_EQ(m_set.GetFaces(faces), 2);
        EXPECT_EQ(m_set.GetThirdFaces(third), 2);
        EXPECT_EQ(m_set.GetBaseFaces(base), 2);
        for (const MODENT_LIST* list : {&faces, &third, &base}) {
            EXPECT_TRUE(Contains(*list, m_top));
            EXPECT_TRUE(Contains(*list, m_bottom));
        }
    }
}

TEST_F(SelectionSet, InApiModeTheFacesAreFoundAgainOnTheWorkingBody) {
    Select(m_top);
    Select(m_front, CInteractiveSelectionSet::kMarkedFaceMark);
    ASSERT_EQ(m_set.ReadHostSelection(), 1);
    // The stored lists no longer matter once the selection changes: the points find the faces
    // on the working body, a copy of the part's body.
    m_document->m_WorkingBody = m_body.copy();
    KVDocument::m_IsApiCall = 1;
    MODENT_LIST faces;
    faces.push(m_bottom);  // kept: API mode appends
    // The returned number counts the faces found, not the length of the list: 1 is found, and with
    // m_bottom already there the list holds 2.
    ASSERT_EQ(m_set.GetFaces(faces), 1);
    ASSERT_EQ(faces.num_ents(), 2);
    EXPECT_TRUE(MOD_FACE(faces[1]).body() == m_document->m_WorkingBody);
    // The face found belongs to the copied body, so it is matched with m_top by geometry and not
    // by handle.
    EXPECT_TRUE(MOD_FACE(faces[1]).geometry_is_same(m_top) == 1);

    // Extra points: one per face, counted once per point; the marked points stay.
    MODENT_LIST extra = ListOf({m_top, m_wall, m_top});
    ASSERT_EQ(m_set.SetExtraFacePoints(extra), 1);
    MODENT_LIST found;
    // All three points hit a face, hence 3, but the top is not added a second time, so the list
    // holds only the top and the wall.
    EXPECT_EQ(m_set.GetExtraFaces(found), 3);
    EXPECT_EQ(found.num_ents(), 2);
    MODENT_LIST marked;
    EXPECT_EQ(m_set.GetMarkedFaces(marked), 1);
    m_set.Clear();
    MODENT_LIST none;
    EXPECT_EQ(m_set.GetExtraFaces(none), 0);
    EXPECT_EQ(none.num_ents(), 0);
}

// The reading stores one point for the face and one for the edge, and none for a marked face. The
// setters then assign longer lists without adding points, so in API mode the base getter still
// finds 1 face, not 4, and the marked getter finds 0.
TEST_F(SelectionSet, AssignedListsNeverMakeTheGettersReadPointsThatWereNotStored) {
    Select(m_top);
    Select(m_topFront);
    ASSERT_EQ(m_set.ReadHostSelection(), 1);
    MODENT_LIST allEdges;
    m_body.all_edges(allEdges);
    MODENT_LIST many = ListOf({m_top, m_bottom, m_front, m_wall});
    // Each setter counts its own list: the face count stays the face count.
    EXPECT_EQ(m_set.SetEdges(allEdges), allEdges.num_ents());
    EXPECT_EQ(m_set.SetMarkedFaces(many), 4);
    EXPECT_EQ(m_set.SetBaseFaces(many), 4);
    KVDocument::m_IsApiCall = 1;
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST marked;
    MODENT_LIST base;
    EXPECT_EQ(m_set.GetFaces(faces), 1);
    EXPECT_GE(m_set.GetEdges(edges), 1);
    EXPECT_LE(edges.num_ents(), 2) << "one stored edge point: the edge and no more";
    EXPECT_EQ(m_set.GetMarkedFaces(marked), 0) << "no marked point was stored";
    EXPECT_EQ(m_set.GetBaseFaces(base), 1);
    // Outside API mode the assigned lists are what the getters give.
    KVDocument::m_IsApiCall = 0;
    EXPECT_EQ(m_set.GetMarkedFaces(marked), 4);
    // The list still holds what the API-mode call put there, yet the number returned is that of
    // the assigned edges.
    EXPECT_EQ(m_set.GetEdges(edges), allEdges.num_ents());
}

TEST_F(SelectionSet, TheListsCopyAppendAndClearWithoutTouchingCounts) {
    m_set.SetFaces(ListOf({m_top}));
    // Replaces the list instead of extending it: one face before and two copied give 2, with
    // m_bottom first.
    m_set.CopyFaces(ListOf({m_bottom, m_front}));
    MODENT_LIST faces;
    EXPECT_EQ(m_set.GetFaces(faces), 2);
    EXPECT_TRUE(MOD_FACE(faces[0]) == m_bottom);
    m_set.SetMarkedFaces(ListOf({m_top}));
    // Appends, unlike SetMarkedFaces: 1 and 1 give 2.
    m_set.AddMarkedFaces(ListOf({m_wall}));
    MODENT_LIST marked;
    EXPECT_EQ(m_set.GetMarkedFaces(marked), 2);
    m_set.ClearMarkedFaces();
    EXPECT_EQ(m_set.GetMarkedFaces(marked), 0);
    // A null face ends the extra points; those before it stay.
    MODENT_LIST withEdge = ListOf({m_top});
    // The edge is what reads as a null face. Of top, edge and bottom only the top gets a point;
    // the call returns 0 and the bottom is not reached.
    withEdge.push(m_topFront);
    withEdge.push(m_bottom);
    EXPECT_EQ(m_set.SetExtraFacePoints(withEdge), 0);
    MODENT_LIST extra;
    // The extra face is found with API mode off as well.
    EXPECT_EQ(m_set.GetExtraFaces(extra), 1);
    // A fresh set assigned over the shared one leaves it in its constructed state.
    m_set.SetFeatureType(2);
    m_set = CInteractiveSelectionSet();
    EXPECT_EQ(m_set.GetFeatureType(), CInteractiveSelectionSet::kNoFeatureType);
    EXPECT_EQ(m_set.HasStoredPoints(), 0);
    MODENT_LIST after;
    EXPECT_EQ(m_set.GetExtraFaces(after), 0);
    EXPECT_EQ(m_set.GetFaces(after), 0);
}

// In contrast to unmarked faces read from the host, which land in three lists, an entity here goes
// into the list of its box alone: the first box feeds faces and edges, the second marked faces,
// the third third faces and the fourth base faces. The feature type comes from the page.
TEST_F(SelectionSet, TheOlderPagesBoxesFillTheSet) {
    auto* page = new CPropertyPageDialog;
    page->SetFeatureType(4);
    m_document->GetInteractiveRecogMgr()->SetOldPage(page);
    Select(m_top, CPropertyPageDialog::kFirstBoxMark);
    Select(m_topFront, CPropertyPageDialog::kFirstBoxMark);
    Select(m_front, CPropertyPageDialog::kSecondBoxMark);
    Select(m_wall, CPropertyPageDialog::kThirdBoxMark);
    Select(m_bottom, CPropertyPageDialog::kFourthBoxMark);
    ASSERT_EQ(m_set.FillFromPage(), 1);
    EXPECT_EQ(m_set.GetFeatureType(), 4);
    MODENT_LIST faces, edges, marked, third, base;
    EXPECT_EQ(m_set.GetFaces(faces), 1);
    EXPECT_EQ(m_set.GetEdges(edges), 1);
    EXPECT_EQ(m_set.GetMarkedFaces(marked), 1);
    EXPECT_EQ(m_set.GetThirdFaces(third), 1);
    EXPECT_EQ(m_set.GetBaseFaces(base), 1);
    EXPECT_TRUE(MOD_FACE(marked[0]) == m_front);
    EXPECT_TRUE(MOD_FACE(third[0]) == m_wall);
    EXPECT_TRUE(MOD_FACE(base[0]) == m_bottom);
    // Outside page mode the set stays empty.
    g_pKVApp->SetPageMode(0);
    // Still reports 1 although nothing is read, and what the earlier call had filled in is
    // dropped.
    EXPECT_EQ(m_set.FillFromPage(), 1);
    g_pKVApp->SetPageMode(1);
    EXPECT_EQ(m_set.GetFaces(faces), 0);
    EXPECT_EQ(m_set.GetFeatureType(), CInteractiveSelectionSet::kNoFeatureType);
}

TEST_F(SelectionSet, TheBaseFacesAreSelectedInTheHostUnlessSomethingIsSelected) {
    m_set.SetBaseFaces(ListOf({m_bottom, m_front}));
    Select(m_top);
    // The result is true whether or not anything gets selected, so the selection count has to tell
    // the two cases apart.
    EXPECT_TRUE(m_set.SelectBaseFacesInHost());
    EXPECT_EQ(SelectionCount(), 1) << "an existing selection is left as it is";
    m_model->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_TRUE(m_set.SelectBaseFacesInHost());
    ASSERT_EQ(SelectionCount(), 2);
    MODENT_LIST selected;
    EXPECT_EQ(m_document->GetAllSelFaces(selected), 2);
    EXPECT_TRUE(Contains(selected, m_bottom));
    EXPECT_TRUE(Contains(selected, m_front));
}

}  // namespace
