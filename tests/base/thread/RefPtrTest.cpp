/*
 * These tests follow the reference count of an object through RefPtr's ways of taking, sharing,
 * moving and giving up a reference. Counted reports its current count and adds to a caller's
 * integer when destroyed, so both leaks and early releases show up.
 */
#include "base/thread/RefPtr.h"

#include "base/thread/MRefData.h"

#include <gtest/gtest.h>

namespace
{

using zentlib::RefPtr;

class Counted : public zentlib::MRefData
{
public:
    explicit Counted(int& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++m_destroyed; }

    // The count as a further holder would see it, the probe's own reference taken back.
    LONG Count()
    {
        AddRef();
        return Release();
    }

private:
    int& m_destroyed;
};

class Derived : public Counted
{
public:
    using Counted::Counted;
};

TEST(RefPtr, AdoptTakesTheCreatorsReferenceAndAddRefAddsOne)
{
    int destroyed = 0;
    auto* object = new Counted(destroyed);
    {
        const auto adopted = RefPtr<Counted>::Adopt(object);
        // Still 1: adopting takes over the reference that came with new and adds none.
        EXPECT_EQ(object->Count(), 1);
        {
            const auto added = RefPtr<Counted>::AddRef(object);
            EXPECT_EQ(object->Count(), 2);
        }
        EXPECT_EQ(object->Count(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, CopiesAddMovesHandOnAssignmentsGiveTheOldBack)
{
    int destroyed = 0;
    auto first = zentlib::MakeRef<Counted>(destroyed);
    Counted* object = first.Get();
    RefPtr<Counted> copy = first;
    EXPECT_EQ(object->Count(), 2);
    // The move carries over the copy's reference, so the count stays at 2 and the source is left
    // empty.
    RefPtr<Counted> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(object->Count(), 2);

    moved = moved; // self-assignment keeps the reference
    EXPECT_EQ(object->Count(), 2);
    // Two objects exist now. The assignment drops the first one's count to 1; clearing first
    // destroys it, and Reset then destroys the second.
    moved = zentlib::MakeRef<Counted>(destroyed);
    EXPECT_EQ(object->Count(), 1);
    first = nullptr;
    EXPECT_EQ(destroyed, 1);
    moved.Reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefPtr, DetachHandsTheReferenceOutAndDerivedConverts)
{
    int destroyed = 0;
    RefPtr<Counted> base = zentlib::MakeRef<Derived>(destroyed);
    // Detach gives up ownership without releasing, so the caller must release the raw pointer
    // itself.
    Counted* raw = base.Detach();
    EXPECT_FALSE(base);
    EXPECT_EQ(raw->Count(), 1);
    EXPECT_EQ(raw->Release(), 0);
    EXPECT_EQ(destroyed, 1);

    EXPECT_FALSE(RefPtr<Counted>::Adopt(nullptr));
    EXPECT_FALSE(RefPtr<Counted>::AddRef(nullptr));
}

} // namespace
