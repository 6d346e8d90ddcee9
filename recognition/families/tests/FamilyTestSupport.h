// Shared fixture of the rib and draft tests: the add-in started as the loader starts it (so
// that the shared selection set is there), a part opened from a solid as the active part, its
// document with the working body prepared as recognition prepares it, and readers of the
// common feature list. The recognition switches the tests change are put back afterwards.
#pragma once

#include "core/tests/AppCoreTestSupport.h"

#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace familytest {

class FamilyFixture : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        m_saved = {KVDocument::m_bRecognizeAutomaticFeatures, KVDocument::m_bRecognizeBasicFeatures,
                   KVDocument::m_bRecognizeDrafts,           KVDocument::m_bRecoginzeRibFeatures,
                   KVDocument::m_bRecognizeInteractiveFeatures, KVDocument::m_IsApiCall,
                   KVDocument::m_bPerformFeatCountCheck,      KVDocument::m_bAllowFailedFeatureCreation};
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bRecognizeInteractiveFeatures = 1;
        KVDocument::m_bRecognizeDrafts = 1;
        KVDocument::m_IsApiCall = 0;
    }

    void TearDown() override {
        if (selection != nullptr) selection->Clear();
        if (g_pKVApp != nullptr) g_pKVApp->removeDoc();
        document = nullptr;
        AppCoreEnvironment::TearDown();
        int* flags[] = {&KVDocument::m_bRecognizeAutomaticFeatures, &KVDocument::m_bRecognizeBasicFeatures,
                        &KVDocument::m_bRecognizeDrafts,           &KVDocument::m_bRecoginzeRibFeatures,
                        &KVDocument::m_bRecognizeInteractiveFeatures, &KVDocument::m_IsApiCall,
                        &KVDocument::m_bPerformFeatCountCheck,      &KVDocument::m_bAllowFailedFeatureCreation};
        for (std::size_t i = 0; i < m_saved.size(); ++i) *flags[i] = m_saved[i];
    }

    /// Opens the solid as the active part and prepares its document's working body.
    void Open(const kernel::Shape& part, const std::wstring& title = L"Part") {
        const auto opened = m_host.OpenPartFromShape(part, title);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        g_pKVApp->OneTimeInitOnPartPresent();
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->InitBody(), 1);
        manager = document->GetRefPlaneMgr();
        ASSERT_NE(manager, nullptr);
        selection = g_pKVApp->GetSelectionSet();
        ASSERT_NE(selection, nullptr);
    }

    MOD_BODY PartBody() {
        CComQIPtr<IPartDoc> part(document->GetModelDoc());
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        return MOD_BODY(hostBody.p);
    }

    /// The entries of the common feature list in order.
    std::vector<KVFeature*> Entries() {
        std::vector<KVFeature*> entries;
        CObList& list = document->GetFeatureList();
        for (POSITION at = list.GetHeadPosition(); at != nullptr;)
            entries.push_back(static_cast<KVFeature*>(list.GetNext(at)));
        return entries;
    }

    /// The first description of each interactive entry of the kind, in list order.
    template <class Description>
    std::vector<Description*> DescriptionsOf() {
        std::vector<Description*> found;
        for (KVFeature* entry : Entries())
            if (auto* feature = dynamic_cast<CInteractiveFeature*>(entry))
                if (auto* description = dynamic_cast<Description*>(feature->GetFirstFeature()))
                    found.push_back(description);
        return found;
    }

    static testing::AssertionResult NearlyEqual(double actual, double expected, double relative) {
        if (std::fabs(actual - expected) <= relative * std::fabs(expected)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << actual << " differs from " << expected << " by more than "
                                           << relative << " relatively";
    }

    KVDocument* document = nullptr;
    CAutomaticRecogMgr* manager = nullptr;
    CInteractiveSelectionSet* selection = nullptr;

private:
    std::vector<int> m_saved;
};

}  // namespace familytest
