// Body operations of the modeler layer: copies whose faces and edges keep their attributes
// (and with them the links to their sources), booleans in place, merging, entity lists,
// profile helpers and the layer's set-up.
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "platform/host/HostConstants.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using modelertest::CylindricalFace;
using modelertest::PlanarFace;

/// A link from an entity of a copy to the face or edge it was copied from, as the add-in
/// keeps them.
class SourceLink : public MOD_ATTRIB {
public:
    // The base attaches the attribute to entity; face and edge are only remembered. The tests fill
    // one of the two and pass a null wrapper for the other.
    SourceLink(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition, const MOD_FACE& face, const MOD_EDGE& edge)
        : MOD_ATTRIB(entity, definition), source(face), sourceEdge(edge) {}
    MOD_FACE source;
    MOD_EDGE sourceEdge;
};

// The definition is made on the first call and shared by all tests, so links made in one place can
// be looked up in another.
MOD_ATTRIB_DEF* LinkType() {
    static MOD_ATTRIB_DEF* type = MOD_ATTRIB_DEF::define_attrib_type("TEST_SOURCE_LINK", MOD_ENT());
    return type;
}

// Null when the entity has no attribute of the type, since a dynamic_cast of null is null.
SourceLink* LinkOf(const MOD_ENT& entity) { return dynamic_cast<SourceLink*>(MOD_ATTRIB::find_attrib(entity, LinkType())); }

class PlateBody : public modelertest::PartFixture {
protected:
    // The tests count on these sizes: the top face lies at z = 0.01 and its outer region measures
    // 0.1 by 0.06.
    void SetUp() override { Open(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01)); }
    void TearDown() override {
        // The attributes go before the base closes the part, while the entities they are attached
        // to still exist.
        links.clear();
        PartFixture::TearDown();
    }

    /// Links every face and edge of source to itself, the way a copy with links starts.
    void LinkToSelf(const MOD_BODY& source) {
        MODENT_LIST faces, edges;
        source.all_faces(faces);
        source.all_edges(edges);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            links.push_back(std::make_unique<SourceLink>(face.entity(), LinkType(), face, MOD_EDGE()));
        }
        for (int i = 0; i < edges.num_ents(); ++i) {
            const MOD_EDGE edge(edges[i]);
            links.push_back(std::make_unique<SourceLink>(edge.entity(), LinkType(), MOD_FACE(), edge));
        }
    }

    // Owns the links until a test releases them; clearing it destroys the attributes even while
    // entities still carry them.
    std::vector<std::unique_ptr<SourceLink>> links;
};

// Follows a set of links from the source to its copy: attach, copy, detach from the source, then
// look for the links on the copy's own faces and edges.
TEST_F(PlateBody, CopyFacesAndEdgesLinkBackToTheirSources) {
    LinkToSelf(body);
    const MOD_BODY copy = body.copy();
    ASSERT_TRUE(copy.notNULL());
    EXPECT_NE(copy, body);
    EXPECT_NEAR(copy.volume(), body.volume(), 1e-12);

    // The add-in detaches the links from the source right after copying.
    MODENT_LIST sourceFaces, sourceEdges;
    // These lists stay the reference for the rest of the test: for the counts, for the check that
    // no face is shared, and for the faces the links must point to.
    body.all_faces(sourceFaces);
    body.all_edges(sourceEdges);
    for (int i = 0; i < sourceFaces.num_ents(); ++i) EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(MOD_FACE(sourceFaces[i]).entity(), LinkType()), 1);
    for (int i = 0; i < sourceEdges.num_ents(); ++i) MOD_ATTRIB::cleanup_attrib(MOD_EDGE(sourceEdges[i]).entity(), LinkType());
    // The links belong to the entities of the copies now, which destroy them when they end.
    for (auto& link : links) (void)link.release();

    MODENT_LIST faces, edges;
    ASSERT_EQ(copy.all_faces(faces), sourceFaces.num_ents());
    ASSERT_EQ(copy.all_edges(edges), sourceEdges.num_ents());
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        EXPECT_FALSE(sourceFaces.find(face)) << "a copy shares no entity with its source";
        SourceLink* link = LinkOf(face.entity());
        ASSERT_NE(link, nullptr) << "face " << i;
        EXPECT_TRUE(sourceFaces.find(link->source));
        // The faces are separate entities, so they are compared by surface and area instead of
        // identity.
        EXPECT_EQ(face.geometry_is_same(link->source), 1);
        EXPECT_NEAR(face.area(), link->source.area(), 1e-12);
    }
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        SourceLink* link = LinkOf(edge.entity());
        ASSERT_NE(link, nullptr) << "edge " << i;
        // Edges are matched by their middle points, which shows that each edge carries the link of
        // its own source and not that of a neighbour.
        EXPECT_LT(edge.mid_pos().distance(link->sourceEdge.mid_pos()), 1e-12);
    }
    // The source has lost its link, so those found above hang on the copy's entities themselves
    // and are not looked up through the source.
    EXPECT_EQ(LinkOf(body.face().entity()), nullptr);

    // A copy of the copy carries the same objects.
    const MOD_BODY second = copy.copy();
    // The pointers are equal: copying a body attaches the existing attribute object to the new
    // face and does not clone it.
    EXPECT_EQ(LinkOf(second.face().entity()), LinkOf(copy.face().entity()));
}

TEST_F(PlateBody, DestroyedAttributeLeavesNoEntityPointingAtIt) {
    LinkToSelf(body);
    const MOD_BODY copy = body.copy();
    ASSERT_NE(LinkOf(copy.face().entity()), nullptr);
    // Destroys the attributes while source and copy both carry them. Each entity must forget its
    // attribute, or the lookups below would return dangling pointers.
    links.clear();
    EXPECT_EQ(LinkOf(copy.face().entity()), nullptr);
    EXPECT_EQ(LinkOf(body.face().entity()), nullptr);
}

TEST_F(PlateBody, AttributeCountsTheEntitiesOfEveryCopyThatCarryIt) {
    const MOD_FACE face = body.face();
    // Lives on the heap so that the test decides when it ends: cleanup only detaches, and the
    // object is still read after its last attachment is gone.
    auto* first = new SourceLink(face.entity(), LinkType(), face, MOD_EDGE());
    SourceLink second(face.entity(), LinkType(), face, MOD_EDGE());
    // The attributes come back in the order in which they were attached.
    EXPECT_EQ(MOD_ATTRIB::find_attribs(face.entity(), LinkType()), (std::vector<MOD_ATTRIB*>{first, &second}));
    EXPECT_EQ(first->attachment_count(), 1);
    const MOD_BODY copy = body.copy();
    // The count rises by one with the copy and falls by one with each cleaned face: 1, 2, 1, 0.
    EXPECT_EQ(first->attachment_count(), 2);
    // Detaches every attribute of the type from this one face, so first and second both keep just
    // their place on the copy.
    MOD_ATTRIB::cleanup_attrib(face.entity(), LinkType());
    EXPECT_EQ(first->attachment_count(), 1);
    EXPECT_EQ(second.attachment_count(), 1);
    MOD_ATTRIB::cleanup_attrib(copy.face().entity(), LinkType());
    EXPECT_EQ(first->attachment_count(), 0);
    EXPECT_TRUE(MOD_ATTRIB::find_attribs(face.entity(), LinkType()).empty());
    delete first;
}

TEST_F(PlateBody, AttributeTypesAreDefinedOncePerName) {
    MOD_ATTRIB_DEF* a = MOD_ATTRIB_DEF::define_attrib_type("TEST_TYPE_A", body.face().entity());
    MOD_ATTRIB_DEF* b = MOD_ATTRIB_DEF::define_attrib_type("TEST_TYPE_B", body.face().entity());
    // The name alone decides: a second call with a null entity still gives the first definition.
    EXPECT_EQ(MOD_ATTRIB_DEF::define_attrib_type("TEST_TYPE_A", MOD_ENT()), a);
    EXPECT_NE(a, b);
    EXPECT_NE(a->tag(), b->tag());
    EXPECT_EQ(MOD_ATTRIB_DEF::define_attrib_type("", MOD_ENT()), nullptr);

    // Two types on one face do not see each other.
    const MOD_FACE face = body.face();
    SourceLink link(face.entity(), LinkType(), face, MOD_EDGE());
    EXPECT_EQ(MOD_ATTRIB::find_attrib(face.entity(), a), nullptr);
    // 0 says that nothing of type a was there to detach; the link of the other type must survive
    // the call.
    EXPECT_EQ(MOD_ATTRIB::cleanup_attrib(face.entity(), a), 0);
    EXPECT_EQ(LinkOf(face.entity()), &link);
}

TEST_F(PlateBody, AttributesFollowBooleansAndMerging) {
    // The cut is made in a copy, so the part's own body stays as it is.
    const MOD_BODY work = body.copy();
    const MOD_FACE top = PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.01));
    SourceLink link(top.entity(), LinkType(), top, MOD_EDGE());
    // A small box taken out of a corner changes the top face; it keeps its link.
    MIL_MODELER modeler;
    CComPtr<IZanthec> application(host.Application());
    CComPtr<IModeler> hostModeler;
    ASSERT_EQ(application->GetModeler(&hostModeler), S_OK);
    ASSERT_EQ(modeler.init(hostModeler), 1);
    // The box sticks out of the plate at the sides and above, so none of its faces coincides with
    // one of the plate's. What it removes is 0.01 by 0.01 by 0.005.
    const MOD_BODY tool = modeler.create_body_from_box(FRPosition(-0.01, -0.01, 0.005), FRPosition(0.01, 0.01, 0.02), FRZAxis);
    // The modeler is needed only to create the box; the subtraction below has to work without it.
    modeler.releaseModeler();
    ASSERT_TRUE(tool.notNULL());
    MOD_BODY result = work;
    ASSERT_EQ(result.subtract(tool), 1);
    const MOD_FACE cutTop = PlanarFace(result, FRZAxis, FRPosition(0, 0, 0.01));
    ASSERT_TRUE(cutTop.notNULL());
    // The cut gives the top a new entity, while the attribute found on it is the very same object.
    EXPECT_NE(cutTop, top);
    EXPECT_EQ(LinkOf(cutTop.entity()), &link);
}

// A host keeps its faces' identity through a rebuild: what the add-in attached to a face
// stays with it when a created feature puts a body in place or changes other faces.
TEST_F(PlateBody, AttributesStayOnTheFacesThatHostFeaturesKeep) {
    CComPtr<IModelDoc> document;
    ASSERT_EQ(CComPtr<IZanthec>(host.Application())->GetActiveDocument(&document), S_OK);
    CComQIPtr<IPartDoc> part(document.p);
    ASSERT_TRUE(part);
    // Asks the part anew at every call, because the features used below change its body.
    const auto partBody = [&part] {
        CComPtr<IBody2> hostBody;
        part->GetBody(&hostBody);
        return MOD_BODY(hostBody.p);
    };
    const auto facesLinkedBy = [](const MOD_BODY& on, const SourceLink& link) {
        MODENT_LIST faces;
        on.all_faces(faces);
        int count = 0;
        for (int i = 0; i < faces.num_ents(); ++i) {
            // All links of a face are searched for this one object, because a face can carry
            // several: workSide below has the link copied with its body as well as placed.
            const auto links = MOD_ATTRIB::find_attribs(MOD_FACE(faces[i]).entity(), LinkType());
            if (std::find(links.begin(), links.end(), &link) != links.end()) ++count;
        }
        return count;
    };

    // A deleted hole leaves the bottom face as it was and changes the top: both keep their
    // links through the rebuild, and the deleted wall's link has no face left.
    MOD_BODY current = partBody();
    MODENT_LIST faces;
    current.all_faces(faces);
    std::vector<std::unique_ptr<SourceLink>> kept;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        kept.push_back(std::make_unique<SourceLink>(face.entity(), LinkType(), face, MOD_EDGE()));
    }
    const MOD_FACE wall = CylindricalFace(current);
    ASSERT_TRUE(wall.notNULL());
    const MOD_FACE top = PlanarFace(current, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE bottom = PlanarFace(current, FRUnitVector(0, 0, -1), FRPosition(0, 0, 0));
    // Borrowed pointers: kept owns the links and must outlive them, also after the wall's face is
    // gone.
    SourceLink* wallLink = LinkOf(wall.entity());
    SourceLink* topLink = LinkOf(top.entity());
    SourceLink* bottomLink = LinkOf(bottom.entity());
    ASSERT_TRUE(wallLink != nullptr && topLink != nullptr && bottomLink != nullptr);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // DeleteFace takes no face as an argument and works on the selection, so the wall has to be
    // selected first.
    ASSERT_EQ(CComQIPtr<IEntity>(static_cast<IUnknown*>(wall.data()))->Select(VARIANT_FALSE, 0, &selected), S_OK);
    CComPtr<IModelDocExtension> extension;
    ASSERT_EQ(CComQIPtr<IModelDoc2>(document.p)->GetExtension(&extension), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(extension->DeleteFace(hostapi::kDeleteFaceAndPatch, &done), S_OK);
    ASSERT_EQ(done, VARIANT_TRUE);
    const MOD_BODY rebuilt = partBody();
    EXPECT_EQ(facesLinkedBy(rebuilt, *wallLink), 0);
    EXPECT_EQ(facesLinkedBy(rebuilt, *topLink), 1);
    EXPECT_EQ(facesLinkedBy(rebuilt, *bottomLink), 1);

    // A linked copy of the part put in place by the imported feature: its side face keeps its
    // link, which no face of the part carried before.
    MOD_BODY work = rebuilt.copy();
    const MOD_FACE workSide = PlanarFace(work, FRXAxis, FRPosition(0.1, 0, 0));
    ASSERT_TRUE(workSide.notNULL());
    SourceLink placed(workSide.entity(), LinkType(), workSide, MOD_EDGE());
    // At this point the link sits on the copy alone, so finding it on the part later can only come
    // from SetBody.
    EXPECT_EQ(facesLinkedBy(rebuilt, placed), 0);
    CComPtr<IFeature> imported;
    document->GetFirstFeature(&imported);
    // Walks the features until one has the type Imported. At the end of the list imported becomes
    // null, which the assertion after the loop reports.
    for (CComBSTR type; imported && (imported->GetTypeName(&type) != S_OK || type.ToWString() != L"Imported");) {
        // The successor goes into its own pointer, because the current feature has to stay alive
        // while it is asked for it.
        CComPtr<IFeature> next;
        imported->GetNextFeature(&next);
        imported = next;
    }
    ASSERT_TRUE(imported);
    SHORT set = 0;
    ASSERT_EQ(imported->SetBody(CComQIPtr<IBody2>(static_cast<IUnknown*>(work.data())), &set), S_OK);
    ASSERT_EQ(set, 1);
    EXPECT_EQ(facesLinkedBy(partBody(), placed), 1);
}

class Booleans : public modelertest::PartFixture {
protected:
    void SetUp() override {
        // A block of 0.1 by 0.08 by 0.04 with a pocket of 0.04 by 0.03 by 0.01 in the middle of
        // its top, so the pocket's floor lies at z = 0.03.
        Open(testsupport::blockWithRectangularPocket(0.1, 0.08, 0.04, 0.04, 0.03, 0.01));
        CComPtr<IModeler> hostModeler;
        ASSERT_EQ(CComPtr<IZanthec>(host.Application())->GetModeler(&hostModeler), S_OK);
        // The modeler set here through a temporary object is shared by all MIL_MODELER objects, so
        // Box can use a new one each time. TearDown gives it back before the host closes.
        ASSERT_EQ(MIL_MODELER().init(hostModeler), 1);
    }
    void TearDown() override {
        MIL_MODELER().releaseModeler();
        PartFixture::TearDown();
    }
    MOD_BODY Box(double x0, double y0, double z0, double x1, double y1, double z1) {
        return MIL_MODELER().create_body_from_box(FRPosition(x0, y0, z0), FRPosition(x1, y1, z1), FRZAxis);
    }
    // 3.2e-4 for the block and 1.2e-5 for the pocket, which leaves the part's body 3.08e-4.
    static constexpr double kBlock = 0.1 * 0.08 * 0.04;
    static constexpr double kPocket = 0.04 * 0.03 * 0.01;
};

TEST_F(Booleans, SubtractAndUniteChangeTheVolumeInPlace) {
    MOD_BODY work = body.copy();
    EXPECT_NEAR(work.volume(), kBlock - kPocket, 1e-12);
    // Fills the pocket exactly: (0.1 - 0.04) / 2 = 0.03 and (0.08 - 0.03) / 2 = 0.025 are its
    // lower corner.
    const MOD_BODY pocket = Box(0.03, 0.025, 0.03, 0.07, 0.055, 0.04);
    ASSERT_TRUE(pocket.notNULL());
    EXPECT_NEAR(pocket.volume(), kPocket, 1e-12);

    ASSERT_EQ(work.unite(pocket), 1);
    EXPECT_NEAR(work.volume(), kBlock, 1e-12);
    EXPECT_GT(work.num_faces(), 6) << "the filled pocket leaves faces to merge";
    // Uniting leaves the plug's top as a face beside the block's own in the same plane. Merging
    // joins them, and only the six faces of a plain block remain.
    ASSERT_EQ(work.removeRedundantTopology(), 1);
    EXPECT_EQ(work.num_faces(), 6);

    // Shares three planes with the block, so the subtraction also has to cope with coinciding
    // faces. It removes 0.01 cubed, that is 1e-6.
    const MOD_BODY corner = Box(0.0, 0.0, 0.0, 0.01, 0.01, 0.01);
    ASSERT_EQ(work.subtract(corner), 1);
    EXPECT_NEAR(work.volume(), kBlock - 1e-6, 1e-12);
    EXPECT_EQ(work.check(), 1);
    // The part's own body is untouched.
    EXPECT_NEAR(body.volume(), kBlock - kPocket, 1e-12);
}

TEST_F(Booleans, IntersectCountsTheCommonSolids) {
    MOD_BODY work = body.copy();
    // The box ends at z = 0.02, below the pocket's floor, so all of it is common to both bodies.
    // The answer is the number of solids, here one.
    EXPECT_EQ(work.intersect(Box(0.0, 0.0, 0.0, 0.05, 0.08, 0.02)), 1);
    EXPECT_NEAR(work.volume(), 0.05 * 0.08 * 0.02, 1e-12);
    const double before = work.volume();
    // The boxes are far apart. 0 means no common solid, and the body keeps its earlier shape
    // instead of becoming empty.
    EXPECT_EQ(work.intersect(Box(0.5, 0.5, 0.5, 0.6, 0.6, 0.6)), 0);
    EXPECT_NEAR(work.volume(), before, 1e-15) << "no common volume leaves the body as it was";
}

TEST_F(Booleans, FailedSubtractLeavesTheBodyUnchanged) {
    MOD_BODY work = body.copy();
    // The tool swallows the block whole. A result without any solid counts as a failure, and the
    // body keeps its volume.
    const MOD_BODY whole = Box(-0.1, -0.1, -0.1, 0.2, 0.2, 0.2);
    EXPECT_EQ(work.subtract(whole), 0);
    EXPECT_NEAR(work.volume(), kBlock - kPocket, 1e-12);
    EXPECT_EQ(work.unite(MOD_BODY()), 0);
    EXPECT_NEAR(work.volume(), kBlock - kPocket, 1e-12);
}

TEST_F(Booleans, KvSubtractRefusesAResultInPiecesWhereSubtractTakesIt) {
    // A slab 0.01 thick that reaches past the block in y and z, so the cut leaves two pieces, from
    // x = 0 to 0.045 and from 0.055 to 0.1.
    const MOD_BODY slab = Box(0.045, -0.01, -0.01, 0.055, 0.09, 0.05);
    MOD_BODY strict = body.copy();
    EXPECT_EQ(strict.kv_subtract(slab), 0);
    EXPECT_NEAR(strict.volume(), kBlock - kPocket, 1e-12);
    MOD_BODY lenient = body.copy();
    EXPECT_EQ(lenient.subtract(slab), 1);
    EXPECT_LT(lenient.volume(), kBlock - kPocket);
}

TEST_F(Booleans, IntersectionEdgesOfCrossingBodies) {
    // The box enters through the face at x = 0.1 and ends inside the block. The boundaries meet
    // only in its square outline on that face, which makes four edges.
    const MOD_BODY crossing = Box(0.09, 0.01, 0.01, 0.2, 0.02, 0.02);
    MODENT_LIST edges;
    EXPECT_EQ(body.intersection_edges(crossing, &edges), 4);
    EXPECT_EQ(edges.num_ents(), 4);
    // The list may be left out when only the number is wanted.
    EXPECT_EQ(body.intersection_edges(Box(0.5, 0.5, 0.5, 0.6, 0.6, 0.6)), 0);
}

TEST_F(Booleans, SheetOfAFaceAndMassProperties) {
    // The pocket's floor: the block's height of 0.04 less the depth of 0.01.
    const MOD_FACE floor = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.03));
    const MOD_BODY sheet = floor.make_sheet();
    ASSERT_TRUE(sheet.notNULL());
    EXPECT_EQ(sheet.num_faces(), 1);
    EXPECT_NEAR(sheet.face().area(), 0.04 * 0.03, 1e-12);
    EXPECT_EQ(sheet.face().geometry_is_same(floor), 1);
    FRPosition centre;
    double volume = 0.0;
    ASSERT_EQ(Box(0, 0, 0, 0.02, 0.04, 0.06).get_mass_properties(centre, volume), 1);
    EXPECT_NEAR(centre.y(), 0.02, 1e-12);
    EXPECT_NEAR(volume, 0.02 * 0.04 * 0.06, 1e-12);
}

TEST_F(Booleans, ClosestPointOnTheBodyAndItsFace) {
    FRPosition closest;
    MOD_FACE face;
    // The point is above the middle of the pocket. The floor is 0.47 away, but the rim, 0.015 to
    // the side and 0.46 below, is nearer: the squares are 0.2118 against 0.2209.
    ASSERT_EQ(body.GetClosestPoint(FRPosition(0.05, 0.04, 0.5), closest, face), 1);
    EXPECT_NEAR(closest.z(), 0.04, 1e-9) << "above the block's top, beside the pocket";
    EXPECT_NEAR(face.planar_normal() % FRZAxis, 1.0, 1e-12);
    EXPECT_EQ(MOD_BODY().GetClosestPoint(FRPosition(), closest, face), 0);
}

// Runs without a part, with a host of its own, because it tests the registered application and
// modeler themselves, before, during and after their use.
TEST(ModelerSetup, ModelerAndControlState) {
    hoststandin::HostController host;
    MIL_APPLICATION application;
    EXPECT_EQ(application.regesterApplication(host.Application()), 1);
    EXPECT_EQ(MIL_APPLICATION::application(), host.Application());
    MIL_MODELER modeler;
    EXPECT_TRUE(modeler.create_body_from_box(FRPosition(), FRPosition(1, 1, 1), FRZAxis).isNULL())
        << "no modeler before init";
    CComPtr<IModeler> hostModeler;
    ASSERT_EQ(CComPtr<IZanthec>(host.Application())->GetModeler(&hostModeler), S_OK);
    EXPECT_EQ(modeler.init(hostModeler), 1);
    // Made through a different MIL_MODELER object than the one that was given the host's modeler.
    MOD_BODY box = MIL_MODELER().create_body_from_box(FRPosition(), FRPosition(1, 1, 1), FRZAxis);
    EXPECT_NEAR(box.volume(), 1.0, 1e-12);
    // A box without height encloses no volume and is refused.
    EXPECT_TRUE(MIL_MODELER().create_body_from_box(FRPosition(), FRPosition(1, 1, 0), FRZAxis).isNULL());
    EXPECT_EQ(modeler.releaseModeler(), 1);
    EXPECT_EQ(MIL_MODELER::modeler(), nullptr);

    // The box outlives the modeler that made it: checking and deleting it work after the release.
    EXPECT_EQ(box.check(), 1);
    EXPECT_EQ(mil_set_control_state(MIL_RELAXED_BODY_CHECK, 1), 1);
    EXPECT_EQ(mil_get_control_state(MIL_RELAXED_BODY_CHECK), 1);
    EXPECT_EQ(box.check(), 1);
    EXPECT_EQ(MOD_BODY().check(), 0);
    // The setting is global, so it is switched off again before other tests run.
    EXPECT_EQ(mil_set_control_state(MIL_RELAXED_BODY_CHECK, 0), 1);
    EXPECT_EQ(mil_set_control_state(static_cast<MIL_CONTROL_TYPE>(7), 1), 0);
    EXPECT_EQ(mil_register_notifications(nullptr, nullptr), 1);
    EXPECT_EQ(box.delete_body(), 1);
    EXPECT_TRUE(box.isNULL());
    // The registration is global too, and the host it points to ends with this test.
    application.regesterApplication(nullptr);
}

TEST_F(PlateBody, EntityListsKeepOneEntryPerEntity) {
    MODENT_LIST list;
    const MOD_FACE first = body.face();
    const MOD_FACE second = first.next();
    EXPECT_EQ(list.add(first), 1);
    EXPECT_EQ(list.add(first), 0);
    // Another wrapper of the same face is the same entity.
    EXPECT_EQ(list.add(MOD_FACE(static_cast<IUnknown*>(first.data()))), 0);
    // push takes a duplicate where add refuses it, so the list is now first, first, second, and
    // second is found at index 2.
    EXPECT_EQ(list.push(first), 1);
    EXPECT_EQ(list.add(second), 1);
    EXPECT_EQ(list.num_ents(), 3);
    int index = -1;
    EXPECT_EQ(list.find(second, &index), 1);
    EXPECT_EQ(index, 2);
    // Removes one entry only; the other first stays, which leaves two.
    EXPECT_EQ(list.remove(first), 1);
    EXPECT_EQ(list.num_ents(), 2);
    EXPECT_EQ(list.remove(5), 0);
    EXPECT_EQ(list.add(static_cast<IUnknown*>(nullptr)), 0);

    // The base answers entities; a coedge is none.
    list.push(first.loop().start());
    const MDLEntList& base = list;
    EXPECT_EQ(base.GetNumEnts(), 3);
    EXPECT_NE(base[0], nullptr);
    EXPECT_EQ(base[2], nullptr);
    EXPECT_EQ(base[3], nullptr);

    MODENT_LIST other;
    other.add(second);
    other.add(body.face().next().next());
    MODENT_LIST copy = list;
    // Appends as add does: second is already there, so only the third face comes in and 3 + 2
    // gives 4.
    copy += other;
    EXPECT_EQ(copy.num_ents(), 4);
    copy.clear();
    EXPECT_EQ(copy.num_ents(), 0);
    EXPECT_EQ(list.num_ents(), 3);
}

TEST_F(PlateBody, EdgesOfAnOuterLoopArrangeIntoAConnectedProfile) {
    const MOD_FACE top = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01));
    MODENT_LIST coedges;
    // loop() gives the outer rectangle; the hole has a loop of its own and does not take part.
    ASSERT_EQ(top.loop().all_coedges(coedges), 4);
    MODENT_LIST shuffled;
    // In this order edges 2 and 0 come first, two opposite sides of the rectangle that share no
    // corner.
    for (int i : {2, 0, 3, 1}) shuffled.push(MOD_COEDGE(coedges[i]).edge());
    MODENT_LIST ordered;
    ASSERT_EQ(ArrangeEdgesForProfile(shuffled, ordered), 1);
    ASSERT_EQ(ordered.num_ents(), 4);
    bool connected = false;
    EXPECT_EQ(CheckConnectivity(ordered, connected), 1);
    EXPECT_TRUE(connected);
    // The shuffled order does not meet end to end.
    EXPECT_EQ(CheckConnectivity(shuffled, connected), 1);
    EXPECT_FALSE(connected);

    // Two neighbouring sides can be put in order, so arranging succeeds; only the connectivity
    // check, which also wants the last edge to meet the first, tells that the chain is open.
    MODENT_LIST open;
    open.push(MOD_COEDGE(coedges[0]).edge());
    open.push(MOD_COEDGE(coedges[1]).edge());
    EXPECT_EQ(ArrangeEdgesForProfile(open, ordered), 1);
    EXPECT_EQ(CheckConnectivity(ordered, connected), 1);
    EXPECT_FALSE(connected) << "an open chain does not close";

    // Two opposite sides have no common corner, so no order joins them and arranging itself fails.
    MODENT_LIST apart;
    apart.push(MOD_COEDGE(coedges[0]).edge());
    apart.push(MOD_COEDGE(coedges[2]).edge());
    EXPECT_EQ(ArrangeEdgesForProfile(apart, ordered), 0);
    EXPECT_EQ(ArrangeEdgesForProfile(MODENT_LIST(), ordered), 0);
    EXPECT_EQ(CheckConnectivity(MODENT_LIST(), connected), 0);

    // A sheet made from the closed profile is the face's outer region.
    const MOD_BODY sheet = MIL_MODELER().CreateProfileSheetBody(shuffled, nullptr, 4, FRZAxis, 0);
    ASSERT_TRUE(sheet.notNULL());
    EXPECT_NEAR(sheet.face().area(), 0.1 * 0.06, 1e-12);
    EXPECT_TRUE(MIL_MODELER().CreateProfileSheetBody(open, nullptr, 2, FRZAxis, 0).isNULL());
}

TEST_F(PlateBody, SweepingTheOuterLoopMakesAPrism) {
    const MOD_FACE top = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01));
    // The vector's length is the height. Only the outer loop is swept, so the prism has no hole:
    // 0.1 · 0.06 · 0.02 = 1.2e-4.
    const MOD_BODY prism = top.loop().sweep(FRVector(0, 0, 0.02));
    ASSERT_TRUE(prism.notNULL());
    EXPECT_NEAR(prism.volume(), 0.1 * 0.06 * 0.02, 1e-12);
}

TEST_F(PlateBody, ADraftedSweepNarrowsOrWidensItsWallsByTheAngle) {
    const MOD_FACE top = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01));
    constexpr double kHeight = 0.02;
    // In radians, measured between the walls and the sweep direction.
    const double lean = 0.1;
    // The prismatoid rule: h / 6 (bottom + top + 4 middle), each section shrunk (or grown) by
    // twice the walls' offset at its height.
    auto volume = [&](double sign) {
        auto area = [&](double z) {
            // Both walls of a pair move by z · tan(lean), hence the factor 2. At z = 0.02 each
            // side loses about 0.004, which leaves about 0.096 by 0.056.
            const double offset = sign * 2 * z * std::tan(lean);
            return (0.1 - offset) * (0.06 - offset);
        };
        // The rule is exact here, because the area is a quadratic function of z.
        return kHeight / 6 * (area(0) + area(kHeight) + 4 * area(kHeight / 2));
    };
    // A negative draft leans the walls inward and a positive one outward, the reverse of the sign
    // in volume().
    const MOD_BODY narrowing = top.loop().sweep(FRVector(0, 0, kHeight), -lean);
    ASSERT_TRUE(narrowing.notNULL());
    EXPECT_NEAR(narrowing.volume(), volume(1), 1e-10);
    EXPECT_NEAR(narrowing.get_box().high().z(), 0.01 + kHeight, 1e-9);
    const MOD_BODY widening = top.loop().sweep(FRVector(0, 0, kHeight), lean);
    ASSERT_TRUE(widening.notNULL());
    // The formula assumes rectangular sections all the way up, so this tolerance also rules out
    // walls joined by rounded corners.
    EXPECT_NEAR(widening.volume(), volume(-1), 1e-10);
    // 1.6 is just above half of pi, about 1.571, where the tangent changes sign.
    EXPECT_TRUE(top.loop().sweep(FRVector(0, 0, kHeight), 1.6).isNULL()) << "walls cannot lean a right angle";
}

}  // namespace

// Cuts at x = 0.03 a block that is 0.1 long, so 0.07 lies on the normal's side and 0.03 behind it.
TEST_F(Booleans, SectionByAPlaneGivesTheSolidsOfEachSide) {
    const MOD_BODY block = Box(0.0, 0.0, 0.0, 0.1, 0.08, 0.04);
    MODENT_LIST front;
    MODENT_LIST back;
    ASSERT_EQ(block.section(FRPosition(0.03, 0.0, 0.0), FRXAxis, front, back), 1);
    ASSERT_EQ(front.num_ents(), 1);
    ASSERT_EQ(back.num_ents(), 1);
    const MOD_BODY ahead(front[0]);
    const MOD_BODY behind(back[0]);
    EXPECT_NEAR(ahead.volume(), 0.07 * 0.08 * 0.04, 1e-12);
    EXPECT_NEAR(behind.volume(), 0.03 * 0.08 * 0.04, 1e-12);
    // Six faces show that the cut is closed by a new face and the piece is a solid again.
    EXPECT_EQ(ahead.num_faces(), 6);
    EXPECT_GT(ahead.get_box().low().x(), 0.03 - 1e-9) << "the normal's side is the front";

    // The pocketed body cut through its pocket; a plane beside the body leaves one side empty.
    ASSERT_EQ(body.section(FRPosition(0.0, 0.0, 0.035), FRZAxis, front, back), 1);
    ASSERT_EQ(front.num_ents(), 1);
    EXPECT_GT(MOD_BODY(front[0]).num_faces(), 6);
    // The plane is above the block, which is no failure: the answer is 1, with the whole block
    // behind and nothing in front.
    ASSERT_EQ(block.section(FRPosition(0.0, 0.0, 0.5), FRZAxis, front, back), 1);
    EXPECT_EQ(front.num_ents(), 0);
    ASSERT_EQ(back.num_ents(), 1);
    EXPECT_NEAR(MOD_BODY(back[0]).volume(), 0.1 * 0.08 * 0.04, 1e-12);
    EXPECT_EQ(MOD_BODY().section(FRPosition(0, 0, 0), FRZAxis, front, back), 0);
}
