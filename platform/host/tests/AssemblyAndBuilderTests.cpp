// The host's assembly documents (components placing open documents, the component tree, the
// selection of a component by its qualified name), the body under construction of a part
// (a B-spline patch trimmed in its parameter space), with the input each refuses, and the
// host's tear-off objects.
#include "platform/host/tests/HostTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IAssemblyDoc.h"
#include "platform/host/IBodyBuilder.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISurfaceSplineData.h"
#include "platform/host/IUserProgressBar.h"
#include "platform/host/IZanthecPreferences.h"
#include "tests/support/Fixtures.h"

namespace {

// Base of the three fixtures here. Its tree is two levels deep: the plate stands twice in sub, at
// z 0.5 and z 1.0, and sub stands once in top, at x 1.0. The offsets lie on different axes, so a
// placement that drops one level shows up in the numbers.
class HostAssembly : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so the tests may use the
        // three documents without checking them again.
        auto plate = m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"plate.x");
        ASSERT_TRUE(plate.ok());
        m_plate = *plate;
        m_sub = m_host.NewDocument(hostapi::kDocumentAssembly, L"sub");
        m_top = m_host.NewDocument(hostapi::kDocumentAssembly, L"top");
        CComQIPtr<IAssemblyDoc> sub(m_sub);
        ASSERT_TRUE(sub);
        // One document placed twice gives two components, numbered from 1. Their names come out as
        // plate-1 and plate-2, without the ".x" of the document's title.
        ASSERT_EQ(sub->AddComponent(m_plate, 0, 0, 0.5, nullptr), S_OK);
        ASSERT_EQ(sub->AddComponent(m_plate, 0, 0, 1.0, nullptr), S_OK);
        CComQIPtr<IAssemblyDoc> top(m_top);
        ASSERT_EQ(top->AddComponent(m_sub, 1.0, 0, 0, nullptr), S_OK);
    }

    // Returns only the flag the host writes, not the HRESULT of the call. The flag starts as
    // VARIANT_FALSE, so a call that fails without writing it also counts as not selected.
    bool Select(const wchar_t* name) {
        CComBSTR text(name);
        CComBSTR type(L"COMPONENT");
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_top->SelectByID(text, type, 0, 0, 0, VARIANT_FALSE, 0, &selected);
        return selected == VARIANT_TRUE;
    }

    // Declared before the document pointers and therefore destroyed after them: the fixture drops
    // its documents while the host still exists.
    hoststandin::HostController m_host;
    CComPtr<IModelDoc> m_plate;
    CComPtr<IModelDoc> m_sub;
    CComPtr<IModelDoc> m_top;
};

TEST_F(HostAssembly, OnlyAnAssemblyAnswersTheAssemblyInterface) {
    // CComQIPtr holds null when the object does not answer the interface, so its truth value is
    // the result of the query.
    EXPECT_FALSE(CComQIPtr<IAssemblyDoc>(m_plate));
    EXPECT_FALSE(CComQIPtr<IPartDoc>(m_top));
    CComQIPtr<IAssemblyDoc> top(m_top);
    EXPECT_TRUE(CComQIPtr<IModelDoc>(top)) << "the interface leads back to its document";
}

TEST_F(HostAssembly, TheTreeNamesNestedComponentsByTheirLevelsAndComposesPlacements) {
    CComQIPtr<IAssemblyDoc> top(m_top);
    CComPtr<IConfiguration> configuration;
    ASSERT_EQ(top->GetActiveConfiguration(&configuration), S_OK);
    CComPtr<IComponent> root;
    ASSERT_EQ(configuration->GetRootComponent(&root), S_OK);
    LONG count = 0;
    ASSERT_EQ(root->GetChildrenCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    IComponent* sub = nullptr;
    LONG written = 0;
    ASSERT_EQ(root->GetChildren(1, &sub, &written), S_OK);
    ASSERT_EQ(written, 1);
    CComPtr<IComponent> held;
    // GetChildren fills a plain array with references the caller must release. Attach takes one
    // over without adding another, so each is released exactly once.
    held.Attach(sub);
    CComBSTR name;
    held->GetName(&name);
    EXPECT_EQ(korvath::com::BstrToWString(name.m_str), L"sub-1");
    // There is room for three children but only two exist: the count written, not the size of the
    // array, tells which entries may be used.
    IComponent* plates[3] = {};
    ASSERT_EQ(held->GetChildren(3, plates, &written), S_OK);
    ASSERT_EQ(written, 2);
    const wchar_t* expected[2] = {L"sub-1/plate-1", L"sub-1/plate-2"};
    for (int i = 0; i < 2; ++i) {
        CComPtr<IComponent> plate;
        plate.Attach(plates[i]);
        CComBSTR text;
        plate->GetName(&text);
        EXPECT_EQ(korvath::com::BstrToWString(text.m_str), expected[i]);
        double placement[3] = {};
        // A nested component reports its placement in the top assembly. For plate-2 that is x =
        // 1.0 + 0 from sub and the plate, and z = 0 + 1.0; for plate-1, z is 0.5.
        plate->GetPlacement(placement);
        EXPECT_DOUBLE_EQ(placement[0], 1.0);
        EXPECT_DOUBLE_EQ(placement[2], 0.5 * (i + 1));
        // Starts at -1 so that the expected 0 must have been written by the call.
        LONG none = -1;
        plate->GetChildrenCount(&none);
        EXPECT_EQ(none, 0);
        CComPtr<IModelDoc> document;
        ASSERT_EQ(plate->GetModelDoc(&document), S_OK);
        EXPECT_TRUE(CComQIPtr<IPartDoc>(document));
    }
}

TEST_F(HostAssembly, AComponentIsSelectedOnlyByItsRightlyQualifiedName) {
    // In the full form each level names its component, then after the @ the assembly that directly
    // holds it: sub-1 in top, plate-2 in sub. The shorter form without assemblies, tried below, is
    // accepted too.
    EXPECT_TRUE(Select(L"sub-1@top/plate-2@sub"));
    CComPtr<ISelectionMgr> selection;
    m_top->GetSelectionManager(&selection);
    LONG type = 0;
    selection->GetSelectedObjectType(1, &type);
    EXPECT_EQ(type, hostapi::kSelectComponent);
    EXPECT_TRUE(Select(L"sub-1/plate-1"));
    EXPECT_FALSE(Select(L"sub-1@other/plate-1@sub")) << "the wrong assembly";
    EXPECT_FALSE(Select(L"sub-1@top/plate-1@top")) << "the wrong parent";
    // Only two plates were placed in sub, so the number 3 matches no component.
    EXPECT_FALSE(Select(L"sub-1@top/plate-3@sub"));
    EXPECT_FALSE(Select(L""));
}

TEST_F(HostAssembly, OpeningTheSelectedComponentMakesItsDocumentActive) {
    CComQIPtr<IAssemblyDoc> top(m_top);
    // S_FALSE is a success code, so a SUCCEEDED check could not tell this case from an opened
    // document; callers must compare the value.
    EXPECT_EQ(top->OpenCompFile(), S_FALSE) << "nothing selected";
    ASSERT_TRUE(Select(L"sub-1@top/plate-1@sub"));
    EXPECT_EQ(top->OpenCompFile(), S_OK);
    EXPECT_EQ(m_host.ActiveDocument().p, m_plate.p);
}

TEST_F(HostAssembly, AnAssemblyCannotHoldItselfNorAClosedDocument) {
    CComQIPtr<IAssemblyDoc> sub(m_sub);
    // Sub already stands in top, so placing top in sub would close a cycle, and the component tree
    // would have no end. The next call tries the direct form of the same cycle.
    EXPECT_EQ(sub->AddComponent(m_top, 0, 0, 0, nullptr), E_INVALIDARG) << "top holds sub";
    EXPECT_EQ(sub->AddComponent(m_sub, 0, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(sub->AddComponent(nullptr, 0, 0, 0, nullptr), E_INVALIDARG);
    auto other = m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"other");
    ASSERT_TRUE(other.ok());
    // This reference outlives the closing, so the call below passes an object that still exists
    // and is refused because its document is closed.
    CComPtr<IModelDoc> closed = *other;
    ASSERT_TRUE(m_host.CloseDocument(L"other"));
    EXPECT_EQ(sub->AddComponent(closed, 0, 0, 0, nullptr), E_INVALIDARG);
}

// ---- the body under construction ----------------------------------------------------------------

class HostBodyBuilder : public HostAssembly {
protected:
    // Describes a patch of 2 by 2 points with 3 coordinates each, which makes the 12 values of
    // kPoints. Two points and order 2 need 2 + 2 = 4 knots in each direction, the length of
    // kKnots.
    static constexpr LONG kDescription[7] = {2, 2, 2, 2, 0, 0, 3};
    static constexpr double kKnots[4] = {0, 0, 1, 1};
    // The corners of a unit square in the plane z = 2, with x running fastest: (0,0), (1,0),
    // (0,1), (1,1).
    static constexpr double kPoints[12] = {0, 0, 2, 1, 0, 2, 0, 1, 2, 1, 1, 2};
    static constexpr LONG kTwo[4] = {2, 2, 2, 2};
    static constexpr LONG kZero[4] = {0, 0, 0, 0};
    static constexpr LONG kFour[4] = {4, 4, 4, 4};
    // The knots of the four trimming curves one after the other, four for each as kFour states.
    static constexpr double kTrimKnots[16] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    // Four straight pieces in the patch's parameter space, each as two points of two coordinates:
    // (0,0) to (1,0), on to (1,1), (0,1) and back to (0,0). Each piece starts where the one before
    // ends, so the loop closes.
    static constexpr double kSquare[16] = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0};
};

// The calls build on one another: the surface gives the number the loop refers to, the loop bounds
// the sheet, and only the sheet can become a feature.
TEST_F(HostBodyBuilder, ATrimmedPatchBecomesASheetFeatureOfThePart) {
    CComQIPtr<IBodyBuilder> builder(m_plate);
    ASSERT_TRUE(builder);
    EXPECT_FALSE(CComQIPtr<IBodyBuilder>(m_top)) << "only a part builds bodies";
    LONG surface = 0;
    ASSERT_EQ(builder->CreateBSplineSurface(kDescription, kKnots, kKnots, kPoints, &surface), S_OK);
    EXPECT_EQ(surface, 1);
    ASSERT_EQ(builder->AddTrimmingLoop(surface, 4, kTwo, kTwo, kZero, kFour, kTwo, kTrimKnots, kSquare), S_OK);
    SHORT result = 0;
    ASSERT_EQ(builder->CreateTrimmedSheet(&result), S_OK);
    EXPECT_EQ(result, 1);
    const auto before = m_host.FeatureHistory(L"plate.x").size();
    // Cleared because the sheet call left a 1 here; the 1 expected below must come from
    // CreateBodyFeature.
    result = 0;
    ASSERT_EQ(builder->CreateBodyFeature(&result), S_OK);
    EXPECT_EQ(result, 1);
    const auto history = m_host.FeatureHistory(L"plate.x");
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(history.back().faceCount, 1);
}

TEST_F(HostBodyBuilder, InputThatMakesNoSurfaceOrLoopIsRefused) {
    CComQIPtr<IBodyBuilder> builder(m_plate);
    LONG surface = 0;
    // The third knot drops from 1 to 0.5; knots may repeat but not decrease.
    const double falling[4] = {0, 1, 0.5, 1};
    EXPECT_EQ(builder->CreateBSplineSurface(kDescription, falling, kKnots, kPoints, &surface), E_INVALIDARG);
    // The first entry raised to 3 no longer fits the two points and four knots of its direction.
    const LONG tooFew[7] = {3, 2, 2, 2, 0, 0, 3};
    EXPECT_EQ(builder->CreateBSplineSurface(tooFew, kKnots, kKnots, kPoints, &surface), E_INVALIDARG);
    // The last entry asks for two coordinates a point, which gives no surface in space.
    const LONG flat[7] = {2, 2, 2, 2, 0, 0, 2};
    EXPECT_EQ(builder->CreateBSplineSurface(flat, kKnots, kKnots, kPoints, &surface), E_INVALIDARG);
    EXPECT_EQ(builder->CreateBSplineSurface(kDescription, kKnots, kKnots, nullptr, &surface), E_POINTER);
    // The number 1 would be right for a first surface. Its refusal also shows that none of the
    // failed calls above left a surface behind.
    EXPECT_EQ(builder->AddTrimmingLoop(1, 4, kTwo, kTwo, kZero, kFour, kTwo, kTrimKnots, kSquare), E_INVALIDARG)
        << "no surface yet";
    ASSERT_EQ(builder->CreateBSplineSurface(kDescription, kKnots, kKnots, kPoints, &surface), S_OK);
    // The first curve claims three knots where its two points and order 2 need four.
    const LONG wrongKnots[4] = {3, 4, 4, 4};
    EXPECT_EQ(builder->AddTrimmingLoop(surface, 4, kTwo, kTwo, kZero, wrongKnots, kTwo, kTrimKnots, kSquare),
              E_INVALIDARG);
    // A surface without its loop makes no sheet, and no sheet no feature.
    SHORT result = 1;
    // The refused loop was not kept, so the surface still has none. The result starts at 1 to
    // prove that the host writes the 0 itself.
    EXPECT_EQ(builder->CreateTrimmedSheet(&result), S_FALSE);
    EXPECT_EQ(result, 0);
    result = 1;
    const auto before = m_host.FeatureHistory(L"plate.x").size();
    EXPECT_EQ(builder->CreateBodyFeature(&result), S_FALSE);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_host.FeatureHistory(L"plate.x").size(), before);
}

// ---- tear-offs ------------------------------------------------------------------------------------
// An assembly's and a part's own interfaces, the application's text preferences and a surface's
// B-spline definition are objects of their own: each answers its interface as itself, leads
// every other query back to the object it was taken from, counts its own references and keeps
// that object alive. The progress bar, which belongs to no object, answers IUnknown itself and
// nothing else.

/// The object's identity: what it answers for IUnknown (its reference released again).
IUnknown* Identity(IUnknown* object) {
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(korvath::com::uuidof<IUnknown>(), reinterpret_cast<void**>(&identity))))
        return nullptr;
    // From here on the pointer is borrowed: it stays valid only as long as the caller holds the
    // object, and it serves for comparison only.
    identity->Release();
    return identity;
}

class HostTearOffs : public HostAssembly {
protected:
    /// The surface under the part's first face (a new object on every call).
    CComPtr<ISurface> FirstSurface() const {
        // A missing body or face leaves the result null, so the tests assert on the surface before
        // they use it.
        CComPtr<IBody2> body = hosttest::BodyOf(m_plate);
        CComPtr<IFace2> face;
        if (body) body->GetFirstFace(&face);
        CComPtr<ISurface> surface;
        if (face) face->GetSurface(&surface);
        return surface;
    }
};

TEST_F(HostTearOffs, EachAnswersItsInterfaceAndLeadsBackToItsOwner) {
    CComPtr<ISurface> surface = FirstSurface();
    ASSERT_TRUE(surface);
    struct Case {
        const char* name;
        IUnknown* owner;
        IID interface;
    };
    const Case cases[] = {
        {"assembly", m_top, korvath::com::uuidof<IAssemblyDoc>()},
        {"body builder", m_plate, korvath::com::uuidof<IBodyBuilder>()},
        {"text preferences", m_host.Application(), korvath::com::uuidof<IZanthecPreferences>()},
        {"B-spline definition", surface, korvath::com::uuidof<ISurfaceSplineData>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain pointer, not a smart one, so that the test controls every reference and can
        // check the exact counts.
        IUnknown* tearOff = nullptr;
        ASSERT_EQ(c.owner->QueryInterface(c.interface, reinterpret_cast<void**>(&tearOff)), S_OK);
        ASSERT_NE(tearOff, nullptr);
        EXPECT_NE(static_cast<void*>(tearOff), static_cast<void*>(Identity(c.owner))) << "an object of its own";

        IUnknown* again = nullptr;
        ASSERT_EQ(tearOff->QueryInterface(c.interface, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, tearOff) << "its own interface is itself";
        // The count falls back to 1, the reference from the first query: the second query counted
        // on the same object.
        EXPECT_EQ(again->Release(), 1u);

        EXPECT_EQ(Identity(tearOff), Identity(c.owner)) << "IUnknown leads back to the owner";
        // IDispatch is not the tear-off's own interface, so the query is answered by the owner and
        // the reference taken is the owner's.
        IUnknown* dispatch = nullptr;
        ASSERT_EQ(tearOff->QueryInterface(korvath::com::uuidof<IDispatch>(), reinterpret_cast<void**>(&dispatch)), S_OK);
        EXPECT_EQ(Identity(dispatch), Identity(c.owner));
        dispatch->Release();

        // Reaching exactly 2 shows that the queries passed on to the owner left the tear-off's own
        // count at 1.
        EXPECT_EQ(tearOff->AddRef(), 2u);
        EXPECT_EQ(tearOff->Release(), 1u);
        // The last reference goes here, so the tear-off must not be touched afterwards.
        EXPECT_EQ(tearOff->Release(), 0u);
    }
}

TEST_F(HostTearOffs, ATearOffKeepsItsOwnerAlive) {
    // The surface object is the tear-off's only way back to its face; once the caller lets it
    // go, the tear-off must still reach it.
    CComPtr<ISurface> surface = FirstSurface();
    ASSERT_TRUE(surface);
    LONG kind = 0;
    ASSERT_EQ(surface->GetKind(&kind), S_OK);
    CComQIPtr<ISurfaceSplineData> spline(surface);
    ASSERT_TRUE(spline);
    // FirstSurface made this object for the test alone, so after this line the tear-off holds the
    // reference that keeps it alive.
    surface.Release();

    CComQIPtr<ISurface> back(spline);
    ASSERT_TRUE(back);
    LONG kindAgain = -1;
    EXPECT_EQ(back->GetKind(&kindAgain), S_OK);
    EXPECT_EQ(kindAgain, kind);
    LONG header[7] = {};
    EXPECT_EQ(spline->GetBSplineSurfaceHeader(header), S_FALSE) << "a plane has no B-spline definition";
}

TEST_F(HostTearOffs, TheProgressBarStandsAlone) {
    CComPtr<IUserProgressBar> bar;
    ASSERT_EQ(m_host.Application()->GetUserProgressBar(&bar), S_OK);
    EXPECT_EQ(Identity(bar), static_cast<IUnknown*>(bar.p)) << "it is its own identity";
    // Starts as a non-null value so that the null expected after the refused query must have been
    // written by it.
    void* other = &other;
    EXPECT_EQ(bar->QueryInterface(korvath::com::uuidof<IDispatch>(), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(bar->QueryInterface(korvath::com::uuidof<IDispatch>(), nullptr), E_POINTER);
    // The smart pointer holds the only reference, so the count goes from 1 to 2; neither the
    // identity query nor the refused ones left a reference behind.
    EXPECT_EQ(bar->AddRef(), 2u);
    EXPECT_EQ(bar->Release(), 1u);
}

}  // namespace
