// The keyed list instances of the family managers and the protocol of taking results from the
// engine: an empty list handed to the recognise call, read by index, handed back to the engine's
// clean-up on every way out.
#include "modeler/EngineResultList.h"
#include "modeler/FamilyLists.h"
#include "platform/com/ComObject.h"
#include "platform/host/IEntity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

/// An engine record of the fake engine below, counting how many are alive.
struct FakeRecord {
    explicit FakeRecord(int id) : id(id) { ++alive; }
    ~FakeRecord() { --alive; }
    int id;
    // The counter is shared by all tests in the process, so a test that left a record alive would
    // also upset the checks of the tests that run after it.
    static inline int alive = 0;
};

using FakeList = EngineResultList<FakeRecord>::List;

/// The fake engine: its recognise call appends count new records, its delete call frees every
/// record of the list it is handed and records what it saw.
struct FakeEngine {
    // The size is noted before anything is pushed, which shows whether the list was empty when it
    // was handed over. Ids run from 0 in the order of pushing, so record i is expected at index i.
    void Recognise(FakeList& results, int count) {
        sizeWhenHanded = results.num_entry();
        for (int i = 0; i < count; ++i) results.push(new FakeRecord(i));
    }
    // Frees the records but leaves their pointers in the list, so the list must not be read
    // through after this call.
    void Delete(FakeList& results) {
        ++deleteCalls;
        seenAtDelete = results.num_entry();
        for (int i = 0; i < results.num_entry(); ++i) delete results[i];
    }
    // The sizes start at -1 because 0 is a real answer: it would mean that the call came with an
    // empty list.
    int sizeWhenHanded = -1;
    int deleteCalls = 0;
    int seenAtDelete = -1;
};

TEST(EngineResultListTest, EmptyListIsFilledReadByIndexAndHandedBack) {
    FakeEngine engine;
    {
        // The clean-up captures the engine by reference, so the engine is declared outside this
        // block and outlives the list holder. The holder's destructor then makes the delete call
        // at the closing brace, and the counters can still be read afterwards.
        EngineResultList<FakeRecord> results([&](FakeList& list) { engine.Delete(list); });
        engine.Recognise(results.list(), 3);
        EXPECT_EQ(engine.sizeWhenHanded, 0);
        ASSERT_EQ(results.num_entry(), 3);
        for (int i = 0; i < results.num_entry(); ++i) EXPECT_EQ(results[i]->id, i);
        for (int i = results.num_entry() - 1; i >= 0; --i) EXPECT_EQ(results[i]->id, i);
        // Reading the results does not trigger the clean-up; it waits for the holder to go out of
        // scope.
        EXPECT_EQ(engine.deleteCalls, 0);
    }
    EXPECT_EQ(engine.deleteCalls, 1);
    EXPECT_EQ(engine.seenAtDelete, 3);  // handed back before the list went
    EXPECT_EQ(FakeRecord::alive, 0);
}

// Offers two early ways out after the engine has filled the list. With early set it returns 0.
// Otherwise the two records make single() return null and it leaves by exception. The engine
// belongs to the caller, which can therefore inspect its counters after either exit.
int RecogniseAndGiveUp(FakeEngine& engine, bool early) {
    EngineResultList<FakeRecord> results([&](FakeList& list) { engine.Delete(list); });
    engine.Recognise(results.list(), 2);
    if (early) return 0;
    if (results.single() == nullptr) throw std::runtime_error("not exactly one");
    return 1;
}

TEST(EngineResultListTest, ListIsHandedBackOnEveryWayOut) {
    FakeEngine returning;
    EXPECT_EQ(RecogniseAndGiveUp(returning, true), 0);
    EXPECT_EQ(returning.deleteCalls, 1);
    EXPECT_EQ(returning.seenAtDelete, 2);

    FakeEngine throwing;
    // The delete call is made while the stack unwinds. EXPECT_THROW catches the exception, so the
    // checks below see the engine as the unwinding left it.
    EXPECT_THROW(RecogniseAndGiveUp(throwing, false), std::runtime_error);
    EXPECT_EQ(throwing.deleteCalls, 1);
    EXPECT_EQ(throwing.seenAtDelete, 2);
    EXPECT_EQ(FakeRecord::alive, 0);
}

TEST(EngineResultListTest, SingleResultOnlyWhenThereIsExactlyOne) {
    for (int count : {0, 1, 2}) {
        FakeEngine engine;
        // Declared after the engine, the holder is destroyed before it at the end of each pass, so
        // the clean-up still has an engine to call. That is why no record is left alive after the
        // loop.
        EngineResultList<FakeRecord> results([&](FakeList& list) { engine.Delete(list); });
        engine.Recognise(results.list(), count);
        // Both none and two give null, so a null from single() does not tell a caller whether the
        // list was empty or ambiguous.
        EXPECT_EQ(results.single() != nullptr, count == 1) << count;
    }
    EXPECT_EQ(FakeRecord::alive, 0);
}

TEST(EngineResultListTest, CopiesOfAListOfRecordsDeleteNoneOfThem) {
    FakeEngine engine;
    {
        EngineResultList<FakeRecord> results([&](FakeList& list) { engine.Delete(list); });
        engine.Recognise(results.list(), 3);
        {
            FakeList copy(results.list());  // shares the records
            // Popping and clearing drop pointers from the copy only. The source list keeps its
            // three entries and the records live on, as they do when the assigned copy is
            // destroyed.
            copy.pop();
            copy.clear();
            FakeList assigned;
            assigned = results.list();
        }
        EXPECT_EQ(FakeRecord::alive, 3);  // until the engine's delete call
        EXPECT_EQ(results.num_entry(), 3);
    }
    EXPECT_EQ(FakeRecord::alive, 0);
}

TEST(FamilyListsTest, MergedChainListsKeepOneCopyOfASharedChainAtItsFirstPosition) {
    // Chains stand for engine records the list never looks into.
    int storage[4];
    FRHoleChain* chain[4];
    // Each chain is the address of a different int, which gives four distinct keys. The pointers
    // may be compared but never dereferenced.
    for (int i = 0; i < 4; ++i) chain[i] = reinterpret_cast<FRHoleChain*>(&storage[i]);
    FRHoleChainList firstLayer;
    firstLayer.push(chain[0]);
    firstLayer.push(chain[1]);
    FRHoleChainList secondLayer;
    secondLayer.push(chain[2]);
    secondLayer.push(chain[1]);
    secondLayer.push(chain[3]);
    FRHoleChainList all;
    // The first layer gives 0, 1. From the second layer, chain 2 is appended, chain 1 is skipped
    // because it is already there, and chain 3 follows, so the order becomes 0, 1, 2, 3.
    all.add(firstLayer);
    all.add(secondLayer);
    ASSERT_EQ(all.num_entry(), 4);
    EXPECT_EQ(all[0], chain[0]);
    EXPECT_EQ(all[1], chain[1]);
    EXPECT_EQ(all[2], chain[2]);
    EXPECT_EQ(all[3], chain[3]);
    // Adding a chain that is already present returns 0 and leaves the size as it was.
    EXPECT_EQ(all.add(chain[2]), 0);
    EXPECT_EQ(all.num_entry(), 4);
    EXPECT_TRUE(all.find(chain[3]));
    // The first removal finds the chain and the second does not, since only one copy was kept. The
    // later entries move up, so chain 2 is then at index 1.
    EXPECT_TRUE(all.remove(chain[1], nullptr));
    EXPECT_FALSE(all.remove(chain[1], nullptr));
    ASSERT_EQ(all.num_entry(), 3);
    EXPECT_EQ(all[1], chain[2]);
}

/// A host entity that counts its references.
class CountedEntity : public korvath::com::ComObject<IEntity> {
public:
    // The dispatch and entity calls only refuse: the lists under test need nothing but reference
    // counting from their elements.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT FindAttribute(IAttributeDef*, LONG, IAttribute**) override { return E_NOTIMPL; }
    HRESULT Select(VARIANT_BOOL, LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetSelectionType(LONG*) override { return E_NOTIMPL; }
    ULONG References() const { return m_refCount; }
};

TEST(FamilyListsTest, EntityListsHoldOneReferencePerElementAndCopy) {
    CComPtr<CountedEntity> a = korvath::com::MakeComObject<CountedEntity>();
    CComPtr<CountedEntity> b = korvath::com::MakeComObject<CountedEntity>();
    {
        IEntityList profile;
        // The raw pointer is pushed and the list takes a reference of its own, so the count
        // becomes 2: one for the test's smart pointer and one for the list.
        profile.push(a.p);
        profile.push(b.p);
        EXPECT_EQ(a->References(), 2u);
        {
            IEntityList copy(profile);
            IEntityList assigned;
            assigned = profile;
            // Four references are the smart pointer's, the profile's, the copy's and the assigned
            // list's. The inner block's end gives back the last two.
            EXPECT_EQ(a->References(), 4u);
            EXPECT_EQ(b->References(), 4u);
        }
        EXPECT_EQ(a->References(), 2u);
        profile.clear();
        EXPECT_EQ(a->References(), 1u);
        EXPECT_EQ(b->References(), 1u);
    }
    // The emptied list has nothing more to release when it is destroyed, so the count stays at the
    // smart pointer's 1.
    EXPECT_EQ(a->References(), 1u);
}

}  // namespace
