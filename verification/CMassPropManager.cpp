// CMassPropManager: reading the part body's mass properties and writing their report.
#include "verification/CMassPropManager.h"

#include "document/KVDocument.h"
#include "platform/host/IBody2.h"
#include "platform/modeler/MOD_BODY.h"

CMassPropManager::CMassPropManager(KVDocument* document) : m_pDocument(document) {}

CMassPropManager::~CMassPropManager() = default;

int CMassPropManager::ReadProperties(Properties& values) const {
    if (m_pDocument == nullptr) return 0;
    MOD_BODY body;
    if (m_pDocument->GetActivePartBody(body) == 0 || body.isNULL()) return 0;
    return SUCCEEDED(body.data()->GetMassProperties(1.0, values.data())) ? 1 : 0;
}

int CMassPropManager::StoreOriginalProperties() {
    m_bHasOriginal = ReadProperties(m_Original) == 1;
    return m_bHasOriginal ? 1 : 0;
}

int CMassPropManager::StoreFinalProperties() {
    m_bHasFinal = ReadProperties(m_Final) == 1;
    return m_bHasFinal ? 1 : 0;
}

int CMassPropManager::WriteReport(FILE* file) const {
    if (file == nullptr || !m_bHasOriginal || !m_bHasFinal) return 0;
    const auto line = [file](const char* name, double before, double after) {
        std::fprintf(file, "%-16s %18.9g %18.9g\n", name, before, after);
    };
    std::fprintf(file, "Mass Properties  %18s %18s\n", "Original", "Final");
    line("Mass", m_Original[5], m_Final[5]);
    line("Volume", m_Original[3], m_Final[3]);
    line("Surface Area", m_Original[4], m_Final[4]);
    line("Centre of Mass X", m_Original[0], m_Final[0]);
    line("Centre of Mass Y", m_Original[1], m_Final[1]);
    line("Centre of Mass Z", m_Original[2], m_Final[2]);
    static const char* const kMoments[] = {"Ixx", "Iyy", "Izz", "Ixy", "Izx", "Iyz"};
    for (int i = 0; i < 6; ++i) line(kMoments[i], m_Original[6 + i], m_Final[6 + i]);
    return 1;
}
