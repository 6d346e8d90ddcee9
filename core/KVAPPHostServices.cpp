// The application object's direct services on the host: the attribute definitions and the
// named attributes on host entities that part documents carry, the performance log, the
// cosmetic-thread check of a feature and the product's web address.
#include "core/KVAPP.h"

#include "core/CResourceSwitch.h"
#include "document/KVDocument.h"
#include "platform/classlib/CheckedFormat.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IAttribute.h"
#include "platform/windows/HtmlHelp.h"

namespace {

/// The counter of the next definition name; counts every registration of the process.
int g_nextAttributeDefinition = 1;

/// How many document numbers one attachment tries before it gives up on a host that creates
/// no attribute.
constexpr int kAttachAttempts = 8;

/// Where GotoWebSite sends the user's browser.
constexpr const wchar_t* kProductWebAddress = L"https://www.korvath.example/";

/// The entity's attribute of the definition, instance 0; null when it has none.
CComPtr<IAttribute> FindAttributeOf(IEntity* entity, IAttributeDef* definition) {
    CComPtr<IAttribute> attribute;
    if (entity == nullptr || FAILED(entity->FindAttribute(definition, 0, &attribute))) attribute.Release();
    return attribute;
}

CString NameOf(IAttribute* attribute) {
    CString name;
    BSTR text = nullptr;
    if (attribute != nullptr && SUCCEEDED(attribute->GetName(&text)) && text != nullptr)
        name = CString(korvath::com::BstrToWString(text).c_str());
    SysFreeString(text);
    return name;
}

CString TypeNameOf(IFeature* feature) {
    CString name;
    BSTR text = nullptr;
    if (SUCCEEDED(feature->GetTypeName(&text)) && text != nullptr) name = CString(korvath::com::BstrToWString(text).c_str());
    SysFreeString(text);
    return name;
}

} // namespace

IAttributeDef* KVAPP::RegisterZRVAttribDef(CString& name) {
    if (!m_pZanthec) return nullptr;
    CComPtr<IAttributeDef> definition;
    const CComBSTR hostName(name.GetString());
    if (FAILED(m_pZanthec->DefineAttribute(hostName, &definition)) || !definition) return nullptr;
    VARIANT_BOOL registered = VARIANT_FALSE;
    definition->Register(&registered);
    return definition.Detach();
}

int KVAPP::InitZRVAttribDefs() {
    CString name;
    name.Format(L"%s%d", L"ZRVKVChamFilAttrib", g_nextAttributeDefinition);
    m_pZRVAttribDef.Attach(RegisterZRVAttribDef(name));
    ++g_nextAttributeDefinition;
    return 1;
}

IAttributeDef* KVAPP::GetZRVAttribDef() const { return m_pZRVAttribDef; }

CString KVAPP::GetZRVAttributeName(IEntity* entity) {
    return NameOf(FindAttributeOf(entity, m_pZRVAttribDef));
}

CString KVAPP::AttachZRVAttribute(IEntity* entity, UINT formatId) {
    if (entity == nullptr) return CString();
    CComPtr<IAttribute> attribute = FindAttributeOf(entity, m_pZRVAttribDef);
    if (!attribute) {
        KVDocument* document = m_pCurrentDocument;
        if (!m_pZRVAttribDef || document == nullptr || document->GetModelDoc() == nullptr) return CString();
        for (int attempt = 0; attempt < kAttachAttempts && !attribute; ++attempt) {
            CString name;
            {
                CResourceSwitch productResources;
                // The format is resource data: it is used only when it takes the one number given.
                if (!FormatResourceChecked(name, formatId, document->GetNextAttributeID())) return CString();
            }
            const CComBSTR hostName(name.GetString());
            if (FAILED(m_pZRVAttribDef->CreateInstance(document->GetModelDoc(), entity, hostName, 1, &attribute)))
                attribute.Release();
        }
        if (!attribute) return CString();
    }
    return NameOf(attribute);
}

void KVAPP::LogPerformance(CString& record) {
    if (!m_pUsageLog) return;
    BSTR text = korvath::com::AllocBstr(record.str());
    if (text == nullptr) return;
    m_pUsageLog->AddRecord(text);
    SysFreeString(text);
}

int KVAPP::CheckIfSubFeaturePresent(IFeature*& feature) {
    if (feature == nullptr) return 0;
    CComPtr<IFeature> sub;
    if (FAILED(feature->GetFirstSubFeature(&sub))) return 0;
    while (sub) {
        if (TypeNameOf(sub) == L"CosmeticThread") return 1;
        CComPtr<IFeature> next;
        if (FAILED(sub->GetNextSubFeature(&next))) return 0;
        sub = next;
    }
    return 0;
}

int KVAPP::GotoWebSite() {
    return SUCCEEDED(HlinkSimpleNavigateToString(kProductWebAddress, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0))
               ? 1
               : 0;
}
