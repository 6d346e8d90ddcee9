// Shared fixture of the document-services tests: the add-in started against the host stand-in
// with the plate with a hole ([0, 0.1] x [0, 0.06] x [0, 0.01], a hole of radius 0.005 at
// (0.05, 0.03)) as the active part and the document of a command on it; readers of the part's
// history and of the journal lines.
#pragma once

#include "core/tests/AppCoreTestSupport.h"
#include "core/tests/HostEntityTestSupport.h"

#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "modeler/KVAttributes.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISelectionMgr.h"

#include <string>
#include <vector>

namespace servicestest {

inline const FRPosition kOnTop(0.02, 0.02, 0.01);
inline const FRPosition kOnHoleWall(0.045, 0.03, 0.005);

class DocumentServices : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        m_title = OpenPlate();
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
        m_model = m_document->GetModelDoc2();
        ASSERT_NE(m_model, nullptr);
        // The attribute types that part links need, as body initialisation defines them.
        MOD_BODY body;
        ASSERT_EQ(m_document->GetActivePartBody(body), 1);
        kv_attrib_initialize(body.data());
        winplatform::ClearMessageBoxRecords();
    }

    /// The type names of the part's history, in order.
    std::vector<std::wstring> HistoryTypes(const std::wstring& title = {}) const {
        std::vector<std::wstring> types;
        for (const auto& feature : m_host.FeatureHistory(title.empty() ? m_title : title))
            types.push_back(feature.typeName);
        return types;
    }

    std::vector<std::wstring> HistoryNames() const {
        std::vector<std::wstring> names;
        for (const auto& feature : m_host.FeatureHistory(m_title)) names.push_back(feature.name);
        return names;
    }

    /// The host feature of that name (referenced); null when the part has none.
    CComPtr<IFeature> Feature(const std::wstring& name) {
        CComPtr<IFeature> feature;
        m_model->GetFeatureByName(CComBSTR(name.c_str()), &feature);
        return feature;
    }

    /// How many host objects are selected.
    LONG SelectionCount() {
        CComPtr<ISelectionMgr> selection;
        LONG count = 0;
        if (m_model->GetSelectionManager(&selection) == S_OK) selection->GetSelectedObjectCount(&count);
        return count;
    }

    /// Appends count plain feature objects to the document's common feature list.
    void AppendFeatures(int count) {
        for (int i = 0; i < count; ++i) m_document->GetFeatureList().AddTail(new KVFeature);
    }

    std::wstring m_title;
    KVDocument* m_document = nullptr;
    IModelDoc2* m_model = nullptr;
};

}  // namespace servicestest
