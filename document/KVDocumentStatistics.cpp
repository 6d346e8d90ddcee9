// KVDocument: the statistics file "korvax.sta" of an automatic run.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "modeler/ProfilingHooks.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "verification/CMassPropManager.h"

#include <cstdio>

namespace {

void Title(std::FILE* file, const char* title) {
    std::fprintf(file, "%s\n", title);
    for (const char* c = title; *c != '\0'; ++c) std::fputc('-', file);
    std::fputc('\n', file);
}

} // namespace

int KVDocument::DumpStatistics() {
    if (m_bDumpStatistics != 1) return 1;
    std::FILE* file = std::fopen("korvax.sta", "w+");
    if (file == nullptr) return 0;

    const CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    Title(file, "Version information");
    std::fprintf(file, "AFR Version = %s\n", g_pKVApp != nullptr ? g_pKVApp->GetEngineVersion() : "");
    std::fputc('\n', file);

    Title(file, "Recognition status");
    std::fprintf(file, "Potential feature count to be recognized by Core AFR = %d\n", m_nPotentialFeatureCount);
    std::fprintf(file, "Number of features recognized by Core AFR = %d\n",
                 automatic != nullptr ? automatic->m_nLastEngineCount : 0);
    std::fprintf(file, "Number of features put back = %d\n", automatic != nullptr ? automatic->m_nPutBackCount : 0);
    std::fprintf(file, "Base feature created - %s\n", m_bBaseFeatureCreated != 0 ? "Yes" : "No");
    std::fprintf(file, "Number of features mapped in Core AFR = %d\n",
                 automatic != nullptr ? automatic->m_nMappedCount : 0);
    std::fputc('\n', file);

    // Without a chamfer-and-fillet manager every count is 0.
    int counts[14] = {};
    if (automatic != nullptr) automatic->GetChamFilCounts(counts);
    Title(file, "Chamfers and Fillets Information");
    static const char* const kChamFilLines[] = {
        "Number of Chamfers recognized = %d\n",
        "Number of Fillets recognized = %d\n",
        "Number of Constant Radius Fillets recognized = %d\n",
        "Number of Variable Radius Fillets recognized = %d\n",
        "Number of Chamfers to be suppressed = %d\n",
        "Number of Fillets to be suppressed = %d\n",
        "Number of Constant Radius Fillets to be suppressed = %d\n",
        "Number of Variable Radius Fillets to be suppressed = %d\n",
        "Number of Chamfers suppressed = %d\n",
        "Number of Fillets suppressed = %d\n",
        "Number of Constant Radius Fillets suppressed = %d\n",
        "Number of Variable Radius Fillets suppressed = %d\n",
        "Number of Chamfil Chains = %d\n",
        "Number of Deleted Chamfil Chains = %d\n",
    };
    for (int i = 0; i < 14; ++i) std::fprintf(file, kChamFilLines[i], counts[i]);
    std::fputs("\n\n", file);

    Title(file, "Control Variable Settings");
    std::fprintf(file, "Create New Part = %d\n", m_bCreateFreshPartDocument);
    std::fprintf(file, "Recognize Basic Features = %d\n", m_bRecognizeBasicFeatures);
    std::fprintf(file, "Recognize Chamfers and Fillets = %d\n", m_bRecognizeChamFil);
    std::fprintf(file, "Recognize Automatic Features = %d\n", m_bRecognizeAutomaticFeatures);
    std::fprintf(file, "Recognize Interactive Features = %d\n", m_bRecognizeInteractiveFeatures);
    std::fputs("\n\n", file);

    Title(file, "Profiling Data");
    DumpProfilingData(file);
    std::fputc('\n', file);
    if (m_pMassPropManager != nullptr) m_pMassPropManager->WriteReport(file);

    std::fclose(file);
    return 1;
}
