// auTraxel_c: the copy add-in's automation object. It answers ITraxel (early-bound) and the
// automation IDispatch (late-bound, by the names and dispatch ids 1 to 17 of its dispatch
// map), both running the same operations on the one clipboard document of the process.
#pragma once

#include "copyaddin/ITraxel.h"
#include "platform/com/DispatchObject.h"

class SDocument;

class auTraxel_c : public korvath::com::DispatchObject<IDispatch, ITraxel> {
public:
    auTraxel_c();
    ~auTraxel_c() override;

    HRESULT Cut(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) override;
    HRESULT Copy(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) override;
    HRESULT Paste(VARIANT_BOOL* result) override;
    HRESULT Export(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) override;
    HRESULT CutSelectedFeatures(SHORT flags, VARIANT_BOOL* result) override;
    HRESULT CopySelectedFeatures(SHORT flags, VARIANT_BOOL* result) override;
    HRESULT ExportSelectedFeatures(SHORT flags, VARIANT_BOOL* result) override;
    HRESULT Clear(VARIANT_BOOL* result) override;
    HRESULT MergeDocuments(VARIANT_BOOL* result) override;
    HRESULT AddImported(IDispatch* body, VARIANT_BOOL* result) override;
    HRESULT AddSketch(IDispatch* face, VARIANT_BOOL* result) override;
    HRESULT HideUserInterface(LONG value, SHORT scope, VARIANT_BOOL* result) override;
    HRESULT IgnoreReferenceFeatures(LONG value, VARIANT_BOOL* result) override;
    HRESULT set_UnsupportedFeaturesOption(LONG value, VARIANT_BOOL* result) override;
    HRESULT AllowFailedFeatureCreation(VARIANT_BOOL value, VARIANT_BOOL* result) override;
    HRESULT storeDimensionOptions(VARIANT_BOOL value, VARIANT_BOOL* result) override;
    HRESULT isDoingEditFeature(VARIANT_BOOL value, VARIANT_BOOL* result) override;

private:
    void RegisterDispatchMap();

    SDocument* m_pDocument;
};
