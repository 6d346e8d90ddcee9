// The interactive edge flange on real bent sheets: one wall face picked in the host, the flange
// recognised through the exported API and through the interactive driver, taken off the body
// and created again as the host's native edge flange at the part's volume; and the selections
// and sheets it refuses, which leave the part as it was.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdgeFlangeFeatureData.h"
#include "platform/host/IFeature.h"
#include "platform/kernel/Measure.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using appcoretest::FacePick;
using appcoretest::SameVolume;
using appcoretest::SelectionPick;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003, kFlange = 0.03;

double Radians(double degrees) { return degrees * kPi / 180.0; }

kernel::Shape Sheet(double degrees) {
    return testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, Radians(degrees), kFlange);
}

/// The wall of the flange seen from the base: a ray along +x at height z.
FacePick InnerWall(double z) { return FacePick{0.05, kWidth / 2, z, 1, 0, 0}; }
/// The outside of a square flange: a ray along -x.
FacePick OuterWall() { return FacePick{0.2, kWidth / 2, 0.02, -1, 0, 0}; }

/// How far the profile reaches from its first line (the edge the flange stands on).
double ProfileReach(const CSketch& sketch) {
    std::vector<const CSketchLine*> lines;
    const CObList& entities = sketch.GetEntities();
    for (POSITION at = entities.GetHeadPosition(); at != nullptr;)
        if (const auto* line = dynamic_cast<const CSketchLine*>(entities.GetNext(at))) lines.push_back(line);
    if (lines.empty()) return -1.0;
    const FRPosition a = lines.front()->GetStart();
    const FRUnitVector along = normalise(lines.front()->GetEnd() - a);
    double reach = 0.0;
    for (const CSketchLine* line : lines)
        for (const FRPosition& p : {line->GetStart(), line->GetEnd()}) {
            const FRVector offset = p - a;
            reach = std::max(reach, (offset - FRVector(along.x(), along.y(), along.z()) * (offset % along)).len());
        }
    return reach;
}

class EdgeFlange : public appcoretest::InteractiveApiEnvironment {
protected:
    void TearDown() override {
        if (g_pKVApp != nullptr && g_pKVApp->GetSelectionSet() != nullptr) g_pKVApp->GetSelectionSet()->Clear();
        appcoretest::InteractiveApiEnvironment::TearDown();
    }

    /// The edge flange object of the one listed entry; null when there is none.
    static CIfrSheetMetalEdgeFlange* ListedFlange(KVDocument& document) {
        if (document.GetFeatureList().GetCount() != 1) return nullptr;
        auto* feature = dynamic_cast<CInteractiveFeature*>(static_cast<CObject*>(document.GetFeatureList().GetHead()));
        if (feature == nullptr || feature->GetType() != KVFeatureEdgeFlange) return nullptr;
        return dynamic_cast<CIfrSheetMetalEdgeFlange*>(feature->GetFirstFeature());
    }

    /// The host's edge flange of the part: its bend angle and radius.
    ::testing::AssertionResult HostFlangeIs(double angle, double radius) {
        CComPtr<IFeature> flange;
        if (m_model->GetFeatureByName(CComBSTR(L"Edge-Flange1"), &flange) != S_OK || !flange)
            return ::testing::AssertionFailure() << "no host edge flange";
        CComPtr<IDispatch> definition;
        flange->GetDefinition(&definition);
        CComQIPtr<IEdgeFlangeFeatureData> data(definition.p);
        if (!data) return ::testing::AssertionFailure() << "no edge flange definition";
        double hostAngle = 0.0, hostRadius = 0.0;
        data->GetBendAngle(&hostAngle);
        data->GetBendRadius(&hostRadius);
        if (std::fabs(hostAngle - angle) > 1e-6 || std::fabs(hostRadius - radius) > 1e-9)
            return ::testing::AssertionFailure() << "angle " << hostAngle << ", radius " << hostRadius;
        return ::testing::AssertionSuccess();
    }

    double m_volume = 0.0;
};

TEST_F(EdgeFlange, OneWallFaceGivesTheFlangeThroughTheApiAndTheHostMakesItAgain) {
    struct Case {
        const char* name;
        double degrees;
        FacePick pick;
    };
    const Case cases[] = {
        {"a square flange from its inside", 90.0, InnerWall(0.02)},
        {"a square flange from its outside", 90.0, OuterWall()},
        {"a flange bent by 60 degrees", 60.0, InnerWall(0.02)},
        {"a flange bent back by 120 degrees", 120.0, InnerWall(0.015)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Flange" + std::to_wstring(&c - cases);
        const double volume = OpenPart(Sheet(c.degrees), title);
        ASSERT_GT(volume, 0.0);
        Select({c.pick});
        ASSERT_EQ(Recognize(L"EdgeFlange"), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        CIfrSheetMetalEdgeFlange* flange = ListedFlange(*document);
        ASSERT_NE(flange, nullptr) << "one edge flange entry";
        const double turn = Radians(c.degrees);
        EXPECT_NEAR(flange->GetBendRadius(), kRadius, 1e-9) << "the inner radius";
        EXPECT_NEAR(flange->GetFlangeAngle(), turn, 1e-6);
        EXPECT_NEAR(document->m_SheetMetal.m_dValue, kThickness, 1e-9) << "the sheet's thickness";
        // The profile is the wall up to its virtual sharp: the bend's set-back and the flange.
        const double setBack = kRadius * std::tan(turn / 2);
        ASSERT_NE(flange->GetProfileSketch(), nullptr);
        EXPECT_NEAR(ProfileReach(*flange->GetProfileSketch()), setBack + kFlange, 1e-7);
        // What is left is the base up to the flange's inner virtual sharp, and no conversion.
        const double left = (kLength + setBack) * kWidth * kThickness;
        EXPECT_TRUE(SameVolume(left, testsupport::HostPartVolume(m_model)));
        for (const auto& record : m_host.FeatureHistory(title)) EXPECT_NE(record.typeName, L"SheetMetal");

        ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(title);
        EXPECT_TRUE(HostFlangeIs(turn, kRadius));
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model))) << m_host.DescribeHistory(title).c_str();
    }
}

// A window through the wall is filled before the flange is taken off; the profile keeps it as
// an inner loop, and the host's flange cuts it again.
TEST_F(EdgeFlange, AWindowThroughTheWallIsKeptInTheProfileAndCutAgainByTheHost) {
    constexpr double kWindowWidth = 0.02, kWindowLength = 0.01;
    const std::wstring title = L"Window";
    const double volume = OpenPart(
        testsupport::bentSheetWithWindow(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange, kWindowWidth,
                                         kWindowLength),
        title);
    const kernel::Result<double> whole = kernel::volume(Sheet(90.0));
    ASSERT_TRUE(whole);
    ASSERT_TRUE(SameVolume(*whole - kWindowWidth * kWindowLength * kThickness, volume));
    // Below the window.
    Select({InnerWall(0.01)});
    ASSERT_EQ(Recognize(L"EdgeFlange"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    CIfrSheetMetalEdgeFlange* flange = ListedFlange(*document);
    ASSERT_NE(flange, nullptr);
    // The wall's outline and the window's four sides.
    ASSERT_NE(flange->GetProfileSketch(), nullptr);
    EXPECT_EQ(flange->GetProfileSketch()->GetEntities().GetCount(), 8);
    EXPECT_NEAR(ProfileReach(*flange->GetProfileSketch()), kRadius + kFlange, 1e-7);
    EXPECT_TRUE(SameVolume((kLength + kRadius) * kWidth * kThickness, testsupport::HostPartVolume(m_model)));

    ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(title);
    EXPECT_TRUE(HostFlangeIs(kPi / 2, kRadius));
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model))) << m_host.DescribeHistory(title).c_str();
}

TEST_F(EdgeFlange, TheInteractiveDriverRecognisesTypeFifteenAndCreatesTheFlange) {
    m_volume = OpenPart(Sheet(60.0), L"Driver");
    g_bNewApiDocument = 0;
    KVDocument::m_IsApiCall = 0;
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->InitBody(), 1);
    Select({InnerWall(0.02)});
    ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(15);
    CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
    ASSERT_NE(manager->RecognizeInteractiveFeature(), 0);
    CIfrSheetMetalEdgeFlange* flange = ListedFlange(*document);
    ASSERT_NE(flange, nullptr);
    EXPECT_NEAR(flange->GetFlangeAngle(), Radians(60.0), 1e-6);
    // The document works on on the body without the flange, which the part holds too.
    EXPECT_FALSE(SameVolume(m_volume, document->m_WorkingBody.volume()));
    EXPECT_TRUE(SameVolume(document->m_WorkingBody.volume(), testsupport::HostPartVolume(m_model)));

    document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
    EXPECT_EQ(manager->CreateInteractiveFeaturesInModeller(), 1) << m_host.LastCreationFailure(L"Driver");
    EXPECT_TRUE(HostFlangeIs(Radians(60.0), kRadius));
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(0);
}

TEST_F(EdgeFlange, WhatIsNoSingleWallOfABentSheetIsRefusedAndThePartKept) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<SelectionPick> picks;
        double knownThickness;  ///< the sheet the document knows, 0 for none
    };
    const auto square = [] { return Sheet(90.0); };
    const auto channel = [] {
        return testsupport::channelSheet(kLength, kWidth, kThickness, kRadius, kPi / 2, kFlange);
    };
    const auto sharp = [] { return testsupport::sharpCorneredSheet(kLength, kWidth, kThickness, kFlange); };
    FacePick marked = FacePick{0.05, kWidth / 2, 0.1, 0, 0, -1, true};
    const Case cases[] = {
        {"both wall faces", square, {InnerWall(0.02), OuterWall()}, 0.0},
        {"a wall face and an edge", square, {InnerWall(0.02), SelectionPick(true, 0.104, 0.0, 0.035)}, 0.0},
        {"a wall face and a marked face", square, {InnerWall(0.02), marked}, 0.0},
        {"the bend's cylinder", square, {FacePick{0.1015, kWidth / 2, 0.1, 0, 0, -1}}, 0.0},
        {"the rim at the flange's end", square, {FacePick{0.104, kWidth / 2, 0.1, 0, 0, -1}}, 0.0},
        {"the base between two bends", channel, {FacePick{0.05, kWidth / 2, 0.1, 0, 0, -1}}, 0.0},
        {"a wall on sharp corners, no bend", sharp, {FacePick{0.05, kWidth / 2, 0.02, 1, 0, 0}}, 0.0},
        {"a flange of a sheet-metal part of another thickness", square, {InnerWall(0.02)}, 0.003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Refused" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        if (c.knownThickness > 0.0) {
            document->m_SheetMetal.m_bIsSheetMetal = 1;
            document->m_SheetMetal.m_dValue = c.knownThickness;
        }
        SelectPicks(c.picks);
        EXPECT_EQ(Recognize(L"EdgeFlange"), 0);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model))) << "the part keeps its flange";
        EXPECT_TRUE(SameVolume(volume, document->m_WorkingBody.volume()));
        if (c.knownThickness > 0.0) { EXPECT_DOUBLE_EQ(document->m_SheetMetal.m_dValue, c.knownThickness); }
        for (const auto& record : m_host.FeatureHistory(title)) EXPECT_NE(record.typeName, L"SheetMetal");
    }
}

}  // namespace
