// Shared fixture of the host-creation tests: a host in which a part with features is opened
// for the engine to recognise, and a second part (the same part without those features) in
// which the document rebuilds them; an application object whose current document is that
// second part, the modeler layer bound to the host, and readers of its history, sketches,
// extrusions and volume. Process-wide switches are put back after each test.
#pragma once

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/ZRVFRMIL.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace creationtest {

class CreationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        KVDocument::m_bPerformFeatCountCheck = 1;
        KVDocument::m_bAllowFailedFeatureCreation = 0;
        testsupport::StartApplicationOnHost(host);
        // The limits start-up sets.
        g_pKVApp->GetAppLimits()->SetExtrudeFeatureMinimumDraftAngle(0.1 * 3.1415926535898 / 180.0);
        g_pKVApp->GetAppLimits()->SetExtrudeFeatureMaximumDraftAngle(89.9 * 3.1415926535898 / 180.0);
    }

    void TearDown() override {
        set.reset();
        remaining = MOD_BODY();
        work = MOD_BODY();
        model = nullptr;
        document = nullptr;
        manager = nullptr;
        testsupport::StopApplication();
        // Cases of one test run one after another in the same host.
        host.ClearFailures();
        host.CloseDocument(L"source");
        host.CloseDocument(kTitle);
        host.SetToggle(11, 0);
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        CKVFeatureControls::DiscardInstance();
        m_switches.Restore();
    }

    /// The engine's features of a working copy of the part; their number.
    int Recognise(const kernel::Shape& part) {
        auto opened = host.OpenPartFromShape(part, L"source");
        if (!opened.ok()) return -1;
        CComQIPtr<IPartDoc> source(opened->p);
        CComPtr<IBody2> hostBody;
        if (!source || source->GetBody(&hostBody) != S_OK) return -1;
        work = MOD_BODY(hostBody.p).copy();
        if (afr_initialize(work.data(), "ZRV_KV_") == 0) return -1;
        FEAT_SET* raw = nullptr;
        const int count = afr_recog_atomic_features(work.data(), remaining, raw);
        set.reset(raw);
        return count;
    }

    /// Opens the part the features are rebuilt in (the active document) and its document.
    void OpenBase(const kernel::Shape& base) {
        auto opened = host.OpenPartFromShape(base, kTitle);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        manager = document->GetRefPlaneMgr();
        ASSERT_NE(manager, nullptr);
    }
    void OpenBaseBlock(double length, double width, double height) {
        auto block = kernel::makeBox({0, 0, 0}, length, width, height);
        ASSERT_TRUE(block.ok());
        OpenBase(*block);
    }

    /// The id of the first feature of the set that passes the test; -1 when none does.
    template <class Test>
    int FeatureId(Test test) const {
        for (int i = 0; set && i < set->num_feat(); ++i)
            if (test(set->get_afs(i))) return set->get_afs(i)->get_feature()->get_feature_id();
        return -1;
    }

    double Volume() { return testsupport::HostPartVolume(model); }
    LONG FeatureCount() { return testsupport::HostFeatureCount(model); }
    std::wstring LastFeatureName() { return testsupport::LastHostFeatureName(model); }
    std::optional<hoststandin::ExtrusionRecord> LastExtrusion() { return host.ExtrusionOf(kTitle, LastFeatureName()); }
    std::optional<hoststandin::SketchRecord> SketchOfLastExtrusion() {
        auto extrusion = LastExtrusion();
        if (!extrusion) return std::nullopt;
        return host.SketchOf(kTitle, extrusion->sketch);
    }
    bool SketchOpen() {
        CComPtr<ISketch> sketch;
        return model->GetActiveSketch(&sketch) == S_OK && sketch;
    }

    /// The planar face of the body with that outward normal whose plane passes through point.
    static MOD_FACE PlanarFace(const MOD_BODY& solid, const FRUnitVector& normal, const FRPosition& point) {
        MODENT_LIST faces;
        solid.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            MOD_FACE face(faces[i]);
            if ((face.planar_normal() % normal) < 1.0 - 1e-9) continue;
            const FRVector d = point - face.getPointOnFace();
            if (std::fabs(d % FRVector(normal)) < 1e-9) return face;
        }
        return {};
    }

    static constexpr const wchar_t* kTitle = L"rebuilt";
    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    CAutomaticRecogMgr* manager = nullptr;
    MOD_BODY work;
    MOD_BODY remaining;
    std::unique_ptr<FEAT_SET> set;

private:
    testsupport::SavedSwitches m_switches{&KVDocument::m_bPerformFeatCountCheck,
                                          &KVDocument::m_bAllowFailedFeatureCreation,
                                          &KVDocument::m_bAddConstraintsToSketch, &KVDocument::m_bAutoConstrainAll,
                                          &KVDocument::m_bMapCylindricalHolesAsSimpleHoles};
};

}  // namespace creationtest
