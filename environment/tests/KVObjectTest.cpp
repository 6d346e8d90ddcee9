// The product's base object: its run-time class record and its owner.
#include "environment/KVObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KVObjectTest, RuntimeClassIsNamedKVObjectWithCObjectAsBase) {
    KVObject object;
    const CRuntimeClass* record = object.GetRuntimeClass();
    ASSERT_EQ(record, RUNTIME_CLASS(KVObject));
    EXPECT_STREQ(record->m_lpszClassName, "KVObject");
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(record->CreateObject(), nullptr);
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
}

TEST(KVObjectTest, OwnerIsNullUntilSetAndIsNotFreedWithTheObject) {
    auto* owner = new KVObject;
    {
        KVObject child;
        EXPECT_EQ(child.GetOwner(), nullptr);
        child.SetOwner(owner);
        EXPECT_EQ(child.GetOwner(), owner);
    }
    // Still alive: the child never frees its owner (the sanitizer would report a double free).
    EXPECT_EQ(owner->GetOwner(), nullptr);
    delete owner;
}

} // namespace
