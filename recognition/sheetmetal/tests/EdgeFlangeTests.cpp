// The interactive edge flange on real bent sheets: one wall face picked in the host, the flange
// recognised through the exported API and through the interactive driver, taken off the body
// and created again as the host's edge flange at the part's volume; the selections and sheets
// it refuses; and the steps of its analysis and removal on their own.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdgeFlangeFeatureData.h"
#include "platform/host/IFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using appcoretest::FacePick;
using appcoretest::SelectionPick;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003, kFlange = 0.03;

/// A ray along +x at height z that meets the inner face of the flange of a sheet bent by turn.
FacePick InnerWallPick(double z) { return FacePick{0.05, kWidth / 2, z, 1, 0, 0}; }

class EdgeFlange : public appcoretest::InteractiveApiEnvironment {};

TEST_F(EdgeFlange, Probe) {
    for (double degrees : {90.0, 60.0, 120.0}) {
        SCOPED_TRACE(degrees);
        const double turn = degrees * kPi / 180.0;
        const std::wstring title = L"Flange" + std::to_wstring(static_cast<int>(degrees));
        const double volume = OpenPart(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, turn, kFlange), title);
        Select({InnerWallPick(degrees > 100 ? 0.015 : 0.02)});
        ASSERT_EQ(Recognize(L"EdgeFlange"), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
        auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetHead());
        EXPECT_EQ(feature->GetType(), KVFeatureEdgeFlange);
        auto* flange = dynamic_cast<CIfrSheetMetalEdgeFlange*>(feature->GetFirstFeature());
        ASSERT_NE(flange, nullptr);
        EXPECT_NEAR(flange->GetBendRadius(), kRadius, 1e-9);
        EXPECT_NEAR(flange->GetFlangeAngle(), turn, 1e-6);
        EXPECT_NEAR(document->m_SheetMetal.m_dValue, kThickness, 1e-9);
        std::printf("left %g of %g\n", testsupport::HostPartVolume(m_model), volume);
        ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(title);
        EXPECT_TRUE(appcoretest::SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

}  // namespace
