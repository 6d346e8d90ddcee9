// The flag decoders of the recognition API.
#include "core/KVAPIHelper.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"

namespace {

// Shifts the wanted bit down to position 0 and masks off the rest: for the word 0x48, bit 3 gives
// 1 and bit 4 gives 0. n must be below 32, the width of the word.
int Bit(unsigned word, int n) { return static_cast<int>((word >> n) & 1u); }

} // namespace

KVAPIHelper::KVAPIHelper() = default;

KVAPIHelper::~KVAPIHelper() = default;

int KVAPIHelper::SetRecognitionFlags(int flags) {
    // Without a current document the switches keep their earlier values. They are static members,
    // so a change applies to all documents.
    if (GetActiveKVDocument() == nullptr) return 0;
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeBasicFeatures = IsRecognizeBasicFeatures(flags);
    KVDocument::m_bRecognizeRevolves = IsRecognizeRevolves(flags);
    KVDocument::m_bRecognizeHoles = IsRecognizeHoles(flags);
    KVDocument::m_bRecognizeChamFil = IsRecognizeChamFil(flags);
    KVDocument::m_bRecoginzeRibFeatures = IsRecognizeRibs(flags);
    KVDocument::m_bRecognizeBaseFlange = IsRecognizeBaseFlange(flags);
    KVDocument::m_bRecognizeSketchedBends = IsRecognizeSketchedBends(flags);
    KVDocument::m_bRecognizeAutoEdgeBends = IsRecognizeEdgeFlanges(flags);
    KVDocument::m_bRecognizeAutoHemBends = IsRecognizeHems(flags);
    // Has to follow the four assignments above, since it combines their results. Flags 0x148 (bits
    // 3, 6 and 8) turn on holes, base flanges and edge flanges, and so sheet metal too; flags 0x8
    // alone leave it 0.
    KVDocument::m_bRecognizeSheetMetal =
        (KVDocument::m_bRecognizeBaseFlange | KVDocument::m_bRecognizeSketchedBends |
         KVDocument::m_bRecognizeAutoEdgeBends | KVDocument::m_bRecognizeAutoHemBends) != 0
            ? 1
            : 0;
    return 1;
}

int KVAPIHelper::SetCreationFlags(short flags, KVDocument* document) {
    KVDocument::m_bAddConstraintsToSketch = IsAddConstraintsToSketch(flags);
    // The cast to unsigned short keeps a negative flag word from being widened with extra one
    // bits. Flags 3 turn both creation switches on, flags 2 only this one.
    KVDocument::m_bAllowFailedFeatureCreation = Bit(static_cast<unsigned short>(flags), 1);
    return 1;
}

int KVAPIHelper::IsRecognizeBasicFeatures(int flags) const { return Bit(static_cast<unsigned>(flags), 0); }
int KVAPIHelper::IsAddConstraintsToSketch(short flags) const { return Bit(static_cast<unsigned short>(flags), 0); }
int KVAPIHelper::IsRecognizeRibNetwork(int flags) const { return Bit(static_cast<unsigned>(flags), 1); }
int KVAPIHelper::IsRecognizeRevolves(int flags) const { return Bit(static_cast<unsigned>(flags), 2); }
int KVAPIHelper::IsRecognizeHoles(int flags) const { return Bit(static_cast<unsigned>(flags), 3); }
int KVAPIHelper::IsRecognizeChamFil(int flags) const { return Bit(static_cast<unsigned>(flags), 4); }
int KVAPIHelper::IsRecognizeRibs(int flags) const { return Bit(static_cast<unsigned>(flags), 5); }
int KVAPIHelper::IsRecognizeBaseFlange(int flags) const { return Bit(static_cast<unsigned>(flags), 6); }
int KVAPIHelper::IsRecognizeSketchedBends(int flags) const { return Bit(static_cast<unsigned>(flags), 7); }
int KVAPIHelper::IsRecognizeEdgeFlanges(int flags) const { return Bit(static_cast<unsigned>(flags), 8); }
int KVAPIHelper::IsRecognizeHems(int flags) const { return Bit(static_cast<unsigned>(flags), 9); }
