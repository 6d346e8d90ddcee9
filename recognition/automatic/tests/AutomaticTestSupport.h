// Shared fixture of the automatic-stage tests: a host with a part open as the active document,
// an application object whose current document is that part, the modeler layer bound to the
// host, a recognition session on the document's working body (a linked copy of the part's
// body), and readers of bodies and feature lists. Process-wide switches, the engine's
// recogniser and script, and the options object are put back after each test.
#pragma once

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/ZRVFRMIL.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace automatictest {

class AutomaticFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::StartApplicationOnHost(host);
    }

    void TearDown() override {
        body = MOD_BODY();
        testsupport::StopApplication();
        enginestandin::SetRecogniser(nullptr);
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        CKVFeatureControls::DiscardInstance();
        m_switches.Restore();
    }

    /// Opens the part as the active document, makes its document and gives it a working
    /// body linked to the part's body, with a recognition session on it.
    void Open(const kernel::Shape& part) {
        title = L"part" + std::to_wstring(++m_opened);
        auto opened = host.OpenPartFromShape(part, title);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        manager = document->GetRefPlaneMgr();
        ASSERT_NE(manager, nullptr);
        body = PartBody();
        ASSERT_TRUE(body.notNULL());
        kv_attrib_initialize(body.data());
        document->m_WorkingBody = CopyBodyWithPartLinks(body);
        ASSERT_NE(afr_initialize(document->m_WorkingBody.data(), "ZRV_KV_"), 0);
    }

    MOD_BODY PartBody() {
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        return MOD_BODY(hostBody.p);
    }
    MOD_BODY Cylinder(double x, double y, double z, double radius, double height) {
        CComPtr<IModeler> modeler;
        host.Application()->GetModeler(&modeler);
        CComPtr<IBody2> cylinder;
        modeler->CreateCylinder(x, y, z, 0, 0, 1, radius, height, &cylinder);
        return MOD_BODY(cylinder.p);
    }
    /// A blind hole sunk from the top at (x, y) through the thickness, ending in a cone apex, as
    /// the engine states it for the test's part.
    enginestandin::FoundFeature ApexConeHole(double x, double y, double radius, double thickness) {
        enginestandin::FoundFeature hole;
        hole.type = FEA_HOLE;
        hole.subType = FEA_BLIND;
        hole.volumeType = VOLUME_DEPRESSION;
        hole.breakChainId = 1;
        hole.apexCone = 1;
        hole.identity = 2;
        hole.radius = radius;
        hole.axis = -FRZAxis;
        hole.solid = Cylinder(x, y, 0, radius, thickness);
        return hole;
    }
    /// The body's planar faces facing up and down (null where there is none).
    static void TopAndBottom(const MOD_BODY& of, MOD_FACE& top, MOD_FACE& bottom) {
        MODENT_LIST faces;
        of.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            if ((face.planar_normal() % FRZAxis) > 1.0 - 1e-9) top = face;
            if ((face.planar_normal() % -FRZAxis) > 1.0 - 1e-9) bottom = face;
        }
    }

    /// The entries of the common feature list in order.
    std::vector<KVFeature*> Entries() {
        std::vector<KVFeature*> entries;
        CObList& list = document->GetFeatureList();
        for (POSITION at = list.GetHeadPosition(); at != nullptr;)
            entries.push_back(static_cast<KVFeature*>(list.GetNext(at)));
        return entries;
    }

    static testing::AssertionResult NearlyEqual(double actual, double expected, double relative) {
        if (std::fabs(actual - expected) <= relative * std::fabs(expected)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << actual << " differs from " << expected << " by more than "
                                           << relative * 100 << " %";
    }

    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    CAutomaticRecogMgr* manager = nullptr;
    MOD_BODY body;
    std::wstring title;

private:
    int m_opened = 0;
    testsupport::SavedSwitches m_switches{&KVDocument::m_bRecognizeAutomaticFeatures,
                                          &KVDocument::m_bRecognizeBasicFeatures,
                                          &KVDocument::m_bRecognizeRevolves,
                                          &KVDocument::m_bRecognizeHoles,
                                          &KVDocument::m_bRecognizeSheetMetal,
                                          &KVDocument::m_bAddRemoveVolumes,
                                          &KVDocument::m_bPerformFeatCountCheck,
                                          &KVDocument::m_bAllowFailedFeatureCreation,
                                          &KVDocument::m_IsApiCall,
                                          &KVDocument::m_bDumpBodyBeforeEachStage,
                                          &KVDocument::m_bAutoConstrainAll,
                                          &KVDocument::m_bAddConstraintsToSketch};
};

}  // namespace automatictest
