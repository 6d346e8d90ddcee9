// Test helpers for the modeler layer: a host with a part opened from a fixture solid, the
// part's body as a MOD_BODY, and face look-ups by where a face lies.
#pragma once

#include "platform/host/HostController.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/ZRVFRMIL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace modelertest {

/// A host with one part open; the part's body as the layer wraps it.
class PartFixture : public ::testing::Test {
protected:
    void Open(const kernel::Shape& solid) {
        auto document = host.OpenPartFromShape(solid);
        ASSERT_TRUE(document.ok()) << document.error().message;
        CComQIPtr<IPartDoc> part(document->p);
        ASSERT_TRUE(part);
        CComPtr<IBody2> hostBody;
        ASSERT_EQ(part->GetBody(&hostBody), S_OK);
        body = MOD_BODY(hostBody.p);
        ASSERT_TRUE(body.notNULL());
    }
    void TearDown() override { body = MOD_BODY(); }

    hoststandin::HostController host;
    MOD_BODY body;
};

inline MOD_FACE FaceWhere(const MOD_BODY& body, const std::function<bool(const MOD_FACE&)>& test) {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        if (test(face)) return face;
    }
    return {};
}

/// The planar face whose normal is normal and whose plane passes through point.
inline MOD_FACE PlanarFace(const MOD_BODY& body, const FRUnitVector& normal, const FRPosition& point) {
    return FaceWhere(body, [&](const MOD_FACE& face) {
        const FRUnitVector n = face.planar_normal();
        if ((n % normal) < 1.0 - 1e-9) return false;
        const FRVector d = point - face.getPointOnFace();
        return std::fabs(d.x() * n.x() + d.y() * n.y() + d.z() * n.z()) < 1e-9;
    });
}

inline MOD_FACE CylindricalFace(const MOD_BODY& body) {
    return FaceWhere(body, [](const MOD_FACE& face) { return face.surf_type() == MIL_CONE_FAMILY; });
}

}  // namespace modelertest
