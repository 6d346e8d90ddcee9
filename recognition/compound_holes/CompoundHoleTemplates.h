// The compound-hole template set registered with the recognition engine at start-up: 39 hole
// forms, each a chain of member kinds from the entry ("CYL" a cylinder, "COND" a cone narrowing
// away from the entry, "CONI" one widening, "CONAPX" a drill point) with its check and its
// parameter function. Each function registers one group of rows, in order, into the list.
#pragma once

/// Each takes the engine's template list and answers the result of its last registration.
int RegisterPlainHoleTemplates(void* list);
int RegisterFarSinkHoleTemplates(void* list);
int RegisterCounterboreSinkTemplates(void* list);
int RegisterCboreHeadFarSinkTemplate(void* list);
int RegisterPipeTapTemplates(void* list);
