// Test support for the atomic-feature helpers: the application object over a host stand-in,
// feature solids, the faces of a solid by where they lie, and atomic form features that a
// test states for its part through the engine's script and reads back as engine records.
#pragma once

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/Profile.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/EngineFeatureSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace afstest {

using enginestandin::FoundFace;
using enginestandin::FoundFeature;
using modelertest::CylindricalFace;
using modelertest::PlanarFace;
using testsupport::TwoEndedFeature;

inline constexpr double kDegree = 3.14159265358979 / 180.0;

/// A rectangle [x0, x1] x [y0, y1] at height z, as a planar profile face (normal +z).
inline kernel::Shape Rectangle(double x0, double y0, double x1, double y1, double z) {
    const kernel::ProfileLoop loop{kernel::LineSegment{{x0, y0, z}, {x1, y0, z}},
                                   kernel::LineSegment{{x1, y0, z}, {x1, y1, z}},
                                   kernel::LineSegment{{x1, y1, z}, {x0, y1, z}},
                                   kernel::LineSegment{{x0, y1, z}, {x0, y0, z}}};
    auto face = kernel::makeProfileFace(loop);
    if (!face) throw std::runtime_error(face.error().message);
    return *face;
}

/// The rectangle swept up by height with its walls drafted inward by draft (radians).
inline kernel::Shape DraftedPrism(double x0, double y0, double x1, double y1, double z, double height, double draft) {
    auto prism = kernel::extrudeBlind(Rectangle(x0, y0, x1, y1, z), {0, 0, 1}, height, kernel::Draft{draft, false});
    if (!prism) throw std::runtime_error(prism.error().message);
    return *prism;
}

class AFSFixture : public modelertest::PartFixture {
protected:
    void SetUp() override {
        g_pKVApp = new KVAPP;
        g_pKVApp->SetZanthec(host.Application());
        // The application's notification callback reports to documents a test has none of.
        enginestandin::ResetEngine();
    }
    void TearDown() override {
        records.reset();
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        delete g_pKVApp;
        g_pKVApp = nullptr;
        PartFixture::TearDown();
    }

    /// A temporary box solid between two corners.
    MOD_BODY Box(double x0, double y0, double z0, double x1, double y1, double z1) {
        return testsupport::HostBox(host, x0, y0, z0, x1, y1, z1);
    }
    /// A temporary vertical cylinder solid.
    MOD_BODY Cylinder(double x, double y, double z, double radius, double height) {
        return testsupport::HostCylinder(host, x, y, z, radius, height);
    }
    /// The solid of a part of its own; opening the test's part afterwards makes that the
    /// active one again.
    MOD_BODY SolidPart(const kernel::Shape& shape, const std::wstring& title) {
        return testsupport::HostSolidPart(host, shape, title);
    }

    /// States the features for the part and recognises them; the records of the set, in order.
    std::vector<AFS*> Recognise(const std::vector<FoundFeature>& features) {
        enginestandin::Script::Instance().Add(body, features);
        EXPECT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
        MOD_BODY remaining;
        FEAT_SET* set = nullptr;
        EXPECT_EQ(afr_recog_atomic_features(body.data(), remaining, set), static_cast<int>(features.size()));
        records.reset(set);
        std::vector<AFS*> found;
        for (int i = 0; set != nullptr && i < set->num_feat(); ++i) found.push_back(set->get_afs(i));
        return found;
    }
    AFS* RecogniseOne(const FoundFeature& feature) {
        const std::vector<AFS*> found = Recognise({feature});
        return found.size() == 1 ? found.front() : nullptr;
    }

    std::unique_ptr<FEAT_SET> records;
};

/// The face of solid whose outward normal is normal, through point.
inline MOD_FACE FaceOf(const MOD_BODY& solid, const FRUnitVector& normal, const FRPosition& point) {
    return PlanarFace(solid, normal, point);
}

/// Every face of solid but the listed ones, with role.
inline std::vector<FoundFace> OtherFaces(const MOD_BODY& solid, const std::vector<MOD_FACE>& except, int role) {
    std::vector<FoundFace> faces;
    MODENT_LIST all;
    solid.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        bool listed = false;
        for (const MOD_FACE& other : except) listed = listed || face == other;
        if (!listed) faces.push_back({role, face, {}});
    }
    return faces;
}

}  // namespace afstest
