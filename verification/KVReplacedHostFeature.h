// The host feature that an edit replaces when the part's history holds no imported body: the
// feature that owns the edited faces. Its body is the one the edit recognises on; the feature
// recognised again takes its place in the history. Null outside such an edit.
#pragma once

struct IFeature;

/// The replaced feature of the running edit (not counted), or null.
IFeature* KVReplacedHostFeature();
/// Sets the replaced feature of the running edit (counted); null lets it go.
void KVSetReplacedHostFeature(IFeature* feature);
