// The entry points of the recognition engine: version, notifications and controls, the
// session, atomic form feature recognition and queries, the compound-hole templates.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"

class MOD_BODY;

/// Check and parameter functions of a compound-hole template; they answer 1 to accept.
using AFRTemplateCallback = unsigned char (*)(void* data);

/// Writes the engine's version text, cut to fit and always terminated, into buffer; 1, or 0
/// for no buffer.
AFR_API int afr_get_afr_version(char* buffer, int size);
/// Registers the callbacks the engine calls during its runs (either may be null); 1.
AFR_API int afr_register_notifications(AFRNotificationCallback notification, AFRMessageCallback message);
/// 1; the meaning of each control is the engine's.
AFR_API int afr_set_control_state(AFR_CONTROL_TYPE control, int state);
AFR_API int afr_set_control_value(int control, double value);

/// Starts a recognition session tagged tag on the body; non-zero when the session is ready
/// (a body and a tag are needed).
AFR_API int afr_initialize(IBody* body, const char* tag);
/// Starts the session again under tag; non-zero on success.
AFR_API int FRInitialize(const char* tag);
/// Ends the chamfer and fillet session.
AFR_API FROutcome CflTerminateSession();

/// Recognises the atomic form features of the body: their number. result receives the body
/// less the features' volumes and set the features (the caller deletes the set). Without a
/// session, for a null body, when nothing is found, or when a notification stops the run,
/// the answer is 0, result is null and set is null. Notifications on the way: AFR 0; AFR 1
/// before each pass of the engine's own recogniser (FeatureRecogniser.h); AFR 4 with a
/// pointer to the count; Common 2 with a pointer to each feature's solid (MOD_BODY); Common 3
/// with a pointer to the remaining body.
AFR_API int afr_recog_atomic_features(IBody* body, MOD_BODY& result, FEAT_SET*& set);
/// The same, limited to the features that lie on one of the listed faces of the body (null
/// entries and faces of other bodies are passed over); result is the body less the volumes
/// of those features. An empty list finds nothing. The two options are the engine's own.
AFR_API int afr_recog_local_atomic_features(IBody* body, const AFRList<IFace*>& faces, MOD_BODY& result,
                                            FEAT_SET*& set, int option1, int option2);
/// The type, sub-type and volume type of the feature with id; non-zero when the set knows it.
AFR_API int afr_get_atomic_feattype(FEAT_SET* set, int id, FEA_TYPE& type, int& subType, VOLUME_TYPE& volumeType);
/// The host body of the feature's solid (not counted: the caller takes its own reference);
/// null when the set does not know the id.
AFR_API IBody2* afr_get_atomic_featsolid(FEAT_SET* set, int id);

/// Adds a compound-hole template to the list (an AFR_Lin_List made by the caller) in place:
/// its name, the kinds of its count members, its check and parameter functions and a flag.
/// 1, or 0 for no list or no name.
AFR_API int afr_make_user_comphole_templates(void*& list, const char* name, const char** kinds, int count,
                                             AFRTemplateCallback check, AFRTemplateCallback parameters,
                                             unsigned char flag);
/// Frees the templates of the list and the list itself, and sets list to null; 1.
AFR_API int afr_delete_comphole_templates(void*& list);
