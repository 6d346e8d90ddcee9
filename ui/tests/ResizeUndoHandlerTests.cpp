// The undo step of a resized feature: the host's undo hands a fresh copy of the saved body back
// to the feature, every time, until the host drops the step.
#include "core/tests/AppCoreTestSupport.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/IPartDoc.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"
#include "ui/CZqApiUndoHandler.h"

#include <cmath>
#include <string>

namespace {

bool SameVolume(double expected, double actual) { return expected > 0.0 && std::fabs(expected - actual) <= 1e-6 * expected; }

/// The part's imported feature; null when it has none.
CComPtr<IFeature> ImportedFeature(IModelDoc* model) {
    CComPtr<IFeature> feature;
    model->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        if (type.ToWString() == hostapi::kTypeImported) return feature;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return {};
}

class ResizeUndo : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.08, 0.06, 0.01, 0.01), L"Plate").ok());
        ASSERT_EQ(Start(), 1);
        m_model = m_host.FindDocument(L"Plate");
        m_feature = ImportedFeature(m_model);
        ASSERT_TRUE(m_feature);
        // The body saved before the edit: a plate without its hole, from a part of its own.
        m_saved = testsupport::HostSolidPart(m_host, testsupport::plateWithBlindHole(0.08, 0.06, 0.01, 0.01, 0.004),
                                             L"Saved");
        ASSERT_TRUE(m_saved.notNULL());
        m_savedVolume = m_saved.volume();
        m_editedVolume = testsupport::HostPartVolume(m_model);
        ASSERT_FALSE(SameVolume(m_savedVolume, m_editedVolume));
    }

    CComPtr<IModelDocExtension> Registrar() const {
        CComQIPtr<IModelDoc2> model(m_model.p);
        CComPtr<IModelDocExtension> extension;
        if (model) model->GetExtension(&extension);
        return extension;
    }

    CComPtr<IModelDoc> m_model;
    CComPtr<IFeature> m_feature;
    MOD_BODY m_saved;
    double m_savedVolume = 0.0;
    double m_editedVolume = 0.0;
};

TEST_F(ResizeUndo, EachUndoHandsTheFeatureAFreshCopyOfTheSavedBody) {
    auto* handler = new CZqApiUndoHandler(m_model, m_saved.data(), m_feature);
    ASSERT_EQ(RegisterResizeUndoHandler(handler, Registrar()), 1);
    EXPECT_EQ(m_host.UndoHandlerSteps(L"Plate"), (std::vector<std::wstring>{L"KV Resize Feature"}));
    handler->InternalRelease();  // the host's reference keeps it

    // A feature without a "ProcessBends" sub-feature takes the body with the flag.
    m_host.ClearCallLog();
    ASSERT_TRUE(m_host.UndoHandlerStep(L"Plate", L"KV Resize Feature"));
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody2"), 1u);
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody"), 0u);
    EXPECT_TRUE(SameVolume(m_savedVolume, testsupport::HostPartVolume(m_model)));
    // The saved body stays as it was, so a second undo passes a new copy of it.
    EXPECT_TRUE(SameVolume(m_savedVolume, m_saved.volume()));
    ASSERT_TRUE(m_host.UndoHandlerStep(L"Plate", L"KV Resize Feature"));
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody2"), 2u);
    EXPECT_TRUE(SameVolume(m_savedVolume, testsupport::HostPartVolume(m_model)));
    EXPECT_FALSE(m_host.UndoHandlerStep(L"Plate", L"Another Step"));
}

TEST_F(ResizeUndo, AfterTheHandlerIsReleasedAnUndoDoesNothing) {
    auto* handler = new CZqApiUndoHandler(m_model, m_saved.data(), m_feature);
    ASSERT_EQ(RegisterResizeUndoHandler(handler, Registrar()), 1);
    IZqUndoAPIHandler* undo = nullptr;
    ASSERT_EQ(handler->ExternalQueryInterface(korvath::com::uuidof<IZqUndoAPIHandler>(), reinterpret_cast<void**>(&undo)),
              S_OK);
    EXPECT_EQ(undo->OnUndo(), E_FAIL) << "the host is always told the undo failed";
    EXPECT_EQ(undo->ReleaseHandler(), E_FAIL);
    EXPECT_EQ(handler->GetFeature(), nullptr);
    EXPECT_EQ(handler->GetBody(), nullptr);
    // Back to the edited body, then an undo that changes nothing.
    const MOD_BODY edited = testsupport::HostSolidPart(m_host, testsupport::plateWithThroughHole(0.08, 0.06, 0.01, 0.01),
                                                       L"Edited");
    SHORT replaced = 0;
    m_feature->SetBody(edited.data(), &replaced);
    ASSERT_EQ(replaced, 1);
    m_host.ClearCallLog();
    ASSERT_TRUE(m_host.UndoHandlerStep(L"Plate", L"KV Resize Feature"));
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody2") + m_host.CallCount("IFeature::SetBody"), 0u);
    EXPECT_TRUE(SameVolume(m_editedVolume, testsupport::HostPartVolume(m_model)));
    undo->Release();
    handler->InternalRelease();
}

TEST_F(ResizeUndo, WithoutABodyOrAFeatureTheUndoDoesNothingAndClosingThePartDropsTheStep) {
    auto* handler = new CZqApiUndoHandler(m_model, nullptr, m_feature);
    ASSERT_EQ(RegisterResizeUndoHandler(handler, Registrar()), 1);
    m_host.ClearCallLog();
    ASSERT_TRUE(m_host.UndoHandlerStep(L"Plate", L"KV Resize Feature"));
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody2") + m_host.CallCount("IFeature::SetBody"), 0u);
    EXPECT_EQ(RegisterResizeUndoHandler(nullptr, Registrar()), 0);
    EXPECT_EQ(RegisterResizeUndoHandler(handler, nullptr), 0);
    // The host calls ReleaseHandler when the part closes: the feature goes.
    handler->InternalAddRef();
    m_feature.Release();
    m_host.CloseDocument(L"Plate");
    EXPECT_EQ(handler->GetFeature(), nullptr);
    handler->InternalRelease();
    handler->InternalRelease();
}

}  // namespace
