// The intermediate-solid dump of the operation record: bodies kept while the debug switch is on,
// dumped only while the host has no active document.
#include "core/CKVFeatureControls.h"
#include "core/KVDebugVariables.h"

#include "core/tests/OptionsTestSupport.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// The plate stays open as the host's active document until a test closes it, and its own body is
// the one handed to the record. Each test gets a record of its own, so the list starts empty.
class IntermediateBodies : public optionstest::OptionsEnvironment {
protected:
    void SetUp() override {
        OptionsEnvironment::SetUp();
        auto document = m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Plate");
        ASSERT_TRUE(document.ok()) << document.error().message;
        CComQIPtr<IPartDoc> part(document->p);
        ASSERT_TRUE(part);
        CComPtr<IBody2> hostBody;
        ASSERT_EQ(part->GetBody(&hostBody), S_OK);
        m_body = MOD_BODY(hostBody.p);
        ASSERT_TRUE(m_body.notNULL());
    }
    // The switch is not part of the fixture, so it is put back to 0 for the tests that follow; the
    // record and the body are let go before the base class takes its environment down.
    void TearDown() override {
        SetDebugVariable(L"INTERMEDIATE_DUMP_SOLID", 0);
        m_record.reset();
        m_body = MOD_BODY();
        OptionsEnvironment::TearDown();
    }

    MOD_BODY m_body;
    std::unique_ptr<CKVKorvathModelDocOperationControls> m_record =
        std::make_unique<CKVKorvathModelDocOperationControls>();
};

TEST_F(IntermediateBodies, NothingIsKeptWhileTheSwitchIsOff) {
    m_record->AddIntermediateBody(m_body);
    EXPECT_EQ(m_record->IntermediateBodyCount(), 0);
}

TEST_F(IntermediateBodies, AnActiveDocumentKeepsTheListAndDumpsNothing) {
    SetDebugVariable(L"INTERMEDIATE_DUMP_SOLID", 1);
    m_record->AddIntermediateBody(m_body);
    // The same body added a second time is counted again: the list holds 2 entries, not one.
    m_record->AddIntermediateBody(m_body);
    const std::size_t documents = m_host.DocumentCount();
    EXPECT_EQ(m_record->DumpIntermediateBodies(), 0);
    EXPECT_EQ(m_record->IntermediateBodyCount(), 2);
    EXPECT_EQ(m_host.DocumentCount(), documents);
}

TEST_F(IntermediateBodies, WithoutAnActiveDocumentEachBodyGoesIntoADumpPart) {
    SetDebugVariable(L"INTERMEDIATE_DUMP_SOLID", 1);
    m_record->AddIntermediateBody(m_body);
    m_record->AddIntermediateBody(m_body);
    ASSERT_TRUE(m_host.CloseDocument(L"Plate"));
    ASSERT_EQ(m_host.DocumentCount(), 0u);
    // The answer 1 tells that the dump was done and is no count: two bodies went out, the list is
    // empty, and the host goes from 0 documents to 2.
    EXPECT_EQ(m_record->DumpIntermediateBodies(), 1);
    EXPECT_EQ(m_record->IntermediateBodyCount(), 0);
    EXPECT_EQ(m_host.DocumentCount(), 2u);
}

}  // namespace
