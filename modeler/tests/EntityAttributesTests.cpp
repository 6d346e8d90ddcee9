// The in-memory entity attributes: their types, part links across body copies, the markers, and
// what becomes of the attribute objects when links and markers are removed or the bodies and
// parts that carry them end.
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "modeler/detail/AttributeOwnership.h"
#include "modeler/tests/ClassifyFixtures.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/detail/HostBridge.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using classifytest::PartFixture;

std::vector<MOD_FACE> FacesOf(const MOD_BODY& body) {
    MODENT_LIST list;
    body.all_faces(list);
    std::vector<MOD_FACE> faces;
    for (int i = 0; i < list.num_ents(); ++i) faces.emplace_back(list[i]);
    return faces;
}

std::vector<MOD_EDGE> EdgesOf(const MOD_BODY& body) {
    MODENT_LIST list;
    body.all_edges(list);
    std::vector<MOD_EDGE> edges;
    for (int i = 0; i < list.num_ents(); ++i) edges.emplace_back(static_cast<IUnknown*>(list[i]));
    return edges;
}

bool Contains(const std::vector<MOD_FACE>& faces, const MOD_FACE& face) {
    for (const MOD_FACE& f : faces)
        if (f == face) return true;
    return false;
}

bool Contains(const std::vector<MOD_EDGE>& edges, const MOD_EDGE& edge) {
    for (const MOD_EDGE& e : edges)
        if (e == edge) return true;
    return false;
}

/// Every face and edge of copy links (through get) to one of source's, each to a different one.
template <class GetFace, class GetEdge>
::testing::AssertionResult LinksBackTo(const MOD_BODY& copy, const MOD_BODY& source, GetFace getFace, GetEdge getEdge) {
    const auto sourceFaces = FacesOf(source);
    const auto sourceEdges = EdgesOf(source);
    std::vector<MOD_FACE> seenFaces;
    for (const MOD_FACE& face : FacesOf(copy)) {
        const MOD_FACE linked = getFace(face);
        if (linked.isNULL()) return ::testing::AssertionFailure() << "a face of the copy has no link";
        if (!Contains(sourceFaces, linked)) return ::testing::AssertionFailure() << "a face links outside the source";
        if (Contains(seenFaces, linked)) return ::testing::AssertionFailure() << "two faces link to one source face";
        seenFaces.push_back(linked);
    }
    for (const MOD_EDGE& edge : EdgesOf(copy)) {
        const MOD_EDGE linked = getEdge(edge);
        if (linked.isNULL()) return ::testing::AssertionFailure() << "an edge of the copy has no link";
        if (!Contains(sourceEdges, linked)) return ::testing::AssertionFailure() << "an edge links outside the source";
    }
    if (seenFaces.size() != sourceFaces.size())
        return ::testing::AssertionFailure() << seenFaces.size() << " of " << sourceFaces.size() << " faces linked";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PartLinksBackTo(const MOD_BODY& copy, const MOD_BODY& source) {
    return LinksBackTo(copy, source, GetPartLinkFace, GetPartLinkEdge);
}

::testing::AssertionResult LocalLinksBackTo(const MOD_BODY& copy, const MOD_BODY& source) {
    return LinksBackTo(copy, source, GetLocalPartLinkFace, GetLocalPartLinkEdge);
}

bool CarriesNoPartLink(const MOD_BODY& body) {
    for (const MOD_FACE& face : FacesOf(body))
        if (GetPartLinkFace(face).notNULL()) return false;
    for (const MOD_EDGE& edge : EdgesOf(body))
        if (GetPartLinkEdge(edge).notNULL()) return false;
    return true;
}

/// An attribute object that counts its ends.
class CountedAttribute : public MOD_ATTRIB {
public:
    CountedAttribute(const MOD_ENT& entity, int& ended) : MOD_ATTRIB(entity, Definition()), m_ended(ended) {}
    ~CountedAttribute() override { ++m_ended; }
    static MOD_ATTRIB_DEF* Definition() {
        return MOD_ATTRIB_DEF::define_attrib_type("KV_TEST_COUNTED_ATTRIB", MOD_ENT());
    }

private:
    int& m_ended;
};

/// The faces of the body that carry a counted attribute.
int FacesCarryingCounted(const MOD_BODY& body) {
    int carrying = 0;
    for (const MOD_FACE& face : FacesOf(body))
        carrying += MOD_ATTRIB::find_attrib(face.entity(), CountedAttribute::Definition()) != nullptr ? 1 : 0;
    return carrying;
}

/// A plate of count x count through holes of 3 mm, 10 mm apart: a body of many faces.
kernel::Shape PlateOfHoles(int count) {
    const double pitch = 0.01, thickness = 0.005;
    auto plate = kernel::makeBox({0, 0, 0}, pitch * (count + 1), pitch * (count + 1), thickness);
    std::vector<kernel::Shape> drills;
    for (int k = 0; k < count * count; ++k)
        drills.push_back(*kernel::makeCylinder(
            {{pitch * (k % count + 1), pitch * (k / count + 1), -thickness}, {0, 0, 1}}, 0.003, 3 * thickness));
    return *kernel::cut(*plate, *kernel::fuseAll(drills));
}

/// The first face of the body, in its order, whose part link is source: the look-up by walk.
MOD_FACE WalkFor(const MOD_BODY& body, const MOD_FACE& source) {
    for (const MOD_FACE& face : FacesOf(body))
        if (GetPartLinkFace(face) == source) return face;
    return {};
}

/// The look-up finds for every face of the sources (and every face of the body itself) what
/// the walk finds.
::testing::AssertionResult LookUpsAgreeWithTheWalk(const MOD_BODY& body, const std::vector<MOD_FACE>& sources) {
    std::vector<MOD_FACE> asked = sources;
    for (const MOD_FACE& face : FacesOf(body)) asked.push_back(face);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const MOD_FACE found = FindBodyFaceLinkedTo(body, asked[i]);
        if (!(found == WalkFor(body, asked[i]))) return ::testing::AssertionFailure() << "face " << i << " found otherwise";
        if (FindBodyFaceLocallyLinkedTo(body, asked[i]).notNULL())
            return ::testing::AssertionFailure() << "face " << i << " found by a local link";
    }
    return ::testing::AssertionSuccess();
}

class EntityAttributesTest : public PartFixture {
protected:
    void OpenBlock() { Open(classifytest::Box(0.04, 0.03, 0.02)); }
    void Define() {
        ASSERT_EQ(kv_attrib_initialize(body.data()), 1);
        DefineDelFacesAttribType(body.face().entity());
    }
};

TEST_F(EntityAttributesTest, OperationsBeforeTheTypesAreDefinedAttachNothing) {
    OpenBlock();
    EXPECT_EQ(kv_attrib_initialize(nullptr), 0);
    EXPECT_EQ(GetPartLinkAttribDef(), nullptr);
    const MOD_FACE face = body.face();
    EXPECT_EQ(AttachPartLink(face, face), nullptr);
    EXPECT_EQ(SetDelFacesMark(face), nullptr);
    EXPECT_EQ(SetSheetMetalFixedFace(face), nullptr);
    EXPECT_TRUE(GetPartLinkFace(face).isNULL());
    EXPECT_FALSE(HasDelFacesMark(face));
    MOD_BODY copy = CopyBodyWithPartLinks(body);
    EXPECT_TRUE(copy.notNULL());
    EXPECT_TRUE(CarriesNoPartLink(copy));
}

TEST_F(EntityAttributesTest, TypesAreDefinedOnceUnderTheirNames) {
    OpenBlock();
    Define();
    MOD_ATTRIB_DEF* partLink = GetPartLinkAttribDef();
    ASSERT_NE(partLink, nullptr);
    EXPECT_EQ(partLink->name(), "KV_LNK_PARTLINK_ATTRIB");
    ASSERT_NE(kvattrib::detail::LocalPartLinkDefinition(), nullptr);
    EXPECT_EQ(kvattrib::detail::LocalPartLinkDefinition()->name(), "KV_LNK_LOCAL_PARTLINK_ATTRIB");
    EXPECT_EQ(kvattrib::detail::SheetMetalFixedFaceDefinition()->name(), "KV_LNK_SHEETMETAL_FIXED_REFERENCE_ATTRIB");
    EXPECT_EQ(kvattrib::detail::DelFacesDefinition()->name(), "KV_IFR_DELFAS_ATTRIBUTE");
    const std::set<int> tags = {partLink->tag(), kvattrib::detail::LocalPartLinkDefinition()->tag(),
                                kvattrib::detail::SheetMetalFixedFaceDefinition()->tag(),
                                kvattrib::detail::DelFacesDefinition()->tag()};
    EXPECT_EQ(tags.size(), 4u);
    kv_define_attrib_type(body.face().entity());
    EXPECT_EQ(GetPartLinkAttribDef(), partLink);
}

TEST_F(EntityAttributesTest, CopyLinksEveryFaceAndEdgeBackToItsSource) {
    OpenBlock();
    Define();
    MOD_BODY copy = CopyBodyWithPartLinks(body);
    ASSERT_TRUE(copy.notNULL());
    EXPECT_TRUE(PartLinksBackTo(copy, body));
    EXPECT_TRUE(CarriesNoPartLink(body));
    for (const MOD_FACE& source : FacesOf(body)) {
        const MOD_FACE found = FindBodyFaceLinkedTo(copy, source);
        ASSERT_TRUE(found.notNULL());
        EXPECT_EQ(GetPartLinkFace(found), source);
        EXPECT_FALSE(found == source);
    }
    for (const MOD_EDGE& source : EdgesOf(body)) {
        const MOD_EDGE found = FindBodyEdgeLinkedTo(copy, source);
        ASSERT_TRUE(found.notNULL());
        EXPECT_EQ(GetPartLinkEdge(found), source);
    }
    MODENT_LIST copyFaces;
    copy.all_faces(copyFaces);
    EXPECT_EQ(GetPartLinkFace(FindFaceLinkedTo(body.face(), copyFaces)), body.face());
    RemovePartLinks(copy);
    EXPECT_TRUE(CarriesNoPartLink(copy));
}

TEST_F(EntityAttributesTest, PartAndLocalLinksCoexistAndEachLookUpSeesItsOwn) {
    OpenBlock();
    Define();
    MOD_BODY working = CopyBodyWithPartLinks(body);
    MOD_BODY local = CopyBodyWithLocalPartLinks(working);
    ASSERT_TRUE(local.notNULL());
    EXPECT_TRUE(LocalLinksBackTo(local, working));
    EXPECT_TRUE(PartLinksBackTo(local, body));  // carried along with the copy
    EXPECT_TRUE(PartLinksBackTo(working, body));
    for (const MOD_FACE& face : FacesOf(working)) EXPECT_TRUE(GetLocalPartLinkFace(face).isNULL());
    const MOD_FACE workingFace = working.face();
    const MOD_FACE localFace = FindBodyFaceLocallyLinkedTo(local, workingFace);
    ASSERT_TRUE(localFace.notNULL());
    EXPECT_EQ(GetPartLinkFace(localFace), GetPartLinkFace(workingFace));
    EXPECT_TRUE(FindBodyFaceLinkedTo(local, workingFace).isNULL());
    EXPECT_TRUE(FindBodyEdgeLocallyLinkedTo(local, EdgesOf(working).front()).notNULL());
    RemoveLocalPartLinks(local);
    EXPECT_TRUE(PartLinksBackTo(local, body));
    RemovePartLinks(local);
    RemovePartLinks(working);
}

// A linked copy of a linked copy carries its source's link as well as its own; the look-ups
// see the link to the body it was copied from.
TEST_F(EntityAttributesTest, ACopyOfALinkedCopyLinksBackToTheCopyItWasMadeFrom) {
    OpenBlock();
    Define();
    MOD_BODY first = CopyBodyWithLocalPartLinks(body);
    MOD_BODY second = CopyBodyWithLocalPartLinks(first);
    ASSERT_TRUE(second.notNULL());
    EXPECT_TRUE(LocalLinksBackTo(second, first));
    for (const MOD_FACE& face : FacesOf(first)) {
        const MOD_FACE found = FindBodyFaceLocallyLinkedTo(second, face);
        ASSERT_TRUE(found.notNULL());
        EXPECT_EQ(GetLocalPartLinkFace(found), face);
    }
    const MOD_EDGE edge = EdgesOf(first).front();
    EXPECT_EQ(GetLocalPartLinkEdge(FindBodyEdgeLocallyLinkedTo(second, edge)), edge);
    RemoveLocalPartLinks(second);
    RemoveLocalPartLinks(first);
}

TEST_F(EntityAttributesTest, ReverseLookUpOfAFaceNoFaceLinksToIsNull) {
    OpenBlock();
    Define();
    MOD_BODY copy = CopyBodyWithPartLinks(body);
    // A null face finds nothing, even on a body whose faces carry no link at all.
    EXPECT_TRUE(FindBodyFaceLinkedTo(body, MOD_FACE()).isNULL());
    EXPECT_TRUE(FindBodyFaceLinkedTo(copy, MOD_FACE()).isNULL());
    EXPECT_TRUE(FindBodyEdgeLinkedTo(body, MOD_EDGE()).isNULL());
    EXPECT_TRUE(FindBodyFaceLinkedTo(copy, copy.face()).isNULL());
    MODENT_LIST faces;
    copy.all_faces(faces);
    EXPECT_TRUE(FindFaceLinkedTo(MOD_FACE(), faces).isNULL());
    EXPECT_TRUE(FindFaceLinkedTo(copy.face(), faces).isNULL());
    RemovePartLinks(copy);
}

TEST_F(EntityAttributesTest, RemovingTheLinksOfOneCopyKeepsThoseAnotherCopyStillCarries) {
    OpenBlock();
    Define();
    MOD_BODY working = CopyBodyWithPartLinks(body);
    MOD_BODY second = working.copy();
    ASSERT_TRUE(PartLinksBackTo(second, body));

    // The second copy goes first: the working copy keeps every link.
    RemovePartLinks(second);
    EXPECT_TRUE(CarriesNoPartLink(second));
    EXPECT_TRUE(PartLinksBackTo(working, body));

    // And the other way round.
    MOD_BODY third = working.copy();
    RemovePartLinks(working);
    EXPECT_TRUE(CarriesNoPartLink(working));
    EXPECT_TRUE(PartLinksBackTo(third, body));
    RemovePartLinks(third);  // the last holder: the objects go with it (the leak check sees them)
    EXPECT_TRUE(CarriesNoPartLink(third));
}

TEST_F(EntityAttributesTest, DetachingTheLinksOfAGivenUpCopyLeavesTheFirstCopysLinks) {
    OpenBlock();
    Define();
    MOD_BODY working = CopyBodyWithPartLinks(body);
    MOD_BODY attempt = working.copy();
    DetachPartLinks(attempt);
    EXPECT_TRUE(CarriesNoPartLink(attempt));
    EXPECT_TRUE(PartLinksBackTo(working, body));
    RemovePartLink(working.face());
    EXPECT_TRUE(GetPartLinkFace(working.face()).isNULL());
    RemovePartLinks(working);
}

TEST_F(EntityAttributesTest, AnAttributeObjectEndsWithTheLastBodyThatCarriesIt) {
    OpenBlock();
    int ended = 0;
    MOD_BODY first = body.copy();
    ASSERT_TRUE(first.notNULL());
    new CountedAttribute(first.face().entity(), ended);
    MOD_BODY second = first.copy();
    ASSERT_EQ(FacesCarryingCounted(second), 1);
    first = MOD_BODY();
    EXPECT_EQ(ended, 0) << "the second copy still carries it";
    EXPECT_EQ(FacesCarryingCounted(second), 1);
    second = MOD_BODY();
    EXPECT_EQ(ended, 1);
}

TEST_F(EntityAttributesTest, LinkedCopiesLetGoOfTheirLinksAndOfTheSourceEntitiesTheyName) {
    OpenBlock();
    Define();
    const long before = hoststandin::HostController::LiveObjectCount();
    // A processing copy replaced by a new one, as showing a body again does, without removing
    // the links of the one given up.
    MOD_BODY working = CopyBodyWithPartLinks(body);
    working = CopyBodyWithPartLinks(body);
    MOD_BODY second = working.copy();
    ASSERT_TRUE(PartLinksBackTo(second, body));
    working = MOD_BODY();
    EXPECT_TRUE(PartLinksBackTo(second, body));
    second = MOD_BODY();
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), before);
}

TEST_F(EntityAttributesTest, ClosingThePartEndsTheLinksBetweenItsOwnFaces) {
    const long before = hoststandin::HostController::LiveObjectCount();
    auto document = host.OpenPartFromShape(classifytest::Box(0.04, 0.03, 0.02), L"block");
    ASSERT_TRUE(document.ok()) << document.error().message;
    int ended = 0;
    {
        CComPtr<IBody2> hostBody;
        ASSERT_EQ(CComQIPtr<IPartDoc>(document->p)->GetBody(&hostBody), S_OK);
        const MOD_BODY part(hostBody.p);
        ASSERT_EQ(kv_attrib_initialize(part.data()), 1);
        // Each face links to the next one of the same part (as the faces of a part rebuilt from
        // a linked copy link to the faces it was shown with), and carries a counted object.
        const auto faces = FacesOf(part);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            ASSERT_NE(AttachPartLink(faces[i], faces[(i + 1) % faces.size()]), nullptr);
            new CountedAttribute(faces[i].entity(), ended);
        }
    }
    document->Release();
    EXPECT_EQ(ended, 0) << "the part is open";
    ASSERT_TRUE(host.CloseDocument(L"block"));
    EXPECT_EQ(ended, 6);
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), before);
}

// A long run lets go of many bodies while it keeps others, each carrying attributes: what the
// dropped ones carried ends while the run goes on, not all at the end, and whatever of it is
// left ends when the part closes.
TEST_F(EntityAttributesTest, ManyDroppedCopiesEndAsTheyGoAndTheRestWhenThePartCloses) {
    auto document = host.OpenPartFromShape(classifytest::Box(0.04, 0.03, 0.02), L"block");
    ASSERT_TRUE(document.ok()) << document.error().message;
    constexpr int kKept = 200;
    constexpr int kDropped = 300;
    int keptEnded = 0;
    int ended = 0;
    std::vector<MOD_BODY> kept;
    {
        CComPtr<IBody2> hostBody;
        ASSERT_EQ(CComQIPtr<IPartDoc>(document->p)->GetBody(&hostBody), S_OK);
        const MOD_BODY part(hostBody.p);
        ASSERT_EQ(kv_attrib_initialize(part.data()), 1);
        const auto copyCarrying = [&](int& counter) {
            MOD_BODY copy = part.copy();
            for (const MOD_FACE& face : FacesOf(copy)) new CountedAttribute(face.entity(), counter);
            return copy;
        };
        for (int i = 0; i < kKept; ++i) kept.push_back(copyCarrying(keptEnded));
        for (int i = 0; i < kDropped; ++i) {
            MOD_BODY copy = copyCarrying(ended);
            ASSERT_TRUE(copy.notNULL());
        }
        EXPECT_GE(ended, 6 * kDropped * 9 / 10) << "the attributes of dropped copies wait for the part to close";
    }
    document->Release();
    ASSERT_TRUE(host.CloseDocument(L"block"));
    EXPECT_EQ(ended, 6 * kDropped);
    EXPECT_EQ(keptEnded, 0) << "the kept copies still carry theirs";
    EXPECT_EQ(FacesCarryingCounted(kept.front()), 6);
}

TEST_F(EntityAttributesTest, DeleteFacesMarkerIsCarriedToACopyAndCleared) {
    OpenBlock();
    Define();
    ClearDelFacesMarks(body);  // no marker yet: nothing changes
    const auto faces = FacesOf(body);
    ASSERT_NE(SetDelFacesMark(faces[2]), nullptr);
    ASSERT_NE(SetDelFacesMark(faces[2]), nullptr);  // twice: two markers of the type
    EXPECT_EQ(MOD_ATTRIB::find_attribs(faces[2].entity(), kvattrib::detail::DelFacesDefinition()).size(), 2u);
    ASSERT_NE(SetDelFacesMark(EdgesOf(body).front()), nullptr);
    MOD_BODY copy = body.copy();
    int marked = 0;
    for (const MOD_FACE& face : FacesOf(copy)) marked += HasDelFacesMark(face) ? 1 : 0;
    EXPECT_EQ(marked, 1);
    ClearDelFacesMarks(body);
    EXPECT_FALSE(HasDelFacesMark(faces[2]));
    EXPECT_FALSE(HasDelFacesMark(EdgesOf(body).front()));
    marked = 0;
    for (const MOD_FACE& face : FacesOf(copy)) marked += HasDelFacesMark(face) ? 1 : 0;
    EXPECT_EQ(marked, 1);  // the copy's markers stay until its own clearing
    ClearDelFacesMarks(copy);
    for (const MOD_FACE& face : FacesOf(copy)) EXPECT_FALSE(HasDelFacesMark(face));
}

TEST_F(EntityAttributesTest, FixedFaceMarkerRemovedFromACopyStaysOnItsSource) {
    OpenBlock();
    Define();
    const MOD_FACE fixed = FacesOf(body)[1];
    ASSERT_NE(SetSheetMetalFixedFace(fixed), nullptr);
    MOD_BODY copy = body.copy();
    MOD_FACE copied;
    for (const MOD_FACE& face : FacesOf(copy))
        if (IsSheetMetalFixedFace(face)) copied = face;
    ASSERT_TRUE(copied.notNULL());
    RemoveSheetMetalFixedFace(copy.face() == copied ? FacesOf(copy)[1] : copy.face());  // a face without it
    EXPECT_TRUE(IsSheetMetalFixedFace(copied));
    RemoveSheetMetalFixedFace(copied);
    EXPECT_FALSE(IsSheetMetalFixedFace(copied));
    EXPECT_TRUE(IsSheetMetalFixedFace(fixed));

    // The body-wide removal visits faces only.
    const MOD_EDGE edge = EdgesOf(body).front();
    new KV_SHEETMETAL_FIXED_FACE_ATTRIB(edge.entity(), kvattrib::detail::SheetMetalFixedFaceDefinition());
    RemoveSheetMetalFixedFaces(body);
    EXPECT_FALSE(IsSheetMetalFixedFace(fixed));
    MOD_ATTRIB* onEdge = MOD_ATTRIB::find_attrib(edge.entity(), kvattrib::detail::SheetMetalFixedFaceDefinition());
    EXPECT_NE(onEdge, nullptr);
    MOD_ATTRIB::cleanup_attrib(edge.entity(), kvattrib::detail::SheetMetalFixedFaceDefinition());
    delete onEdge;
}

// On a body of many faces the look-up goes through an index of the body's links; what it finds
// is what the walk finds, through links added and removed and the body's faces replaced.
TEST_F(EntityAttributesTest, LookUpOnABodyOfManyFacesFindsWhatTheWalkFinds) {
    Open(PlateOfHoles(6));
    Define();
    MOD_BODY copy = CopyBodyWithPartLinks(body);
    const std::vector<MOD_FACE> sources = FacesOf(body);
    ASSERT_GT(sources.size(), 40u);
    EXPECT_TRUE(PartLinksBackTo(copy, body));
    EXPECT_TRUE(LookUpsAgreeWithTheWalk(copy, sources));
    for (const MOD_FACE& source : sources) EXPECT_TRUE(FindBodyFaceLinkedTo(copy, source).notNULL());

    // A later link on the first face makes it the one for sources[10] (two faces of the copy
    // link there now, and the first in order is found); the source it linked to has none.
    const std::vector<MOD_FACE> faces = FacesOf(copy);
    const MOD_FACE firstSource = GetPartLinkFace(faces[0]);
    ASSERT_FALSE(firstSource == sources[10]);
    ASSERT_NE(AttachPartLink(faces[0], sources[10]), nullptr);
    EXPECT_EQ(FindBodyFaceLinkedTo(copy, sources[10]), faces[0]);
    EXPECT_TRUE(FindBodyFaceLinkedTo(copy, firstSource).isNULL());
    EXPECT_TRUE(LookUpsAgreeWithTheWalk(copy, sources));

    // A link removed: its source has no face any more.
    const MOD_FACE fifthSource = GetPartLinkFace(faces[5]);
    RemovePartLink(faces[5]);
    EXPECT_TRUE(FindBodyFaceLinkedTo(copy, fifthSource).isNULL());
    EXPECT_TRUE(LookUpsAgreeWithTheWalk(copy, sources));

    // The same body given new solids (faces without links): nothing is found.
    ASSERT_TRUE(mil::detail::ReplaceTemporaryBody(copy.data(), PlateOfHoles(7)));
    for (const MOD_FACE& source : sources) EXPECT_TRUE(FindBodyFaceLinkedTo(copy, source).isNULL());
    EXPECT_TRUE(LookUpsAgreeWithTheWalk(copy, sources));
    RemovePartLinks(copy);
}

}  // namespace
