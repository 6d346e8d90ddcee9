// KVAPIHelper: the decoders that turn the recognition API's flag words into the document
// class's recognition and creation switches, with one bit test per flag. One object exists
// for the whole process.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API KVAPIHelper {
public:
    KVAPIHelper();
    virtual ~KVAPIHelper();

    /// Sets the recognition switches from the flag word of RecognizeFeatureAutomatic: bit 0
    /// basic features, 2 revolves, 3 holes, 4 chamfers and fillets, 5 ribs, 6 base flanges, 7
    /// sketched bends, 8 edge flanges, 9 hems; automatic recognition on, sheet-metal
    /// recognition on exactly when one of bits 6 to 9 is set. Bits 1 and above 9 are ignored.
    /// 0 without a current document, else 1.
    int SetRecognitionFlags(int flags);
    /// Bit 0: constraints added to sketches; bit 1: failed feature creation allowed. 1.
    int SetCreationFlags(short flags, KVDocument* document);

    // Bit n of a flag word, 0 or 1.
    int IsRecognizeBasicFeatures(int flags) const;
    int IsAddConstraintsToSketch(short flags) const;
    int IsRecognizeRibNetwork(int flags) const;
    int IsRecognizeRevolves(int flags) const;
    int IsRecognizeHoles(int flags) const;
    int IsRecognizeChamFil(int flags) const;
    int IsRecognizeRibs(int flags) const;
    int IsRecognizeBaseFlange(int flags) const;
    int IsRecognizeSketchedBends(int flags) const;
    int IsRecognizeEdgeFlanges(int flags) const;
    int IsRecognizeHems(int flags) const;
};

/// The process's one helper, built with the start-up globals.
KORVAXFUNC_API extern KVAPIHelper g_KVAPIHelper;
