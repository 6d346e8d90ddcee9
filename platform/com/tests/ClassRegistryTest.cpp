// Creation of registered classes by CLSID and ProgID, and the start/stop counting.
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComClassFactory.h"
#include "platform/com/tests/TestObjects.h"

#include <gtest/gtest.h>

using comtest::Cube;
using korvath::com::ComClassFactory;
using korvath::com::MakeComObject;
using korvath::com::RegisterClassFactory;
using korvath::com::UnregisterClassFactory;

namespace {

// Tests the class registry from registration to object creation, using a Cube factory under a
// CLSID that belongs to this test alone. The fixture registers the factory before each test and
// removes it afterwards, so each test starts with the class present. Registrations outlive a
// single call, so a test that adds another must take it out again. The live Cube count is checked
// at the end to show that creation, including failed creation, leaves no object behind.
struct CubeClass {
    KORVATH_DECLARE_CLSID(CubeClass, "{5A5A5A5A-0374-4B4A-B26B-C26DED517438}");
};
constexpr const wchar_t* kProgId = L"TESTLIB.Cube.28";

class ClassRegistry : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterClassFactory(clsid, kProgId, MakeComObject<ComClassFactory<Cube>>()), S_OK);
    }
    void TearDown() override {
        // The result is ignored because a test may have unregistered the class already.
        UnregisterClassFactory(clsid);
        EXPECT_EQ(Cube::s_alive, 0);
    }

    const CLSID clsid = korvath::com::uuidof<CubeClass>();
};

TEST_F(ClassRegistry, CreatesARegisteredClassByProgId) {
    CLSID found{};
    // The lookup ignores case, and the second call covers the overload for UTF-16 text.
    ASSERT_EQ(CLSIDFromProgID(L"testlib.CUBE.28", &found), S_OK);
    EXPECT_EQ(found, clsid);
    ASSERT_EQ(CLSIDFromProgID(u"TESTLIB.Cube.28", &found), S_OK);

    comtest::ISolid* solid = nullptr;
    ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&solid)), S_OK);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->Corners(), 8);
    // The caller gets the sole reference: what the factory used while creating the object has been
    // released.
    EXPECT_EQ(comtest::RefCountOf(solid), 1u);
    solid->Release();

    CComPtr<comtest::IColour> colour;
    ASSERT_EQ(colour.CoCreateInstance(kProgId), S_OK);
    EXPECT_EQ(colour->Rgb(), 0xFF0000);
}

TEST_F(ClassRegistry, UnregisteredClassesAndProgIdsFail) {
    CLSID found = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(L"TESTLIB.Missing.1", &found), CO_E_CLASSSTRING);
    EXPECT_EQ(found, GUID_NULL);
    EXPECT_EQ(CLSIDFromProgID(static_cast<const wchar_t*>(nullptr), &found), E_INVALIDARG);

    // The pointer starts as a non-null dummy so that the check below proves a failed call writes
    // null.
    IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
    // An interface id serves as a CLSID that is not registered.
    EXPECT_EQ(CoCreateInstance(korvath::com::uuidof<comtest::IShape>(), nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // The class is registered at this point, but it is offered in-process only, so asking for a
    // local server finds nothing.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&object)), REGDB_E_CLASSNOTREG);

    CComPtr<comtest::IShape> shape;
    EXPECT_EQ(shape.CoCreateInstance(L"TESTLIB.Missing.1"), CO_E_CLASSSTRING);
    EXPECT_EQ(shape.p, nullptr);

    // Removing the class takes its ProgID along, and removing it a second time is an error.
    ASSERT_EQ(UnregisterClassFactory(clsid), S_OK);
    EXPECT_EQ(CLSIDFromProgID(kProgId, &found), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&object)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(UnregisterClassFactory(clsid), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistry, CreationFailuresLeaveNoObjectBehind) {
    IDispatch* dispatch = nullptr;
    // The cube offers no IDispatch: the object made for the request is gone again.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&dispatch)), E_NOINTERFACE);
    EXPECT_EQ(dispatch, nullptr);
    EXPECT_EQ(Cube::s_alive, 0);

    CComPtr<Cube> outer = MakeComObject<Cube>();
    IUnknown* aggregated = nullptr;
    // A non-null outer object asks for aggregation, which the factory refuses. The cast settles
    // which interface is passed as the IUnknown.
    EXPECT_EQ(CoCreateInstance(clsid, static_cast<comtest::ISolid*>(outer), CLSCTX_ALL, IID_PPV_ARGS(&aggregated)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ClassRegistry, RegistrationIsRefusedForTakenNames) {
    CComPtr<ComClassFactory<Cube>> factory = MakeComObject<ComClassFactory<Cube>>();
    // The CLSID and the ProgID must each be unused: first the CLSID is taken under a new name,
    // then the name is taken under a new CLSID, in spite of its different case.
    EXPECT_EQ(RegisterClassFactory(clsid, L"TESTLIB.Other.1", factory), CO_E_OBJISREG);
    const CLSID other = korvath::com::uuidof<comtest::IColour>();
    EXPECT_EQ(RegisterClassFactory(other, L"testlib.cube.28", factory), CO_E_OBJISREG);
    EXPECT_EQ(RegisterClassFactory(other, L"", factory), E_INVALIDARG);
    EXPECT_EQ(RegisterClassFactory(other, nullptr, nullptr), E_INVALIDARG);
    // A class may be registered without a ProgID.
    ASSERT_EQ(RegisterClassFactory(other, nullptr, factory), S_OK);
    CComPtr<comtest::IShape> shape;
    // The same factory now serves two CLSIDs, since the one asked for does not affect what it
    // makes.
    EXPECT_EQ(shape.CoCreateInstance(other), S_OK);
    // TearDown removes only the fixture's CLSID, so this one has to go here.
    EXPECT_EQ(UnregisterClassFactory(other), S_OK);
    CLSID found{};
    // The refused registration must not have left its ProgID behind.
    EXPECT_EQ(CLSIDFromProgID(L"TESTLIB.Other.1", &found), CO_E_CLASSSTRING);
}

// Expects the count to be zero on entry. It runs 1, 2, 1, 2, 1, 0, the extra call leaves it at 0,
// and so the next start reports S_OK as a first one. The final call restores zero for other tests.
TEST(ComInitialisation, CountsNestedCalls) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many: ignored
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

}  // namespace
