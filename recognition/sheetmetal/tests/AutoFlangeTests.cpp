// Automatic hems and edge flanges on real sheets: the stage that takes them off the working
// body as the switches ask, the objects it files, their creation in the host by the automatic
// run, and the values the objects hand the host.
#include "document/tests/DocumentTestSupport.h"

#include "document/CInteractiveSelectionSet.h"
#include "features/CSketch.h"
#include "platform/engine/SMFRFeature.h"
#include "platform/host/HostConstants.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/CAutoBendsManager.h"
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"
#include "recognition/sheetmetal/CIfrSheetMetalHemFlange.h"
#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003;
constexpr double kFlange = 0.03, kHem = 0.02;
constexpr double kPlateVolume = kLength * kWidth * kThickness;

class AutoFlanges : public documenttest::DocumentFixture {
protected:
    void SetUp() override {
        m_savedApiCall = KVDocument::m_IsApiCall;
        DocumentFixture::SetUp();
    }
    void TearDown() override {
        KVDocument::m_IsApiCall = m_savedApiCall;
        if (g_pKVApp != nullptr && g_pKVApp->GetSelectionSet() != nullptr) g_pKVApp->GetSelectionSet()->Clear();
        DocumentFixture::TearDown();
    }

    /// Opens the sheet with an edge flange and a hem, selects the top of its base in the host
    /// and makes it the fixed face of the shared selection set.
    KVDocument* OpenSheet() {
        return OpenSheet(testsupport::sheetWithFlangeAndHem(kLength, kWidth, kThickness, kRadius, kFlange, kHem), 0.07);
    }
    /// The same for any sheet whose base's top is clear from above at x.
    KVDocument* OpenSheet(const kernel::Shape& sheet, double x, const std::wstring& title = L"Sheet") {
        KVDocument* document = OpenPrepared(sheet, title);
        if (document == nullptr) return nullptr;
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->GetModelDoc()->SelectByRay(x, 0.02, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0,
                                             &selected);
        EXPECT_NE(selected, VARIANT_FALSE) << "the top of the base clear of the flanges";
        FRPosition closest;
        MOD_FACE top;
        EXPECT_EQ(document->m_WorkingBody.GetClosestPoint(FRPosition(x, 0.02, kThickness), closest, top), 1);
        MODENT_LIST baseFaces;
        baseFaces.add(top);
        EXPECT_EQ(g_pKVApp->GetSelectionSet()->SetBaseFaces(baseFaces), 1);
        return document;
    }

    int m_savedApiCall = 0;

    /// The type codes of the flange entries of the common list, in list order.
    static std::vector<int> FlangeTypes(KVDocument& document) {
        std::vector<int> types;
        for (POSITION at = document.m_CommonFeatureList.GetHeadPosition(); at != nullptr;) {
            auto* feature = dynamic_cast<KVFeature*>(document.m_CommonFeatureList.GetNext(at));
            if (feature != nullptr && feature->m_iStageTag == KVStageSheetMetal) types.push_back(feature->GetType());
        }
        return types;
    }
};

TEST_F(AutoFlanges, TheAutomaticRunTakesTheFlangeAndTheHemOffAndRebuildsThePartWithThem) {
    OnlyStages({&KVDocument::m_bRecognizeSheetMetal, &KVDocument::m_bRecognizeAutoHemBends,
                &KVDocument::m_bRecognizeAutoEdgeBends});
    KVDocument* document = OpenSheet();
    ASSERT_NE(document, nullptr);
    const double importedVolume = PartVolume(document->GetModelDoc());
    ASSERT_GT(importedVolume, kPlateVolume * 1.5);

    EXPECT_EQ(document->RecognizeFeaturesInModeller(), 1);
    std::vector<int> types = FlangeTypes(*document);
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{KVFeatureEdgeFlange, KVFeatureHemFlange}));
    EXPECT_NEAR(document->m_WorkingBody.volume(), kPlateVolume, kPlateVolume * 1e-6) << "a flat plate is left";
    EXPECT_NEAR(document->m_SheetMetal.m_dValue, kThickness, 1e-9) << "the engine's thickness";
    EXPECT_EQ(document->m_SheetMetal.m_bFlag, 1);
    // Each entry wraps its flange object with the flange's faces on the part.
    for (POSITION at = document->m_CommonFeatureList.GetHeadPosition(); at != nullptr;) {
        auto* wrapper = dynamic_cast<CInteractiveFeature*>(document->m_CommonFeatureList.GetNext(at));
        if (wrapper == nullptr || wrapper->m_iStageTag != KVStageSheetMetal) continue;
        ASSERT_EQ(wrapper->GetFeatureList().GetCount(), 1);
        MODENT_LIST faces;
        wrapper->GetFeatureFaces(faces);
        EXPECT_GE(faces.num_ents(), 4) << "bend and wall, top and bottom";
    }

    KVDocument::m_IsApiCall = 1;
    EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
    const std::vector<std::wstring> history = SolidFeatureTypes();
    EXPECT_EQ(std::count(history.begin(), history.end(), L"EdgeFlange"), 1) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_EQ(std::count(history.begin(), history.end(), L"Hem"), 1) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_EQ(document->m_bSheetMetalConverted, 1);
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-6)
        << "the rebuilt part is the imported part";
}

// A sheet with one flange of either kind: the part is converted by the creation of that flange
// and rebuilt whole.
TEST_F(AutoFlanges, ASheetWithOneFlangeOfEitherKindIsRebuiltWhole) {
    struct Case {
        const char* name;
        double turn;
        const wchar_t* type;
        double clearX;
    };
    const Case cases[] = {{"an edge flange", kPi / 2, L"EdgeFlange", 0.07},
                          {"an edge flange bent by 60 degrees", kPi / 3, L"EdgeFlange", 0.07},
                          {"an edge flange bent back by 120 degrees", 2 * kPi / 3, L"EdgeFlange", 0.07},
                          {"a hem", kPi, L"Hem", 0.03}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (run++ > 0) g_pKVApp->removeDoc();
        // Out of the API mode the creation below is run in, so that the fixed face is the one set.
        KVDocument::m_IsApiCall = 0;
        OnlyStages({&KVDocument::m_bRecognizeSheetMetal, &KVDocument::m_bRecognizeAutoHemBends,
                    &KVDocument::m_bRecognizeAutoEdgeBends});
        KVDocument* document =
            OpenSheet(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, c.turn, kFlange), c.clearX, c.type);
        ASSERT_NE(document, nullptr);
        const double importedVolume = PartVolume(document->GetModelDoc());
        EXPECT_EQ(document->RecognizeFeaturesInModeller(), 1);
        EXPECT_EQ(FlangeTypes(*document).size(), 1u);
        KVDocument::m_IsApiCall = 1;
        EXPECT_EQ(document->CreateFeaturesInModeller(), 1) << m_host.LastCreationFailure(m_title);
        const std::vector<std::wstring> history = SolidFeatureTypes();
        EXPECT_EQ(std::count(history.begin(), history.end(), c.type), 1) << m_host.DescribeHistory(m_title).c_str();
        EXPECT_NEAR(PartVolume(document->GetModelDoc()), importedVolume, importedVolume * 1e-6);
    }
}

// Each switch alone takes only its own kind off the body; the other kind stays in it.
TEST_F(AutoFlanges, EachSwitchTakesOnlyItsOwnKindOffTheBody) {
    const double bend = kPi / 4 * ((kRadius + kThickness) * (kRadius + kThickness) - kRadius * kRadius) * kWidth;
    const double flangeVolume = bend + kFlange * kThickness * kWidth;
    const double hemVolume = 2 * bend + kHem * kThickness * kWidth;
    struct Case {
        const char* name;
        int hems;
        int edges;
        std::vector<int> types;
        double left;
    };
    const Case cases[] = {
        {"hems only", 1, 0, {KVFeatureHemFlange}, kPlateVolume + flangeVolume},
        {"edge flanges only", 0, 1, {KVFeatureEdgeFlange}, kPlateVolume + hemVolume},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (run++ > 0) g_pKVApp->removeDoc();
        OnlyStages({&KVDocument::m_bRecognizeSheetMetal});
        KVDocument::m_bRecognizeAutoHemBends = c.hems;
        KVDocument::m_bRecognizeAutoEdgeBends = c.edges;
        KVDocument* document = OpenSheet();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetRefPlaneMgr()->RecognizeAutoHemEdgeBends(), 1);
        EXPECT_EQ(FlangeTypes(*document), c.types);
        EXPECT_NEAR(document->m_WorkingBody.volume(), c.left, c.left * 1e-6);
        EXPECT_EQ(document->m_nErrorCode, 0);
    }
}

TEST_F(AutoFlanges, TheObjectsHandTheHostItsOwnCodes) {
    struct HemCase {
        int kind;
        std::array<double, 8> values;
    };
    const HemCase hems[] = {{CIfrSheetMetalHemFlange::kOpen, {0, 1, 0, 10, 2, 1, 2, 0.05}},
                            {CIfrSheetMetalHemFlange::kClosed, {1, 1, 0, 10, 2, 2, 1, 0.05}},
                            {CIfrSheetMetalHemFlange::kRolled, {3, 1, 0, 10, 2, 2, 1, 0.05}}};
    for (const HemCase& c : hems) {
        SCOPED_TRACE(c.kind);
        const CIfrSheetMetalHemFlange hem(FRPosition(), FRPosition(), 1.0, 10.0, 2.0, c.kind, FRVector(0, 0, 1));
        EXPECT_EQ(hem.HostHemValues(), c.values);
    }
    const std::pair<int, long> positions[] = {{0, 2}, {1, 1}, {2, 3}, {3, 4}, {7, 2}, {-1, 2}};
    for (const auto& [code, host] : positions) EXPECT_EQ(CIfrSheetMetalEdgeFlange::HostPositionOf(code), host) << code;
}

// The profile of an edge flange comes from the engine's outline: lines give the sketch its
// plane, a point or a construction entity refuses the whole outline.
TEST_F(AutoFlanges, TheEdgeFlangeProfileTakesTheOutlineOrRefusesIt) {
    ASSERT_NE(OpenPrepared(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange)), nullptr);
    auto outline = [](std::vector<int> kinds) {
        auto sketch = std::make_unique<FRSketch>();
        const double a[3] = {0.1, 0.0, 0.0}, b[3] = {0.1, 0.04, 0.0}, c[3] = {0.1, 0.02, 0.01};
        for (int kind : kinds) {
            if (kind == FR_SKETCH_LINE) sketch->Add(std::make_unique<FRSketchLine>(a, b));
            else if (kind == FR_SKETCH_CIRCLE) sketch->Add(std::make_unique<FRSketchCircle>(c, a, b, c));
            else sketch->Add(std::make_unique<FRSketchEntity>(kind));
        }
        const double normal[3] = {1.0, 0.0, 0.0};
        sketch->SetNormal(normal);
        return std::make_unique<SMFREdgeFlangeRecreationInfo>(0, 0.03, std::move(sketch));
    };
    struct Case {
        const char* name;
        std::vector<int> kinds;
        bool filled;
        int entities;
        bool plane;
    };
    const Case cases[] = {{"two lines", {FR_SKETCH_LINE, FR_SKETCH_LINE}, true, 2, true},
                          {"an arc alone", {FR_SKETCH_CIRCLE}, true, 1, false},
                          {"a point", {FR_SKETCH_LINE, FR_SKETCH_POINT}, false, 1, true},
                          {"a construction entity", {FR_SKETCH_CONSTRUCTION}, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSketch sketch;
        auto info = outline(c.kinds);
        EXPECT_EQ(BuildEdgeFlangeProfileSketch(info.get(), sketch), c.filled);
        EXPECT_EQ(sketch.GetEntities().GetCount(), c.entities);
        if (c.filled) { EXPECT_EQ(sketch.GetNormal().x() > 0.5, c.plane); }
    }
    CSketch sketch;
    EXPECT_FALSE(BuildEdgeFlangeProfileSketch(nullptr, sketch));
}

// A creation pass that fails stops at that entry unless the switch says go on; the creation
// position is past it either way.
TEST_F(AutoFlanges, AFailedCreationStopsThePassUnlessTheSwitchSaysGoOn) {
    KVDocument* document = OpenPrepared(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange));
    ASSERT_NE(document, nullptr);
    for (int goOn : {0, 1}) {
        SCOPED_TRACE(goOn);
        document->m_CommonFeatureList.RemoveAll();
        std::vector<std::unique_ptr<CIfrSheetMetalHemFlange>> hems;
        for (int i = 0; i < 2; ++i) {
            // A hem whose edge point lies on no edge cannot be created.
            hems.push_back(std::make_unique<CIfrSheetMetalHemFlange>(FRPosition(5, 5, 5), FRPosition(5, 5, 5), 0.001,
                                                                     0.01, kPi, 0, FRVector(0, 0, 1)));
            KVFeature::SetStageTag(hems.back().get(), KVStageSheetMetal);
            hems.back()->m_bInteractivePass = 0;
            document->m_CommonFeatureList.AddTail(hems.back().get());
        }
        document->m_pSavedListPosition = document->m_CommonFeatureList.GetTailPosition();
        document->m_bSheetMetalConverted = 1;
        const int savedContinue = g_bContinueOnError;
        g_bContinueOnError = goOn;
        // Going on, the pass answers that it went on: the passes after it still run.
        EXPECT_EQ(document->GetRefPlaneMgr()->GetAutoBendsManager()->CreateInModeller(), goOn);
        g_bContinueOnError = savedContinue;
        if (goOn == 1) EXPECT_EQ(document->m_pSavedListPosition, nullptr) << "both were tried";
        else EXPECT_EQ(document->m_pSavedListPosition, document->m_CommonFeatureList.GetHeadPosition());
        document->m_CommonFeatureList.RemoveAll();
    }
}

}  // namespace
