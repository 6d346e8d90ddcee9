// A feature entry of the common list that records its creation and answers as told, for the
// tests of the creation passes that walk the list.
#pragma once

#include "features/KVFeature.h"

#include <vector>

namespace holestest {

class RecordingEntry : public KVFeature {
public:
    RecordingEntry(std::vector<int>& log, int id, int stage, int answer = 1) : m_log(log), m_id(id), m_answer(answer) {
        SetStageTag(this, stage);
        m_bInteractivePass = 0;
    }
    int CreateInModeller() override {
        m_log.push_back(m_id);
        return m_answer;
    }

private:
    std::vector<int>& m_log;
    int m_id;
    int m_answer;
};

}  // namespace holestest
