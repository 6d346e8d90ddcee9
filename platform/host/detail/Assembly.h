// The assembly documents of the host: the components an assembly holds (each placing an open
// part or assembly document), the component objects of its tree, its configuration, and the
// IAssemblyDoc tear-off through which an assembly document offers them.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IAssemblyDoc.h"

#include <array>
#include <string>
#include <vector>

namespace hoststandin::detail {

class HostDocument;
class PartModel;

/// One top-level component of an assembly.
struct AssemblyComponentRecord {
    CComPtr<IModelDoc> document;
    std::wstring name;
    std::array<double, 3> placement{};
};

struct AssemblyModel {
    std::vector<AssemblyComponentRecord> components;
};

/// A new IAssemblyDoc of the assembly document (one reference) into object; E_NOINTERFACE for
/// a document of another type.
HRESULT QueryAssembly(HostDocument& document, void** object);

/// The component of the assembly named as IAssemblyDoc describes ("outer-1@top/inner-2@outer");
/// null when there is none of that name.
CComPtr<IDispatch> FindComponent(const PartModel& assembly, const std::wstring& name);

}  // namespace hoststandin::detail
