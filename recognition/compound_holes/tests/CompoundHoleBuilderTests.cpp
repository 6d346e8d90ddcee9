// The started add-in with the hole-standards database the build made: start-up finds it (and
// says so when it is missing or no database), and matched compound holes become hole objects,
// of a standard size when standard-size matching is on and one fits, else of the plain kind.
#include "core/tests/AppCoreTestSupport.h"

#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/compound_holes/CCompHolesMgr.h"
#include "recognition/compound_holes/HoleEntryFlags.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrHWCBore.h"
#include "recognition/holes/CIfrHWHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/HostPreferenceSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using appcoretest::AppCoreEnvironment;
using testsupport::HoleProfilePoint;

constexpr double kThickness = 0.02;

std::size_t HoleStandardsMessages() {
    std::size_t count = 0;
    for (const auto& box : winplatform::MessageBoxRecords())
        if (box.caption == L"Korvath - Hole Standards") ++count;
    return count;
}

class HoleStandardsStartUp : public AppCoreEnvironment {};

TEST_F(HoleStandardsStartUp, TheBuiltDatabaseIsFoundWithoutAMessage) {
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(KVAPP::m_bZQDataBase, 1);
    EXPECT_EQ(HoleStandardsMessages(), 0u);
}

TEST_F(HoleStandardsStartUp, AMissingOrCorruptDatabaseGivesTheMessageAndStartUpGoesOn) {
    testsupport::TemporaryFolder folder;
    testsupport::SetHoleStandardsFolder(m_host.Application(), winplatform::ToWindowsPath(folder.path().string()));
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(KVAPP::m_bZQDataBase, 0);
    EXPECT_EQ(HoleStandardsMessages(), 1u);
    UnInitializeApp();

    winplatform::ClearMessageBoxRecords();
    std::ofstream(folder.file("zqbrowser.zqtedb"), std::ios::binary) << std::string(2048, '\x5a');
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(KVAPP::m_bZQDataBase, 0);
    EXPECT_EQ(HoleStandardsMessages(), 1u);
    // Recognition goes on: the plain templates still match, without standard sizes.
    EXPECT_EQ(CCompHolesMgr::IsStandardSizeMatchingOn(), 0);
}

/// A started add-in and one part whose compound holes the engine extracts with the add-in's
/// own template set.
class CompoundHoleBuilders : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        m_wizard = KVDocument::m_bAllowWizardHoleRecognition;
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override {
        afr_delete_compholes(m_handle);
        FRHoleDeleteChains(m_chains);
        FRHoleDeleteLayers(m_layers);
        FRHoleDeleteFeatures(m_features);
        m_body = MOD_BODY();
        KVDocument::m_bAllowWizardHoleRecognition = m_wizard;
        HoleEntryNonPlanarFlag() = 0;
        HoleEntrySlantedFlag() = 0;
        AppCoreEnvironment::TearDown();
    }
    /// The hole object of the part's one compound hole.
    std::unique_ptr<CIfrWizardHole> HoleOf(const std::vector<HoleProfilePoint>& profile) {
        const auto opened = m_host.OpenPartFromShape(testsupport::plateWithRevolvedHole(0.04, 0.04, kThickness, profile));
        EXPECT_TRUE(opened.ok());
        if (!opened.ok()) return nullptr;
        CComQIPtr<IPartDoc> part(opened->p);
        CComPtr<IBody2> hostBody;
        if (!part || part->GetBody(&hostBody) != S_OK) return nullptr;
        m_body = MOD_BODY(hostBody.p);
        FRHoleRecognizeFeatures(m_body.data(), m_features, FRHoleRecognizerControls());
        FRHoleChainFeatures(m_features, m_layers, FRHoleChainerControls());
        for (int i = 0; i < m_layers.num_entry(); ++i) m_chains.add(m_layers[i]->GetChains());
        const double none[3] = {0, 0, 0};
        EXPECT_EQ(afr_extract_compholes(m_chains, none, m_handle, g_pKVApp->GetCompoundHoleTemplateList()), 1);
        int number = 1;
        CCompHolesMgr builders;
        return std::unique_ptr<CIfrWizardHole>(builders.CreateHoleFeatureFromCompoundHole(
            &m_handle, &number, FRPosition(0.02, 0.02, kThickness), FRUnitVector(0, 0, -1), 1));
    }

    void* m_handle = nullptr;
    AFRList<FRHoleFeature*> m_features;
    AFRList<FRHoleLayer*> m_layers;
    AFRList<FRHoleChain*> m_chains;
    MOD_BODY m_body;
    int m_wizard = 0;
};

/// An M6 clearance hole (6.6 mm, normal fit) under the ISO 4762 counterbore of 11 mm by 6 mm.
const std::vector<HoleProfilePoint> kM6Counterbore = {{0, 0.0055}, {0.006, 0.0055}, {0.006, 0.0033}, {kThickness, 0.0033}};

TEST_F(CompoundHoleBuilders, ACounterboredM6HoleGetsTheM6CounterboreSize) {
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    HoleEntrySlantedFlag() = 1;
    const std::unique_ptr<CIfrWizardHole> hole = HoleOf(kM6Counterbore);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(dynamic_cast<CIfrHWCBore*>(hole.get()), nullptr);
    EXPECT_EQ(hole->GetSizeText(), L"M6");
    // The hole wizard's "Socket Head Cap Screw - ANSI B18.3.1M" of the Ansi Metric counterbores.
    EXPECT_EQ(hole->GetFastenerType(), 33);
    EXPECT_EQ(hole->GetKind(), 2);
    EXPECT_EQ(hole->GetTemplateName(), L"CounterBore Hole");
    EXPECT_EQ(hole->GetEndCondition(), 1);
    EXPECT_EQ(hole->m_bSlantedEntry, 1);
    EXPECT_EQ(hole->m_bNonPlanarEntry, 0);
    double bore = 0.0, depth = 0.0;
    hole->GetCBoreDiameter(bore);
    hole->GetCBoreDepth(depth);
    EXPECT_NEAR(bore, 0.011, 1e-9);
    EXPECT_NEAR(depth, 0.006, 1e-9);
}

TEST_F(CompoundHoleBuilders, WithoutStandardSizeMatchingTheCounterboreIsThePlainKind) {
    KVDocument::m_bAllowWizardHoleRecognition = 0;
    const std::unique_ptr<CIfrWizardHole> hole = HoleOf(kM6Counterbore);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(dynamic_cast<CIfrCounterBoredHole*>(hole.get()), nullptr);
    EXPECT_TRUE(hole->GetSizeText().empty());
    EXPECT_EQ(hole->GetKind(), 2);
    double bore = 0.0, depth = 0.0;
    hole->GetCBoreDiameter(bore);
    hole->GetDepth(depth);
    EXPECT_NEAR(bore, 0.011, 1e-9);
    EXPECT_NEAR(depth, kThickness, 1e-9);
}

TEST_F(CompoundHoleBuilders, ACounterboreOfNoStandardSizeIsThePlainKind) {
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    // A 6.1 mm hole lies in no clearance band and is no drill size.
    const std::unique_ptr<CIfrWizardHole> hole =
        HoleOf({{0, 0.0055}, {0.006, 0.0055}, {0.006, 0.00305}, {kThickness, 0.00305}});
    ASSERT_NE(hole, nullptr);
    EXPECT_NE(dynamic_cast<CIfrCounterBoredHole*>(hole.get()), nullptr);
}

TEST_F(CompoundHoleBuilders, NearAndFarSinksOnADrillSizeMakeAStandardHole) {
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    const double sink = 0.002;  // 90 degrees from 10 to 6 mm
    const std::unique_ptr<CIfrWizardHole> hole =
        HoleOf({{0, 0.005}, {sink, 0.003}, {kThickness - sink, 0.003}, {kThickness, 0.005}});
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(dynamic_cast<CIfrHWHole*>(hole.get()), nullptr);
    EXPECT_EQ(hole->GetSizeText(), L"6.0");
    EXPECT_EQ(hole->GetTemplateName(), L"HW_NF_Sink_Hole");
    // The hole wizard's "Drill sizes" of the Ansi Metric holes.
    EXPECT_EQ(hole->GetFastenerType(), 39);
}

TEST_F(CompoundHoleBuilders, AHoleWizardFormOfNoStandardSizeMakesNoHole) {
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    const double sink = 0.002;  // 90 degrees from 10.1 to 6.1 mm: neither a drill nor a clearance size
    const std::unique_ptr<CIfrWizardHole> hole =
        HoleOf({{0, 0.00505}, {sink, 0.00305}, {kThickness - sink, 0.00305}, {kThickness, 0.00505}});
    EXPECT_EQ(hole, nullptr);
}

}  // namespace
