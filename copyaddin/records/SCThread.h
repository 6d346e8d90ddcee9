// SCThread: the clipboard record of a cosmetic thread ("CosmeticThread"): the thread's edge by
// its mid-point, its start face by a point on it, and the values of the host's thread
// definition, handed back to the host's thread call in the order it takes them.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"

struct IFace2;
struct IFeature;

/// The values of a cosmetic thread's definition, owned (strings and variant are deep copies).
struct ThreadInfo {
    ThreadInfo();
    ThreadInfo(const ThreadInfo& source);
    ThreadInfo& operator=(const ThreadInfo& source);
    ~ThreadInfo();
    /// Copies the values into destination, whose texts and variant are taken as empty: its own
    /// copy of each text (up to its first null character; null stays null) and of the variant.
    /// A text that cannot be allocated throws std::bad_alloc.
    static void CopyFrom(ThreadInfo& destination, const ThreadInfo& source);

    int intValue0 = 0;  ///< end condition
    int intValue1 = 0;  ///< thread class
    int intValue2 = 0;  ///< kept, not handed back
    double realValue0 = 0.0;  ///< diameter
    double realValue1 = 0.0;  ///< length
    BSTR textValue0 = nullptr;  ///< callout
    BSTR textValue1 = nullptr;  ///< standard
    BSTR textValue2 = nullptr;  ///< size
    BSTR featureName = nullptr;
    VARIANT variantValue;  ///< kept, not handed back
};

class SCThread : public SFeature {
public:
    SCThread();
    SCThread(int type, int diameterType, const FRPosition& edgePos, const FRPosition& facePos, const ThreadInfo& info);
    SCThread(const SCThread&) = delete;
    SCThread& operator=(const SCThread& source);
    ~SCThread() override;

    int Create() override;
    int GetType() const override { return 28; }
    CString GetSelectionType() const override { return CString(L"CTHREAD"); }

    int SelectEdge();
    /// 0 when there is no start face or it was set; non-zero otherwise.
    int SetStartFace(IFeature* thread);
    CComPtr<IFace2> SelectStartFace();
    /// Writes the record's values into an existing thread feature; 1 when the host took them.
    int ApplyToFeature(IFeature* thread);

    int lCThreadType = 0;
    int lCThreadDiaType = 0;
    FRPosition edgePos;
    FRPosition facePos;
    ThreadInfo threadInfo;
};

/// The record of a host cosmetic thread; null when it cannot be read.
SCThread* CaptureCosmeticThread(IFeature* feature);
