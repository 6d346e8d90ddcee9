// The assembly documents of the host: components placing open documents, the component tree
// with names of the form "outer-1/inner-2", selection of a component by its qualified name,
// and the IAssemblyDoc tear-off of an assembly document.
#include "platform/host/detail/Assembly.h"

#include "platform/host/HostConstants.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/HostTearOff.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/Values.h"

namespace hoststandin::detail {
namespace {

/// The title up to its first '.': the name an assembly gives a document in component names.
std::wstring TitleStem(const std::wstring& title) { return title.substr(0, title.find(L'.')); }

// The result is borrowed: it points into the shared part the document holds, so the caller has to
// keep the document referenced while using it. It is null when the pointer does not lead to a host
// document.
PartModel* ModelOf(IUnknown* document) {
    HostDocument* host = HostDocument::From(document);
    return host != nullptr ? host->Part().get() : nullptr;
}

// Null covers three cases alike: a part document, a closed assembly, and an assembly nothing was
// placed in yet, whose AssemblyModel is made by the first AddComponent. The pointer leads into the
// live vector, so a later AddComponent on the same assembly can move the records under it.
const std::vector<AssemblyComponentRecord>* ComponentsOf(IUnknown* document) {
    PartModel* model = ModelOf(document);
    if (model == nullptr || model->closed || model->type != hostapi::kDocumentAssembly || !model->assembly)
        return nullptr;
    return &model->assembly->components;
}

/// Whether the document is the assembly or holds it somewhere in its tree.
bool Contains(IUnknown* document, const PartModel& assembly) {
    // Documents are compared by their PartModel and not by interface pointer, since one document
    // can be reached through several interfaces with different addresses.
    PartModel* model = ModelOf(document);
    if (model == &assembly) return true;
    const auto* components = ComponentsOf(document);
    if (components == nullptr) return false;
    // The recursion ends because AddComponent turns down a placing that would close a loop, which
    // keeps the component graph free of cycles.
    for (const auto& record : *components)
        if (Contains(record.document, assembly)) return true;
    return false;
}

// A component object is a view made on request and not kept by the assembly: asking twice for the
// same child gives two objects. Name and placement are copied in at construction, already
// qualified and summed down from the root, while the children are read from the document at each
// call.
class HostComponent final : public HostObject<IComponent> {
public:
    HostComponent(std::shared_ptr<HostState> state, CComPtr<IModelDoc> document, std::wstring name,
                  std::array<double, 3> placement)
        : HostObject(std::move(state)), m_document(std::move(document)), m_name(std::move(name)),
          m_placement(placement) {}

    HRESULT GetName(BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IComponent::GetName");
        return StoreString(m_name, name);
    }
    HRESULT GetPathName(BSTR* path) override {
        if (path == nullptr) return E_POINTER;
        *path = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IComponent::GetPathName");
        PartModel* model = ModelOf(m_document);
        // There is no test for a closed document here, so a component goes on giving the path
        // after its document closed, when GetModelDoc already answers S_FALSE.
        return StoreString(model != nullptr ? model->path : std::wstring(), path);
    }
    HRESULT GetModelDoc(IModelDoc** document) override {
        if (document == nullptr) return E_POINTER;
        *document = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IComponent::GetModelDoc");
        PartModel* model = ModelOf(m_document);
        // S_FALSE counts as success for SUCCEEDED, so a caller has to look at the returned pointer
        // as well.
        if (model == nullptr || model->closed) return S_FALSE;
        return m_document.CopyTo(document);
    }
    HRESULT GetChildrenCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "IComponent::GetChildrenCount");
        if (count == nullptr) return E_POINTER;
        const auto* components = ComponentsOf(m_document);
        *count = components != nullptr ? static_cast<LONG>(components->size()) : 0;
        return S_OK;
    }
    // Writes the smaller of count and the number of components, in the order they were added: room
    // for 2 on an assembly of 3 gives the first 2 and written = 2. Each pointer written carries a
    // reference the caller releases.
    HRESULT GetChildren(LONG count, IComponent** children, LONG* written) override {
        if (written != nullptr) *written = 0;
        HOSTSTANDIN_ENTER(*m_state, "IComponent::GetChildren");
        if (children == nullptr || written == nullptr) return E_POINTER;
        if (count < 0) return E_INVALIDARG;
        const auto* components = ComponentsOf(m_document);
        if (components == nullptr) return S_OK;
        for (const auto& record : *components) {
            if (*written >= count) break;
            CComPtr<HostComponent> child(Child(record));
            children[(*written)++] = child.Detach();
        }
        return S_OK;
    }
    HRESULT GetPlacement(double* translation) override {
        HOSTSTANDIN_ENTER(*m_state, "IComponent::GetPlacement");
        if (translation == nullptr) return E_POINTER;
        for (int i = 0; i < 3; ++i) translation[i] = m_placement[i];
        return S_OK;
    }

    // The child's name and place are built on this component's. The root has an empty name, so its
    // children are called "outer-1" and theirs "outer-1/inner-2". Placements are translations and
    // simply add up: a child at {0, 2, 0} in a parent at {1, 0, 0} lies at {1, 2, 0}.
    HostComponent* Child(const AssemblyComponentRecord& record) const {
        std::array<double, 3> placement{};
        for (int i = 0; i < 3; ++i) placement[i] = m_placement[i] + record.placement[i];
        return new HostComponent(m_state, record.document, m_name.empty() ? record.name : m_name + L"/" + record.name,
                                 placement);
    }
    IModelDoc* Document() const { return m_document; }

private:
    CComPtr<IModelDoc> m_document;
    std::wstring m_name;
    std::array<double, 3> m_placement;
};

class HostConfiguration final : public HostObject<IConfiguration> {
public:
    HostConfiguration(std::shared_ptr<HostState> state, CComPtr<IModelDoc> assembly)
        : HostObject(std::move(state)), m_assembly(std::move(assembly)) {}

    HRESULT GetName(BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IConfiguration::GetName");
        return StoreString(L"Default", name);
    }
    HRESULT GetRootComponent(IComponent** root) override {
        if (root == nullptr) return E_POINTER;
        *root = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IConfiguration::GetRootComponent");
        PartModel* model = ModelOf(m_assembly);
        if (model == nullptr || model->closed) return E_FAIL;
        // The root is the assembly document itself with no name and a zero placement, so names and
        // placements below it come out relative to the assembly.
        CComPtr<HostComponent> component(new HostComponent(m_state, m_assembly, {}, {}));
        *root = component.Detach();
        return S_OK;
    }

private:
    CComPtr<IModelDoc> m_assembly;
};

class AssemblyTearOff final : public HostTearOff<IAssemblyDoc, HostDocument> {
public:
    explicit AssemblyTearOff(HostDocument& document) : HostTearOff(&document, document.State()) {}

    // The checks come before the first change, so a refused call leaves the component list as it
    // was. The caller may pass null for component when the placed object is not wanted.
    HRESULT AddComponent(IModelDoc* document, double x, double y, double z, IComponent** component) override {
        if (component != nullptr) *component = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IAssemblyDoc::AddComponent");
        PartModel& assembly = Model();
        if (assembly.closed) return E_FAIL;
        PartModel* placed = ModelOf(document);
        if (placed == nullptr || placed->closed ||
            (placed->type != hostapi::kDocumentPart && placed->type != hostapi::kDocumentAssembly))
            return E_INVALIDARG;
        // An assembly cannot sit in itself, directly or through its components.
        if (Contains(document, assembly)) return E_INVALIDARG;
        if (!assembly.assembly) assembly.assembly = std::make_shared<AssemblyModel>();
        auto& components = assembly.assembly->components;
        const std::wstring stem = TitleStem(placed->title);
        std::wstring name;
        // Takes the lowest number not in use for the stem: with "bolt-1" and "bolt-2" present, a
        // document titled "bolt.x" becomes "bolt-3". Two documents with the same stem share one
        // numbering, which keeps names unique within the assembly; FindComponent relies on that.
        for (int instance = 1;; ++instance) {
            name = stem + L"-" + std::to_wstring(instance);
            bool used = false;
            for (const auto& record : components) used = used || record.name == name;
            if (!used) break;
        }
        // The record holds a reference to the document, so the object outlives the caller's
        // release. The document can still be closed meanwhile, which is why readers test the
        // closed flag.
        components.push_back({CComPtr<IModelDoc>(document), name, {x, y, z}});
        if (component != nullptr) {
            CComPtr<HostComponent> made(new HostComponent(m_state, document, name, {x, y, z}));
            *component = made.Detach();
        }
        return S_OK;
    }
    HRESULT GetActiveConfiguration(IConfiguration** configuration) override {
        if (configuration == nullptr) return E_POINTER;
        *configuration = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IAssemblyDoc::GetActiveConfiguration");
        if (Model().closed) return E_FAIL;
        CComPtr<HostConfiguration> made(
            new HostConfiguration(m_state, CComPtr<IModelDoc>(static_cast<IModelDoc2*>(m_owner.p))));
        *configuration = made.Detach();
        return S_OK;
    }
    // Components are held as whole documents, so there is nothing to load and the answer depends
    // on the assembly being open.
    HRESULT ResolveAllLightweight(LONG) override {
        HOSTSTANDIN_ENTER(*m_state, "IAssemblyDoc::ResolveAllLightweight");
        return Model().closed ? E_FAIL : S_OK;
    }
    // The first selected component decides. Other selected objects are passed over, and once a
    // component is found the rest of the selection is not looked at, even when its document is
    // closed or no activation callback is set.
    HRESULT OpenCompFile() override {
        HOSTSTANDIN_ENTER(*m_state, "IAssemblyDoc::OpenCompFile");
        for (const auto& selected : Model().selection) {
            if (selected.type != hostapi::kSelectComponent) continue;
            auto* component = dynamic_cast<HostComponent*>(selected.object.p);
            if (component == nullptr) continue;
            PartModel* model = ModelOf(component->Document());
            if (model == nullptr || model->closed || !m_state->activateDocument) return S_FALSE;
            return m_state->activateDocument(static_cast<IUnknown*>(component->Document())) ? S_OK : S_FALSE;
        }
        return S_FALSE;
    }

private:
    PartModel& Model() const { return *m_owner->Part(); }
};

}  // namespace

// The type alone is tested, so a closed assembly still hands out the interface, and AddComponent
// or GetActiveConfiguration then answers E_FAIL.
HRESULT QueryAssembly(HostDocument& document, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (document.Part()->type != hostapi::kDocumentAssembly) return E_NOINTERFACE;
    *object = static_cast<IAssemblyDoc*>(new AssemblyTearOff(document));
    return S_OK;
}

// Walks the name one level per '/'. For "outer-1@top/inner-2@outer" in an assembly titled "top.x",
// the first step checks "top" against the assembly's stem and enters outer-1; the second checks
// "outer" against that document's stem. The component found carries the plain name
// "outer-1/inner-2".
CComPtr<IDispatch> FindComponent(const PartModel& assembly, const std::wstring& name) {
    if (assembly.type != hostapi::kDocumentAssembly || !assembly.assembly || name.empty()) return nullptr;
    // Each level: the component's name, optionally '@' and the title stem of the document it
    // sits in.
    const std::vector<AssemblyComponentRecord>* level = &assembly.assembly->components;
    std::wstring within = TitleStem(assembly.title);
    std::wstring fullName;
    std::array<double, 3> placement{};
    const AssemblyComponentRecord* found = nullptr;
    std::size_t start = 0;
    // The bound includes the length itself: a name ending in '/' yields one more, empty part,
    // which matches no component and so gives null.
    while (start <= name.size()) {
        const std::size_t slash = name.find(L'/', start);
        const std::wstring part = name.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        const std::size_t at = part.find(L'@');
        const std::wstring leaf = part.substr(0, at);
        if (at != std::wstring::npos && part.substr(at + 1) != within) return nullptr;
        // The level is null when the step before led to a part, a closed document or an empty
        // assembly, and the name still goes deeper.
        if (level == nullptr) return nullptr;
        found = nullptr;
        for (const auto& record : *level)
            if (record.name == leaf) found = &record;
        if (found == nullptr) return nullptr;
        fullName = fullName.empty() ? leaf : fullName + L"/" + leaf;
        // Sums the translations along the path, as HostComponent::Child does, so a component found
        // by name has the same placement as one reached through GetChildren.
        for (int i = 0; i < 3; ++i) placement[i] += found->placement[i];
        PartModel* model = ModelOf(found->document);
        within = model != nullptr ? TitleStem(model->title) : std::wstring();
        level = ComponentsOf(found->document);
        if (slash == std::wstring::npos) break;
        start = slash + 1;
    }
    if (found == nullptr) return nullptr;
    CComPtr<HostComponent> component(new HostComponent(assembly.State(), found->document, fullName, placement));
    return CComPtr<IDispatch>(static_cast<IComponent*>(component.p));
}

}  // namespace hoststandin::detail
