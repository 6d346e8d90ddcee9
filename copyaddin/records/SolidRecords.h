// The captures of the solid, surface and sheet-metal records, chosen by the host's type name.
#pragma once

#include <string>

struct IFeature;
class SFeature;

/// The record of a solid, surface or sheet-metal feature of that type name; null when the
/// type has no such record or the feature cannot be copied.
SFeature* CaptureSolidRecord(const std::wstring& typeName, IFeature* feature);
