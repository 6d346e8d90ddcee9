// The compound-hole calls of the engine: hole chains matched against the registered templates
// (each template's check is called for every chain whose members have the template's kinds,
// its parameter function for every chain the check accepted), the matched compound holes'
// names, directions and named parameters, and the member values that the checks and parameter
// functions read.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRHoleChain.h"
#include "platform/engine/FRHoleFeature.h"

/// Matches every hole chain of chains (boss chains aside) against the templates of the list,
/// in registration order; the first template whose member kinds are the chain's, whose check
/// accepts it and whose parameter function answers 1 makes a compound hole of it. A direction
/// that is not null and not (0, 0, 0) keeps only chains along it. handle receives the compound
/// holes, in chain order, as an AFR_Lin_List whose elements are the compound holes' own handles
/// (free it with afr_delete_compholes); the answer is their number. Member kinds: "CYL" a
/// cylinder, "COND" a cone narrowing away from the entry, "CONAPX" one narrowing to its apex,
/// "CONI" a cone widening away from the entry.
AFR_API int afr_extract_compholes(const AFRList<FRHoleChain*>& chains, const double* direction, void*& handle,
                                  void* templates);
/// The template name of compound hole index (from 0) of the handle, cut to fit and always
/// terminated; 1, or 0 (buffer emptied) for an index, handle or buffer that is not one.
AFR_API int afr_get_comphole_name(void* handle, int index, char* buffer, int size);
/// The unit direction the compound hole runs in from its entry; 1, or 0 when there is none.
AFR_API int afr_get_comphole_dir(void* handle, int index, double direction[3]);
/// The number of named parameters the template's parameter function stored; 0 for none.
AFR_API int afr_get_comphole_param_count(void* handle, int index);
/// The name (cut to fit, terminated) and value of parameter number (from 1); 1, or 0 with the
/// value untouched when there is no such parameter.
AFR_API int afr_get_comphole_parameter(void* handle, int index, int number, char* name, int size, double& value);
/// Member member (from 0, the entry's first) of a compound hole, given by its own handle (an
/// element of the list afr_extract_compholes made, or the one a parameter function receives);
/// 1, or 0 and null.
AFR_API int afr_get_comphole_feature(void* compoundHole, int member, FRHoleFeature*& feature);
/// Stores a named value on the compound hole (a name stored again takes the new value); 1, or 0
/// for a handle or name that is not one.
AFR_API int afr_set_comphole_params(void* compoundHole, const char* name, double value);
/// Member member (from 0, the entry's first) of the candidate chain a template check receives;
/// 1, or 0 and null.
AFR_API int afr_get_hole_in_chain(void* chain, int member, FRHoleFeature*& feature);
/// The hole feature's radius at its far end (away from the entry) and at its near end, its half
/// angle (radians, 0 for a cylinder) and its length along the axis; 1, or 0 (values untouched)
/// for a feature that is not one.
AFR_API int afr_get_hole_params(FRHoleFeature* hole, double& farRadius, double& nearRadius, double& halfAngle,
                                double& length);
/// Frees the compound holes of the handle and sets it null; 1 (also for a null handle).
AFR_API int afr_delete_compholes(void*& handle);
