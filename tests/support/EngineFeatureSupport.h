// Test set-up shared by the tests of the atomic-feature helpers and of the feature objects:
// temporary solids made by the host's modeler, and the two-ended atomic form features that a
// test states for its part through the engine's script.
#pragma once

#include "platform/engine/EngineScript.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/modeler/MOD_BODY.h"

#include <gtest/gtest.h>

namespace testsupport {

/// A temporary box solid between two corners.
inline MOD_BODY HostBox(hoststandin::HostController& host, double x0, double y0, double z0, double x1, double y1,
                        double z1) {
    CComPtr<IModeler> modeler;
    EXPECT_EQ(host.Application()->GetModeler(&modeler), S_OK);
    CComPtr<IBody2> box;
    if (modeler) {
        EXPECT_EQ(modeler->CreateBox(x0, y0, z0, x1, y1, z1, &box), S_OK);
    }
    return MOD_BODY(box.p);
}

/// A temporary vertical cylinder solid standing on (x, y, z).
inline MOD_BODY HostCylinder(hoststandin::HostController& host, double x, double y, double z, double radius,
                             double height) {
    CComPtr<IModeler> modeler;
    EXPECT_EQ(host.Application()->GetModeler(&modeler), S_OK);
    CComPtr<IBody2> cylinder;
    if (modeler) {
        EXPECT_EQ(modeler->CreateCylinder(x, y, z, 0, 0, 1, radius, height, &cylinder), S_OK);
    }
    return MOD_BODY(cylinder.p);
}

/// A feature with both end faces, of the pocket type unless the test changes it.
inline enginestandin::FoundFeature TwoEndedFeature(const MOD_BODY& solid, int subType, VOLUME_TYPE volume,
                                                   const FRUnitVector& axis, const enginestandin::FoundFace& first,
                                                   const enginestandin::FoundFace& second) {
    enginestandin::FoundFeature feature;
    feature.subType = subType;
    feature.volumeType = volume;
    feature.axis = axis;
    feature.solid = solid;
    feature.hasFirstEnd = feature.hasSecondEnd = true;
    feature.firstEnd = first;
    feature.secondEnd = second;
    return feature;
}

}  // namespace testsupport
