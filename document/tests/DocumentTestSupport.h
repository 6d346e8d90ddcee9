// Shared fixture of the document-object tests: the add-in started against the host stand-in,
// a part of real geometry opened as the active document and the document of a command on it,
// with every recognition switch the tests change put back afterwards; and readers of the
// part's history, the journal lines, the performance records and the message boxes.
#pragma once

#include "core/tests/AppCoreTestSupport.h"

#include "document/KVDocument.h"
#include "document/KVPassMaps.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <string>
#include <vector>

namespace documenttest {

/// Plate 100 x 60 x 10 mm with a 10 mm through hole at a quarter of its length and a
/// 20 x 20 x 5 mm pocket at three quarters.
inline kernel::Shape PlateWithHoleAndPocket() {
    return testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005);
}

/// Two boxes that do not touch: a part of two solids.
inline kernel::Shape TwoSeparateBoxes() {
    auto first = kernel::makeBox({0, 0, 0}, 0.02, 0.02, 0.02);
    auto second = kernel::makeBox({0.05, 0, 0}, 0.02, 0.02, 0.02);
    auto both = kernel::fuse(*first, *second);
    return *both;
}

/// The recognition switches, the class-wide options and the process-wide stage state that the
/// tests change.
inline std::vector<int*> DocumentSwitches() {
    return {&KVDocument::m_bRecognizeBasicFeatures,  &KVDocument::m_bRecognizeHoles,
            &KVDocument::m_bRecognizeChamFil,        &KVDocument::m_bRecoginzeRibFeatures,
            &KVDocument::m_bRecognizeDrafts,         &KVDocument::m_bRecognizeRevolves,
            &KVDocument::m_bRecognizeSheetMetal,     &KVDocument::m_bRecognizeSketchedBends,
            &KVDocument::m_bRecognizeAutoHemBends,   &KVDocument::m_bRecognizeAutoEdgeBends,
            &KVDocument::m_bRecognizeBaseFlange,     &KVDocument::m_bAllowFailedFeatureCreation,
            &KVDocument::m_bPerformFeatCountCheck,   &KVDocument::m_bPerformBodyDiff,
            &KVDocument::m_bCreateFreshPartDocument, &KVDocument::m_bAddConstraintsToSketch,
            &KVDocument::m_nAcitveBodyIndex,         &KVDocument::m_bEditFeatureFailedStatus,
            &KVDocument::once_done,                  &g_nDebugStageOrder,
            &g_bFeatureCreationRunning};
}

class DocumentFixture : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        for (int* flag : DocumentSwitches()) m_savedSwitches.push_back(*flag);
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        // Start-up's own notices (no copy add-in, no hole standards) are not the tests'.
        winplatform::ClearMessageBoxRecords();
    }

    void TearDown() override {
        if (g_pKVApp != nullptr) g_pKVApp->removeDoc();
        CKVFeatureControls::GetInstance()->GetOperationControls()->Reset();
        enginestandin::SetRecogniser(nullptr);
        enginestandin::Script::Instance().Clear();
        KVCurrentPassMaps::Clear();
        AppCoreEnvironment::TearDown();
        const std::vector<int*> switches = DocumentSwitches();
        for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = m_savedSwitches[i];
    }

    /// Opens the solid as the active part and makes the document of a command on it.
    KVDocument* OpenDocument(const kernel::Shape& solid, const std::wstring& title = L"Part") {
        const auto opened = m_host.OpenPartFromShape(solid, title);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
        m_title = title;
        // As the host's part notifications do once a part is present.
        g_pKVApp->OneTimeInitOnPartPresent();
        m_document = g_pKVApp->createDoc();
        EXPECT_NE(m_document, nullptr);
        return m_document;
    }

    /// The same, with the body prepared for recognition.
    KVDocument* OpenPrepared(const kernel::Shape& solid, const std::wstring& title = L"Part") {
        KVDocument* document = OpenDocument(solid, title);
        if (document == nullptr) return nullptr;
        EXPECT_EQ(document->InitBody(), 1);
        winplatform::ClearMessageBoxRecords();
        return document;
    }

    /// Every recognition stage switched off but those given.
    static void OnlyStages(std::initializer_list<int*> on) {
        for (int* flag : {&KVDocument::m_bRecognizeBasicFeatures, &KVDocument::m_bRecognizeHoles,
                          &KVDocument::m_bRecognizeChamFil, &KVDocument::m_bRecoginzeRibFeatures,
                          &KVDocument::m_bRecognizeDrafts, &KVDocument::m_bRecognizeRevolves,
                          &KVDocument::m_bRecognizeSheetMetal, &KVDocument::m_bRecognizeSketchedBends,
                          &KVDocument::m_bRecognizeAutoHemBends, &KVDocument::m_bRecognizeAutoEdgeBends,
                          &KVDocument::m_bRecognizeBaseFlange})
            *flag = 0;
        for (int* flag : on) *flag = 1;
    }

    static CKVKorvathModelDocOperationControls* OperationControls() {
        return CKVFeatureControls::GetInstance()->GetOperationControls();
    }

    /// The type names of a document's history, in order (the command's part by default).
    std::vector<std::wstring> HistoryTypes(const std::wstring& title = {}) const {
        std::vector<std::wstring> types;
        for (const auto& feature : m_host.FeatureHistory(title.empty() ? m_title : title))
            types.push_back(feature.typeName);
        return types;
    }

    /// The history without the system features and sketches.
    std::vector<std::wstring> SolidFeatureTypes(const std::wstring& title = {}) const {
        std::vector<std::wstring> types;
        for (const std::wstring& type : HistoryTypes(title))
            if (type != L"OriginProfileFeature" && type != L"RefPlane" && type != L"ProfileFeature")
                types.push_back(type);
        return types;
    }

    /// The volume of the part's single body; 0 when it has none.
    double PartVolume(IModelDoc* document) const {
        CComQIPtr<IPartDoc> part(document);
        CComPtr<IBody2> body;
        if (!part || part->GetBody(&body) != S_OK || !body) return 0.0;
        double values[12] = {};
        return SUCCEEDED(body->GetMassProperties(1.0, values)) ? values[3] : 0.0;
    }

    /// The lines recorded since position from.
    std::vector<std::wstring> MacroLinesFrom(std::size_t from) const {
        const auto& lines = m_host.MacroLines();
        return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
    }
    std::vector<std::wstring> UsageRecordsFrom(std::size_t from) const {
        const auto& records = m_host.UsageLogRecords();
        return {records.begin() + static_cast<long>(std::min(from, records.size())), records.end()};
    }

    /// How many entries of the list are pass separators.
    static int SeparatorCount(CObList& list) {
        int count = 0;
        for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
            const auto* feature = dynamic_cast<KVFeature*>(list.GetNext(position));
            if (feature != nullptr && feature->m_iStageTag == KVStagePassSeparator) ++count;
        }
        return count;
    }

    std::wstring m_title;
    KVDocument* m_document = nullptr;

private:
    std::vector<int> m_savedSwitches;
};

/// A feature object whose creation in the host throws, standing for any host call that raises.
class ThrowingFeature : public KVFeature {
public:
    int CreateInModeller() override { throw std::runtime_error("host call raised"); }
};

/// A feature object that counts the objects of its kind alive.
class CountedFeature : public KVFeature {
public:
    CountedFeature() { ++s_alive; }
    ~CountedFeature() override { --s_alive; }
    static int s_alive;
};
inline int CountedFeature::s_alive = 0;

}  // namespace documenttest
