// The selection manager on the plate with a hole: records of picked edges and faces that
// toggle when picked again, loop records derived from an edge and a face of one loop and
// released when one of them goes, records deleted without a loop record keeping them, the
// interactive dialog's third list, the host's 17 selection filters, the older page's selection
// and the records carried onto a replaced body.
#include "document/tests/ServicesTestSupport.h"

#include "document/KVSelectionManager.h"
#include "modeler/PartLinks.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "ui/CPropertyPageDialog.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using servicestest::DocumentServices;

// The manager takes picks as IDispatch pointers. The cast adds no reference, so the face handle
// has to outlive the use; a temporary handle lasts to the end of the full expression it stands in.
IDispatch* Entity(const MOD_FACE& face) { return static_cast<IDispatch*>(face.data()); }
IDispatch* Entity(const MOD_EDGE& edge) { return static_cast<IDispatch*>(edge.data()); }

// The places used below fit a plate 0.1 by 0.06 by 0.01 with one corner at the origin: the front
// edges run along x from 0 to 0.1, so their middle is at 0.05.
class SelectionManager : public DocumentServices {
protected:
    // The base setup has to run first, because it provides the document. A fatal failure here
    // keeps the test body from running with null handles.
    void SetUp() override {
        DocumentServices::SetUp();
        m_manager = m_document->GetSelectionManager();
        ASSERT_NE(m_manager, nullptr);
        ASSERT_EQ(m_document->GetActivePartBody(m_body), 1);
        m_top = FaceAt({0.02, 0.02, 0.01});
        m_front = FaceAt({0.02, 0.0, 0.005});
        m_topFront = EdgeAt({0.05, 0.0, 0.01});
        m_topBack = EdgeAt({0.05, 0.06, 0.01});
        m_bottomFront = EdgeAt({0.05, 0.0, 0.0});
        // FaceAt and EdgeAt return an empty handle when nothing lies at the point; it is caught
        // here and not later as a puzzling refused pick.
        ASSERT_TRUE(m_top.notNULL() && m_front.notNULL());
        ASSERT_TRUE(m_topFront.notNULL() && m_topBack.notNULL() && m_bottomFront.notNULL());
    }
    void TearDown() override {
        // The application object is global and some tests switch the page mode to 0; without this
        // the next test would start in dialog mode.
        g_pKVApp->SetPageMode(1);
        DocumentServices::TearDown();
    }

    // Returns the first face that holds the point, so the point should lie inside a face and not
    // on an edge shared by two. A null body stands for m_body, which as a member cannot be a
    // default argument.
    MOD_FACE FaceAt(const FRPosition& point, const MOD_BODY* body = nullptr) const {
        MODENT_LIST faces;
        (body != nullptr ? *body : m_body).all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            MOD_FACE face(faces[i]);
            if (face.isOnFace(point, 0) == 1) return face;
        }
        return {};
    }
    // Matches by the middle of the edge, not by just any point on it: for the top front edge
    // (0.05, 0, 0.01) finds it and (0.02, 0, 0.01) does not.
    MOD_EDGE EdgeAt(const FRPosition& middle, const MOD_BODY* body = nullptr) const {
        MODENT_LIST edges;
        (body != nullptr ? *body : m_body).all_edges(edges);
        for (int i = 0; i < edges.num_ents(); ++i) {
            MOD_EDGE edge(edges[i]);
            if (edge.mid_pos().distance(middle) < 1e-9) return edge;
        }
        return {};
    }

    /// Places on the plate's faces and edges, to find the same entities on a new body.
    struct Places {
        // Each place is stored beside the old entity, because after the body is replaced the place
        // is the way to find the successor of that entity.
        std::vector<std::pair<FRPosition, MOD_FACE>> faces;
        std::vector<std::pair<FRPosition, MOD_EDGE>> edges;
    };
    // Has to be called while m_body is still in the part, before its feature tree is deleted.
    Places PlacesOfThePlate() const {
        Places places;
        MODENT_LIST faces;
        MODENT_LIST edges;
        m_body.all_faces(faces);
        m_body.all_edges(edges);
        for (int i = 0; i < faces.num_ents(); ++i)
            places.faces.emplace_back(MOD_FACE(faces[i]).getPointOnFace(), MOD_FACE(faces[i]));
        for (int i = 0; i < edges.num_ents(); ++i)
            places.edges.emplace_back(MOD_EDGE(edges[i]).mid_pos(), MOD_EDGE(edges[i]));
        return places;
    }
    /// What the interactive driver does once the new body is in the part: each of its faces
    /// and edges links locally to the plate's entity it replaces.
    void LinkBackToThePlate(const Places& places, const MOD_BODY& replaced) const {
        // The new entity comes first and the old one second, so the link leads from new to old.
        // Places with no counterpart on the new body are skipped without failing the test.
        for (const auto& [point, face] : places.faces)
            if (const MOD_FACE now = FaceAt(point, &replaced); now.notNULL()) AttachLocalPartLink(now, face);
        for (const auto& [middle, edge] : places.edges)
            if (const MOD_EDGE now = EdgeAt(middle, &replaced); now.notNULL()) AttachLocalPartLink(now, edge);
    }

    // Null stands for no record; the tests use that to check deletions as well as to reach a
    // record.
    KVSelectedObject* RecordOf(IDispatch* entity) const {
        KVSelectedObject* record = nullptr;
        m_manager->FindSelectedObject(entity, record);
        return record;
    }
    // The pointers belong to the manager and are stale once it removes the records. Inactive loop
    // records are returned too.
    std::vector<KVSelectedObject*> LoopRecords() const {
        std::vector<KVSelectedObject*> loops;
        const CObList& records = m_manager->GetRecords();
        for (POSITION at = records.GetHeadPosition(); at != nullptr;) {
            auto* record = static_cast<KVSelectedObject*>(records.GetAt(at));
            // Called for its side effect of moving the position on, which becomes null after the
            // last record and ends the loop.
            records.GetNext(at);
            if (record->Type() == KVSelectionLoop) loops.push_back(record);
        }
        return loops;
    }
    // Compares addresses and never looks into the record, so it can also be asked about a record
    // that has just been deleted.
    static bool Holds(const KVSelectedObject* loop, const KVSelectedObject* record) {
        for (POSITION at = loop->m_Links.GetHeadPosition(); at != nullptr;)
            if (loop->m_Links.GetNext(at) == record) return true;
        return false;
    }

    // Borrowed from the document, so it is not deleted here.
    KVSelectionManager* m_manager = nullptr;
    MOD_BODY m_body;
    MOD_FACE m_top;
    MOD_FACE m_front;
    MOD_EDGE m_topFront;
    MOD_EDGE m_topBack;
    MOD_EDGE m_bottomFront;
};

// The second pick neither adds a record nor removes the first: it switches it off and leaves its
// display number at 1.
TEST_F(SelectionManager, PickingAnEntityAgainTogglesItsOneRecord) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    EXPECT_EQ(m_manager->GetRecords().GetCount(), 1);
    KVSelectedObject* record = RecordOf(Entity(m_top));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->IsActive(), 0);
    EXPECT_EQ(record->GetDisplayNumber(), 1);
    int next = 0;
    m_manager->GetNextDisplayNumber(KVSelectionFace, next);
    EXPECT_EQ(next, 2) << "the face number counts up once";
    // Another object of the host for the same face finds the same record.
    MOD_BODY again;
    // Fetches the body a second time, so the face looked up below comes from a new handle and not
    // from m_top.
    m_document->GetActivePartBody(again);
    EXPECT_EQ(RecordOf(Entity(FaceAt({0.02, 0.02, 0.01}, &again))), record);
    // Types outside 0, 1, 2 and 4, and a null entity, are refused.
    EXPECT_EQ(m_manager->AddSelection(Entity(m_front), 3), 0);
    // The front face has no record yet, so if either refused call had stored one, the count below
    // would be 2.
    EXPECT_EQ(m_manager->AddSelection(nullptr, KVSelectionFace), 0);
    EXPECT_EQ(m_manager->GetRecords().GetCount(), 1);
}

// Neither pick makes a loop record alone; it appears with the second, when an active edge and an
// active face share a loop. The pointer kept in loop then shows that one record is switched off
// and on again, not replaced.
TEST_F(SelectionManager, AnEdgeAndAFaceOfOneLoopMakeOneLoopRecordThatFurtherEdgesJoin) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    auto loops = LoopRecords();
    ASSERT_EQ(loops.size(), 1u);
    KVSelectedObject* loop = loops[0];
    KVSelectedObject* edge = RecordOf(Entity(m_topFront));
    KVSelectedObject* face = RecordOf(Entity(m_top));
    EXPECT_EQ(loop->IsActive(), 1);
    EXPECT_TRUE(IsCompleteLoopRecord(loop));
    // Loops are numbered on their own: the edge and the face were recorded before it and the loop
    // still gets 1.
    EXPECT_EQ(loop->GetDisplayNumber(), 1);
    EXPECT_EQ(edge->m_bLinked, 1);
    EXPECT_EQ(face->m_bLinked, 1);
    EXPECT_TRUE(loop->m_LoopFace == m_top);
    // The record stands for the loop of the face that runs through the edge, the same one the
    // manager's own lookup returns.
    EXPECT_TRUE(MOD_LOOP(static_cast<IUnknown*>(loop->GetEntity())) == m_manager->GetLoopOfEdgeOnFace(m_topFront, m_top));

    // A second edge of the same loop joins the loop record.
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topBack), KVSelectionEdge), 1);
    ASSERT_EQ(LoopRecords().size(), 1u);
    EXPECT_TRUE(Holds(loop, RecordOf(Entity(m_topBack))));
    EXPECT_EQ(RecordOf(Entity(m_topBack))->m_bLinked, 1);

    // Switching the face off leaves the loop without a face: it is switched off and lets its
    // edges go.
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    // The loop record stays in the list, merely inactive, which lets the next pick of the face
    // bring it back.
    EXPECT_EQ(loop->IsActive(), 0);
    // The link is gone, but the face keeps its own record, so the later pick toggles it and does
    // not create a second one.
    EXPECT_FALSE(Holds(loop, face));
    EXPECT_EQ(RecordOf(Entity(m_topFront))->m_bLinked, 0);
    EXPECT_EQ(RecordOf(Entity(m_topBack))->m_bLinked, 0);

    // The face picked again switches the same loop record on with both edges.
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    // Still one: both edge records stayed active while the face was off, so relinking finds them
    // and fills the old loop record.
    ASSERT_EQ(LoopRecords().size(), 1u);
    EXPECT_EQ(loop->IsActive(), 1);
    EXPECT_TRUE(Holds(loop, RecordOf(Entity(m_topFront))));
    EXPECT_TRUE(Holds(loop, RecordOf(Entity(m_topBack))));
}

// The bottom front edge borders the front and the bottom face but not the top, so the top and this
// edge share no loop.
TEST_F(SelectionManager, AFaceAndAnEdgeOfAnotherFacesLoopMakeNoLoopRecord) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_bottomFront), KVSelectionEdge), 1);
    EXPECT_TRUE(LoopRecords().empty());
    EXPECT_EQ(RecordOf(Entity(m_bottomFront))->m_bLinked, 0);
    // The lookup answers with a null handle when the edge is not on the face; that is the case in
    // which no record is made.
    EXPECT_TRUE(m_manager->GetLoopOfEdgeOnFace(m_bottomFront, m_top).isNULL());
    // The front face does hold that edge: its loop record appears.
    ASSERT_EQ(m_manager->AddSelection(Entity(m_front), KVSelectionFace), 1);
    // The edge picked earlier is taken up when its face arrives, so the order of the picks does
    // not matter.
    EXPECT_EQ(LoopRecords().size(), 1u);
}

TEST_F(SelectionManager, ADeletedRecordIsGoneFromEveryLoopRecord) {
    // Two ways of deleting the same edge record go through the same checks: by the entity, and by
    // the type with all its records.
    struct Case {
        const char* name;
        std::function<int()> remove;
    };
    const Case cases[] = {
        {"RemoveSelection", [this] { return m_manager->RemoveSelection(Entity(m_topFront)); }},
        {"RemoveSelectionsOfType", [this] { return m_manager->RemoveSelectionsOfType(KVSelectionEdge); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round leaves records behind, and picking their entities again would toggle
        // them off, so each round starts empty.
        m_manager->RemoveAllSelections();
        ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
        ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
        ASSERT_EQ(LoopRecords().size(), 1u);
        KVSelectedObject* loop = LoopRecords()[0];
        // After the removal this pointer is stale; it is used for its address alone.
        const KVSelectedObject* edge = RecordOf(Entity(m_topFront));
        EXPECT_EQ(c.remove(), 1);
        EXPECT_EQ(RecordOf(Entity(m_topFront)), nullptr);
        EXPECT_FALSE(Holds(loop, edge));
        EXPECT_EQ(loop->IsActive(), 0) << "a loop without its edge is no loop";
        // With the loop incomplete, the remaining face is let go as well, so a later pick can link
        // it anew.
        EXPECT_EQ(RecordOf(Entity(m_top))->m_bLinked, 0);
        // Linking walks the loop records again: nothing reaches the deleted record.
        EXPECT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
        // The pick before this one switched the top off, as it was still active; this one switches
        // it on, and the back edge then completes the same loop record.
        EXPECT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
        EXPECT_EQ(m_manager->AddSelection(Entity(m_topBack), KVSelectionEdge), 1);
        EXPECT_EQ(loop->IsActive(), 1);
    }
    // A deleted loop record frees the records it held.
    m_manager->RemoveSelectionsOfType(KVSelectionLoop);
    // The state comes from the last round, where the loop held the top and the back edge; both
    // keep their own records and lose just the linked flag.
    EXPECT_TRUE(LoopRecords().empty());
    EXPECT_EQ(RecordOf(Entity(m_top))->m_bLinked, 0);
    EXPECT_EQ(RecordOf(Entity(m_topBack))->m_bLinked, 0);
    // This edge was not picked in the test. Removing an unknown entity and removing null both
    // report 0.
    EXPECT_EQ(m_manager->RemoveSelection(Entity(m_bottomFront)), 0) << "no record";
    EXPECT_EQ(m_manager->RemoveSelection(nullptr), 0);
}

// The page mode and the active list decide what a pick does: with mode 0 a dialog is needed for a
// full pick, and its active list settles whether the pick may form a loop.
TEST_F(SelectionManager, InDialogModeTheThirdListTakesPicksWithoutLinking) {
    g_pKVApp->SetPageMode(0);
    // Without a dialog the pick is kept but not numbered, and reported as failed.
    EXPECT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 0);
    // The return value 0 does not mean that nothing was stored, so a caller cannot take a failed
    // pick for an absent record.
    EXPECT_NE(RecordOf(Entity(m_topFront)), nullptr);
    int next = 0;
    m_manager->GetNextDisplayNumber(KVSelectionEdge, next);
    EXPECT_EQ(next, 1);
    // Without this the edge's record would remain, and the pick further down would toggle it off
    // instead of recording it under the dialog.
    m_manager->RemoveAllSelections();

    auto* dialog = new CIAFeat;
    m_document->GetInteractiveRecogMgr()->SetIAFeatDlg(dialog);
    dialog->SetActiveListId(CIAFeat::IDC_THIRD_LIST);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    // The top and its front edge share a loop and would make a record in page mode; picked into
    // the third list they do not.
    EXPECT_TRUE(LoopRecords().empty());
    EXPECT_EQ(RecordOf(Entity(m_topFront))->m_bNotLinked, 1);
    dialog->SetActiveListId(CIAFeat::IDC_FIRST_LIST);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topBack), KVSelectionEdge), 1);
    EXPECT_EQ(RecordOf(Entity(m_topBack))->m_bNotLinked, 0);
    // Linking happens for the new pick. The top is the one face on record, so a face taken by the
    // third list can still complete a loop for an edge of the first.
    EXPECT_EQ(LoopRecords().size(), 1u);
}

// The dialog's lists as the recognisers read them: first-list faces that no loop holds, the
// edges of first-list loops and the loose first-list edges, and the second list's faces.
TEST_F(SelectionManager, TheDialogListsTheFirstListsLoopsEdgesAndFacesAndTheSecondListsFaces) {
    // The picks are laid out so that each list has an answer: the top with its front edge forms a
    // loop, the bottom front edge and the left face stay loose, and the front face goes to another
    // list.
    g_pKVApp->SetPageMode(0);
    auto* dialog = new CIAFeat;
    m_document->GetInteractiveRecogMgr()->SetIAFeatDlg(dialog);
    MODENT_LIST none;
    // Asked before any pick: without records the result is 0, unlike the last check of this test,
    // where records exist but none matches.
    EXPECT_EQ(dialog->GetSelectedFaces(none), 0) << "no record at all";
    EXPECT_EQ(dialog->GetSelectedEdges(none), 0);

    const MOD_FACE left = FaceAt({0.0, 0.03, 0.005});
    ASSERT_TRUE(left.notNULL());
    dialog->SetActiveListId(CIAFeat::IDC_FIRST_LIST);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);  // the top's outer loop
    ASSERT_EQ(m_manager->AddSelection(Entity(m_bottomFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(left), KVSelectionFace), 1);
    // Checked before the list changes. The bottom front edge lies neither on the top nor on the
    // left face, so it adds no second loop.
    ASSERT_EQ(LoopRecords().size(), 1u);
    dialog->SetActiveListId(CIAFeat::IDC_THIRD_LIST);
    // The front face holds both picked edges, but the third list does not link, so it stays free
    // and is reported by GetSecondSelectionFaces.
    ASSERT_EQ(m_manager->AddSelection(Entity(m_front), KVSelectionFace), 1);

    MODENT_LIST faces;
    EXPECT_EQ(dialog->GetSelectedFaces(faces), 1) << "the top belongs to its loop record";
    EXPECT_TRUE(faces.num_ents() == 1 && MOD_FACE(faces[0]) == left);
    MODENT_LIST ends;
    EXPECT_EQ(dialog->GetSecondSelectionFaces(ends), 1);
    EXPECT_TRUE(ends.num_ents() == 1 && MOD_FACE(ends[0]) == m_front);
    MODENT_LIST edges;
    // The outer loop of the top contributes its four edges although one was picked, and the loose
    // bottom front edge is the fifth.
    EXPECT_EQ(dialog->GetSelectedEdges(edges), 5) << "the loop's four edges and the loose bottom edge";
    int fromTheLoop = 0;
    for (int i = 0; i < edges.num_ents(); ++i)
        if (MOD_EDGE(static_cast<IUnknown*>(edges[i])) == m_topFront) ++fromTheLoop;
    EXPECT_EQ(fromTheLoop, 1) << "an edge of a loop record is not listed again from its own record";

    // A switched-off face is not listed; with records but none that matches, the count of the
    // list as it was passed in.
    ASSERT_EQ(m_manager->AddSelection(Entity(left), KVSelectionFace), 1);
    // The list already holds one face, which the call neither clears nor adds to: the left face is
    // off and the top belongs to the loop.
    MODENT_LIST passed;
    passed.add(m_front);
    // The 1 is the face put in above, so the result is the length of the list and not the number
    // of faces found.
    EXPECT_EQ(dialog->GetSelectedFaces(passed), 1);
}

// The face starts on and the edge, picked twice, starts off, so the repicks after the capture move
// the two records in opposite directions.
TEST_F(SelectionManager, OnceTheSelectionIsCapturedARepickOnlyToggles) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    // Set by hand after the loop record exists; from here on a pick of a known entity flips its
    // own state.
    m_manager->m_bCaptured = 1;
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    EXPECT_EQ(RecordOf(Entity(m_top))->IsActive(), 0);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    EXPECT_EQ(RecordOf(Entity(m_topFront))->IsActive(), 1);
    EXPECT_EQ(LoopRecords().size(), 1u);
    EXPECT_EQ(LoopRecords()[0]->IsActive(), 0) << "no linking ran for the repicks";
}

// The top ends up switched off and the front face on, with an edge and the loop record it forms in
// between, so listing faces has to go by both type and state.
TEST_F(SelectionManager, TheEntitiesOfATypeAreListedByTheirState) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_bottomFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_front), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);  // off
    struct Case {
        int mode;
        std::vector<MOD_FACE> expected;
    };
    // Mode 0 lists the records that are off, 1 those that are on and 2 both, in the order in which
    // they were first picked.
    const Case cases[] = {{0, {m_top}}, {1, {m_front}}, {2, {m_top, m_front}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        IDispatch** entities = nullptr;
        // Starts below zero, so a call that does not write the count cannot pass as an empty
        // result.
        int count = -1;
        ASSERT_EQ(m_manager->GetSelectedEntities(KVSelectionFace, entities, count, c.mode), 1);
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < count; ++i) EXPECT_TRUE(MOD_FACE(static_cast<IUnknown*>(entities[i])) == c.expected[static_cast<std::size_t>(i)]);
        // The call allocates the array with new[] and the caller has to free it.
        delete[] entities;
    }
    int faces = 0;
    m_manager->CountSelectionsOfType(KVSelectionFace, faces);
    // The count by type includes the face that is switched off, so it agrees with mode 2 and not
    // with mode 1.
    EXPECT_EQ(faces, 2);
    // Processed is a flag of its own beside active; clearing it below leaves the records in place.
    RecordOf(Entity(m_front))->SetProcessed(1);
    int processed = 0;
    m_manager->CountProcessedSelections(processed);
    EXPECT_EQ(processed, 1);
    m_manager->ClearProcessedFlags();
    m_manager->CountProcessedSelections(processed);
    EXPECT_EQ(processed, 0);
    m_manager->RemoveAllSelections();
    IDispatch** none = nullptr;
    int count = -1;
    // With nothing to list the call reports 0, sets the count to 0 and allocates nothing, so there
    // is no array to free.
    EXPECT_EQ(m_manager->GetSelectedEntities(KVSelectionFace, none, count, 2), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(SelectionManager, KindsHaveTheirDisplayNamesAndNumbersRestartAtOne) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    // A different selection type from a plain face, yet it shows the same display name.
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionUpToFace), 1);
    CString name;
    RecordOf(Entity(m_topFront))->GetTypeName(name);
    EXPECT_EQ(name, L"Edge");
    RecordOf(Entity(m_top))->GetTypeName(name);
    EXPECT_EQ(name, L"Face");
    // AddSelection refuses type 3, so the record is built directly to reach the case without a
    // name.
    KVSelectedObject other(Entity(m_front), 3, 1, 1);
    // Filled beforehand to show that a failed lookup leaves the caller's text alone instead of
    // emptying it.
    name = L"kept";
    EXPECT_EQ(other.GetTypeName(name), 0);
    EXPECT_EQ(name, L"kept");
    // The constructors report a null argument by throwing an int, so a handler for std::exception
    // would not catch it.
    EXPECT_THROW(KVSelectedObject(nullptr, KVSelectionFace, 1, 1), int);
    EXPECT_THROW(KVSelectionManager(nullptr), int);
    EXPECT_EQ(m_manager->IncrementTypeCount(3), 0);
    // Resets the counters and not the records: the edge picked above still exists, and the next
    // edge is numbered 1 again.
    m_manager->ResetDisplayNumbers();
    int next = 0;
    m_manager->GetNextDisplayNumber(KVSelectionEdge, next);
    EXPECT_EQ(next, 1);
}

TEST_F(SelectionManager, TheSeventeenFiltersAreClearedAndPutBackAsTheyWere) {
    IZanthec* host = m_host.Application();
    // The user had switched faces and one further type off.
    host->SetSelectionFilter(2, VARIANT_FALSE);
    host->SetSelectionFilter(38, VARIANT_FALSE);
    // Saving has to come before clearing; afterwards all seventeen would be read as off and the
    // user's choice would be lost.
    ASSERT_EQ(m_manager->SaveSelectionFilters(), 1);
    ASSERT_EQ(m_manager->ClearSelectionFilters(), 1);
    for (const long type : KVSelectionManager::kFilterTypes) {
        // Starts at the opposite of what is expected, so a read that does not write the value
        // fails.
        VARIANT_BOOL on = VARIANT_TRUE;
        host->GetSelectionFilter(type, &on);
        EXPECT_EQ(on, VARIANT_FALSE) << type;
    }
    VARIANT_BOOL untouched = VARIANT_FALSE;
    host->GetSelectionFilter(7, &untouched);
    EXPECT_EQ(untouched, VARIANT_TRUE) << "a type outside the seventeen is left alone";
    // Changes a filter between clearing and restoring; the restored values have to come from what
    // was saved, not from the state just before.
    m_manager->SetSelectionFilter(1, 1);
    ASSERT_EQ(m_manager->RestoreSelectionFilters(), 1);
    for (const long type : KVSelectionManager::kFilterTypes) {
        VARIANT_BOOL on = VARIANT_FALSE;
        host->GetSelectionFilter(type, &on);
        // Types 2 and 38 come back off and the others on. Simply switching everything on would
        // fail for those two.
        EXPECT_EQ(on, type == 2 || type == 38 ? VARIANT_FALSE : VARIANT_TRUE) << type;
    }
}

// The expected states follow the order of the records: top on, front off, edge on, and last the
// loop, which was made by the edge's pick and went off with the front face.
TEST_F(SelectionManager, TheStatisticsFileListsEachRecordsState) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_front), KVSelectionFace), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_bottomFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_front), KVSelectionFace), 1);  // the second off
    // The edge and the front face made a loop record, switched off with the face.
    ASSERT_EQ(m_manager->GetRecords().GetCount(), 4);
    ScratchFolder folder;
    // The scratch folder is a local object and is declared before the path, so the file is written
    // and read while it exists.
    const std::string path = folder.File("selection.txt");
    ASSERT_EQ(m_manager->DumpStatistics(path.c_str()), 1);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string rule(59, '-');
    // The whole text is compared, so the blanks before the line ends and at the start of the state
    // lines are part of the format.
    EXPECT_EQ(text.str(), rule + "\nSelection Manager Statistics : \nNumber of Selection Objects : 4 \n" + rule +
                              "\nSelection Object Statistics : \n Selection Object Enabled \n Selection Object Disabled \n"
                              " Selection Object Enabled \n Selection Object Disabled \n" +
                              rule + "\n");
    EXPECT_EQ(m_manager->DumpStatistics(nullptr), 0);
    // The dump does not create a missing folder; it reports 0, as it does for a null path.
    EXPECT_EQ(m_manager->DumpStatistics(folder.File("missing/selection.txt").c_str()), 0);
}

TEST_F(SelectionManager, RecordsSurviveTheReplacementOfTheBody) {
    auto* dialog = new CIAFeat;
    // The remapping needs a dialog, so one is set although the picks are made in page mode.
    m_document->GetInteractiveRecogMgr()->SetIAFeatDlg(dialog);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_topFront), KVSelectionEdge), 1);
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    RecordOf(Entity(m_top))->SetProcessed(1);
    // The driver puts a copy of the body in the part, linked to this one.
    const Places places = PlacesOfThePlate();
    // The copy is made, and the places are noted, while the plate is still in the part; after the
    // next step the old body is gone from it.
    MOD_BODY copy = CopyBodyWithLocalPartLinks(m_body);
    ASSERT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    ASSERT_EQ(m_document->CreateFinalBaseBodyInPlace(copy), 1);
    MOD_BODY replaced;
    ASSERT_EQ(m_document->GetActivePartBody(replaced), 1);
    // Gives the remapping its way from the new entities to the old ones; it has to run before
    // RemapSelectionToHostBody.
    LinkBackToThePlate(places, replaced);
    // Empties the host's selection, so the one selected object counted below must come from the
    // remapping.
    m_model->ClearSelection(hostapi::kClearWholeSelection);

    ASSERT_EQ(m_manager->RemapSelectionToHostBody(), 1);
    const MOD_FACE newTop = FaceAt({0.02, 0.02, 0.01}, &replaced);
    const MOD_EDGE newEdge = EdgeAt({0.05, 0.0, 0.01}, &replaced);
    // Looked up by the new entities: the old records now answer for them, with their flags kept.
    KVSelectedObject* face = RecordOf(Entity(newTop));
    KVSelectedObject* edge = RecordOf(Entity(newEdge));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(face->IsProcessed(), 1);
    EXPECT_TRUE(dialog->GetCurrentFace() == newTop);
    // Just the face was marked as processed, so the dialog gets a current face and no current
    // edge.
    EXPECT_TRUE(dialog->GetCurrentEdge().isNULL());
    EXPECT_EQ(SelectionCount(), 1) << "the processed face is selected again";
    ASSERT_EQ(LoopRecords().size(), 1u);
    KVSelectedObject* loop = LoopRecords()[0];
    EXPECT_TRUE(loop->m_LoopFace == newTop);
    // The loop record has moved with its parts: its entity is the loop on the new body, found from
    // the new edge and the new face.
    EXPECT_TRUE(MOD_LOOP(static_cast<IUnknown*>(loop->GetEntity())) == m_manager->GetLoopOfEdgeOnFace(newEdge, newTop));
    // The new entities toggle the same records.
    ASSERT_EQ(m_manager->AddSelection(Entity(newTop), KVSelectionFace), 1);
    EXPECT_EQ(face->IsActive(), 0);
    // The edge, the face and their loop: the pick on the new body reached an existing record and
    // added none.
    EXPECT_EQ(m_manager->GetRecords().GetCount(), 3);
}

// The refusal comes before any record is changed, so a caller can set a dialog and still has the
// picks.
TEST_F(SelectionManager, RemappingNeedsADialog) {
    ASSERT_EQ(m_manager->AddSelection(Entity(m_top), KVSelectionFace), 1);
    EXPECT_EQ(m_manager->RemapSelectionToHostBody(), 0);
    EXPECT_NE(RecordOf(Entity(m_top)), nullptr) << "the records stay as they were";
}

TEST_F(SelectionManager, TheOlderPagesSelectionComesBackOnTheNewBody) {
    auto* page = new CPropertyPageDialog;
    m_document->GetInteractiveRecogMgr()->SetOldPage(page);
    // The older page reads the host's own selection, so the picks go through the host with a mark
    // that names the box. A fatal check in here leaves the lambda, not the test.
    const auto selectWithMark = [&](IDispatch* entity, LONG mark) {
        CComQIPtr<IEntity> selectable(entity);
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_TRUE(selectable);
        // The first argument adds to the selection; without it each pick would push out the one
        // before.
        selectable->Select(VARIANT_TRUE, mark, &selected);
        ASSERT_EQ(selected, VARIANT_TRUE);
    };
    selectWithMark(Entity(m_top), CPropertyPageDialog::kFirstBoxMark);
    selectWithMark(Entity(m_topFront), CPropertyPageDialog::kFirstBoxMark);
    selectWithMark(Entity(m_front), CPropertyPageDialog::kFourthBoxMark);

    const Places places = PlacesOfThePlate();
    MOD_BODY copy = CopyBodyWithLocalPartLinks(m_body);
    // Reads the selection while it still exists: deleting the tree and clearing the selection
    // below would leave nothing to save.
    ASSERT_EQ(m_manager->SavePageSelection(copy), 1);
    ASSERT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    ASSERT_EQ(m_document->CreateFinalBaseBodyInPlace(copy), 1);
    MOD_BODY replaced;
    ASSERT_EQ(m_document->GetActivePartBody(replaced), 1);
    LinkBackToThePlate(places, replaced);
    m_model->ClearSelection(hostapi::kClearWholeSelection);
    // Needs the links made above to get from the saved entities to those on the new body, and
    // selects the latter again with their marks.
    ASSERT_EQ(m_manager->RestorePageSelection(), 1);

    MODENT_LIST first;
    MODENT_LIST edges;
    MODENT_LIST fourth;
    // The face and the edge share the first box's mark and are told apart by kind; the front face
    // is found under the fourth box's mark alone.
    EXPECT_EQ(page->GetSelectedFaces(first), 1);
    EXPECT_EQ(page->GetSelectedEdges(edges), 1);
    EXPECT_EQ(page->GetFourthSelectionFaces(fourth), 1);
    EXPECT_TRUE(MOD_FACE(first[0]) == FaceAt({0.02, 0.02, 0.01}, &replaced));
    EXPECT_TRUE(MOD_EDGE(edges[0]) == EdgeAt({0.05, 0.0, 0.01}, &replaced));
    EXPECT_TRUE(MOD_FACE(fourth[0]) == FaceAt({0.02, 0.0, 0.005}, &replaced));
    // Outside page mode neither works.
    g_pKVApp->SetPageMode(0);
    // Refused on account of the mode alone, as the page is still set and the same call with the
    // same body succeeded earlier.
    EXPECT_EQ(m_manager->SavePageSelection(copy), 0);
    EXPECT_EQ(m_manager->RestorePageSelection(), 0);
}

}  // namespace
