// Shared fixture of the feature-object tests: a host with a plain plate open as the active
// part, an application object whose current document is that part, the modeler layer bound
// to the host, and readers of the part's history and volume. Process-wide switches, the
// engine script and the options object are put back after each test.
#pragma once

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/engine/EngineScript.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/ZRVFRMIL.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "tests/support/EngineFeatureSupport.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace featuretest {

class PlateFixture : public ::testing::Test {
protected:
    static constexpr double kLength = 0.1;
    static constexpr double kWidth = 0.06;
    static constexpr double kThickness = 0.01;

    void SetUp() override {
        m_savedCountCheck = KVDocument::m_bPerformFeatCountCheck;
        m_savedAllowFailed = KVDocument::m_bAllowFailedFeatureCreation;
        auto plate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness);
        ASSERT_TRUE(plate.ok());
        auto opened = host.OpenPartFromShape(*plate, L"plate");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        testsupport::StartApplicationOnHost(host);
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        body = PartBody();
    }

    void TearDown() override {
        body = MOD_BODY();
        testsupport::StopApplication();
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        CKVFeatureControls::DiscardInstance();
        KVDocument::m_bPerformFeatCountCheck = m_savedCountCheck;
        KVDocument::m_bAllowFailedFeatureCreation = m_savedAllowFailed;
    }

    MOD_BODY PartBody() {
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        return MOD_BODY(hostBody.p);
    }
    double Volume() {
        const MOD_BODY current = PartBody();
        return current.isNULL() ? 0.0 : current.volume();
    }
    LONG FeatureCount() { return testsupport::HostFeatureCount(model); }
    std::wstring LastFeatureName() { return testsupport::LastHostFeatureName(model); }

    /// A temporary box: the solid of a feature the engine would report.
    MOD_BODY Box(double x0, double y0, double z0, double x1, double y1, double z1) {
        return testsupport::HostBox(host, x0, y0, z0, x1, y1, z1);
    }
    MOD_BODY Cylinder(double x, double y, double z, double radius, double height) {
        return testsupport::HostCylinder(host, x, y, z, radius, height);
    }
    /// The planar face of the body with that outward normal through the point.
    static MOD_FACE PlanarFace(const MOD_BODY& solid, const FRUnitVector& normal, const FRPosition& point) {
        return modelertest::PlanarFace(solid, normal, point);
    }

    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    MOD_BODY body;

private:
    int m_savedCountCheck = 1;
    int m_savedAllowFailed = 0;
};

}  // namespace featuretest
