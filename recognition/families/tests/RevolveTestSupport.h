// Shared fixture of the revolve tests: a host in which a turned part is opened as the active
// document, an application object whose current document is that part, the modeler layer
// bound to the host, and a working copy of the part's body. Process-wide switches are put back
// after each test.
#pragma once

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Shape.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace revolvetest {

class RevolveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        KVDocument::m_bPerformFeatCountCheck = 1;
        KVDocument::m_bAllowFailedFeatureCreation = 0;
        testsupport::StartApplicationOnHost(host);
    }

    void TearDown() override {
        work = MOD_BODY();
        model = nullptr;
        document = nullptr;
        testsupport::StopApplication();
        host.ClearFailures();
        host.CloseDocument(kTitle);
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        CKVFeatureControls::DiscardInstance();
        m_switches.Restore();
    }

    /// Opens the part as the active document with its document; work is a copy of its body,
    /// initialised for the engine.
    void Open(const kernel::Shape& part) {
        auto opened = host.OpenPartFromShape(part, kTitle);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        CComQIPtr<IPartDoc> partDoc(model.p);
        CComPtr<IBody2> hostBody;
        ASSERT_TRUE(partDoc && partDoc->GetBody(&hostBody) == S_OK && hostBody);
        work = MOD_BODY(hostBody.p).copy();
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
    }

    /// The faces of the body that pass the test, in the body's order.
    static MODENT_LIST FacesWhere(const MOD_BODY& body, const std::function<bool(const MOD_FACE&)>& test) {
        MODENT_LIST all;
        body.all_faces(all);
        MODENT_LIST found;
        for (int i = 0; i < all.num_ents(); ++i)
            if (test(MOD_FACE(all[i]))) found.add(static_cast<IUnknown*>(all[i]));
        return found;
    }

    double Volume() { return testsupport::HostPartVolume(model); }
    LONG FeatureCount() { return testsupport::HostFeatureCount(model); }
    std::wstring LastFeatureName() { return testsupport::LastHostFeatureName(model); }

    static constexpr const wchar_t* kTitle = L"turned";
    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    MOD_BODY work;

private:
    testsupport::SavedSwitches m_switches{&KVDocument::m_bPerformFeatCountCheck,
                                          &KVDocument::m_bAllowFailedFeatureCreation,
                                          &KVDocument::m_bAddConstraintsToSketch, &KVDocument::m_bAutoConstrainAll,
                                          &KVDocument::m_bRecognizeAutomaticFeatures,
                                          &KVDocument::m_bRecognizeRevolves};
};

}  // namespace revolvetest
