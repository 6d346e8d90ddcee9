// The host's tear-off objects (an assembly's and a part's own interfaces, the application's
// text preferences, a surface's B-spline definition): each answers its own interface as
// itself, leads every other query back to the object it was taken from, counts its own
// references and keeps that object alive. The progress bar, which belongs to no object,
// answers IUnknown itself and nothing else.
#include "platform/host/tests/HostTestSupport.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IAssemblyDoc.h"
#include "platform/host/IBodyBuilder.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISurfaceSplineData.h"
#include "platform/host/IUserProgressBar.h"
#include "platform/host/IZanthecPreferences.h"
#include "tests/support/Fixtures.h"

#include <functional>
#include <string>

namespace {

/// The object's identity: what it answers for IUnknown (its reference released again).
IUnknown* Identity(IUnknown* object) {
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(korvath::com::uuidof<IUnknown>(), reinterpret_cast<void**>(&identity))))
        return nullptr;
    identity->Release();
    return identity;
}

class HostTearOffs : public ::testing::Test {
protected:
    void SetUp() override {
        auto plate = m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"plate.x");
        ASSERT_TRUE(plate.ok());
        m_part = *plate;
        m_assembly = m_host.NewDocument(hostapi::kDocumentAssembly, L"top");
        ASSERT_TRUE(m_assembly);
    }

    /// The surface under the part's first face (a new object on every call).
    CComPtr<ISurface> FirstSurface() const {
        CComPtr<IBody2> body = hosttest::BodyOf(m_part);
        CComPtr<IFace2> face;
        if (body) body->GetFirstFace(&face);
        CComPtr<ISurface> surface;
        if (face) face->GetSurface(&surface);
        return surface;
    }

    hoststandin::HostController m_host;
    CComPtr<IModelDoc> m_part;
    CComPtr<IModelDoc> m_assembly;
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
        {"assembly", m_assembly, korvath::com::uuidof<IAssemblyDoc>()},
        {"body builder", m_part, korvath::com::uuidof<IBodyBuilder>()},
        {"text preferences", m_host.Application(), korvath::com::uuidof<IZanthecPreferences>()},
        {"B-spline definition", surface, korvath::com::uuidof<ISurfaceSplineData>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IUnknown* tearOff = nullptr;
        ASSERT_EQ(c.owner->QueryInterface(c.interface, reinterpret_cast<void**>(&tearOff)), S_OK);
        ASSERT_NE(tearOff, nullptr);
        EXPECT_NE(static_cast<void*>(tearOff), static_cast<void*>(Identity(c.owner))) << "an object of its own";

        IUnknown* again = nullptr;
        ASSERT_EQ(tearOff->QueryInterface(c.interface, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, tearOff) << "its own interface is itself";
        EXPECT_EQ(again->Release(), 1u);

        EXPECT_EQ(Identity(tearOff), Identity(c.owner)) << "IUnknown leads back to the owner";
        IUnknown* dispatch = nullptr;
        ASSERT_EQ(tearOff->QueryInterface(korvath::com::uuidof<IDispatch>(), reinterpret_cast<void**>(&dispatch)), S_OK);
        EXPECT_EQ(Identity(dispatch), Identity(c.owner));
        dispatch->Release();

        EXPECT_EQ(tearOff->AddRef(), 2u);
        EXPECT_EQ(tearOff->Release(), 1u);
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
    void* other = &other;
    EXPECT_EQ(bar->QueryInterface(korvath::com::uuidof<IDispatch>(), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(bar->QueryInterface(korvath::com::uuidof<IDispatch>(), nullptr), E_POINTER);
    EXPECT_EQ(bar->AddRef(), 2u);
    EXPECT_EQ(bar->Release(), 1u);
}

}  // namespace
