/*
 * Checks shared ownership through a counter that each test object raises when it is deleted, then
 * checks delegates held in the same pointer type. Delegates count as equal when they would make
 * the same call, even if they are separate objects.
 */
#include "engine/core/cDelegate.h"
#include "engine/core/cSharedPointer.h"

#include <gtest/gtest.h>

namespace
{
struct Counted
{
    explicit Counted(int* deletes) : deletes(deletes) {}
    // The counter lives outside the object, so it can still be read after the deletion.
    virtual ~Counted() { ++*deletes; }
    int* deletes;
    cSharedPointer<Counted> child;
};
} // namespace

TEST(SharedPointer, NullHasNoCounterAndCopiesStayEmpty)
{
    cSharedPointer<Counted> p(nullptr);
    EXPECT_EQ(p.UseCount(), 0);
    cSharedPointer<Counted> q = p;
    EXPECT_FALSE(q);
    q.Release();
    p.Release();
    EXPECT_EQ(p.UseCount(), 0);
}

TEST(SharedPointer, LastOfThreeCopiesDeletesOnce)
{
    int deletes = 0;
    {
        cSharedPointer<Counted> a(new Counted(&deletes));
        cSharedPointer<Counted> b = a;
        cSharedPointer<Counted> c;
        c = b;
        EXPECT_EQ(a.UseCount(), 3);
        a.Release();
        EXPECT_FALSE(a);
        b.Release();
        EXPECT_EQ(deletes, 0);
        EXPECT_EQ(c.UseCount(), 1);
    }
    EXPECT_EQ(deletes, 1);
}

TEST(SharedPointer, SelfAssignmentAndAssignmentFromOwnedChildKeepObjectsAlive)
{
    int deletes = 0;
    cSharedPointer<Counted> p(new Counted(&deletes));
    auto& alias = p;
    // Still a self-assignment, with a count of 1: dropping the old object before taking the new
    // one would delete it.
    p = alias;
    ASSERT_TRUE(p);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(p.UseCount(), 1);

    // p's object owns the child; p = p->child must copy the child before freeing the parent.
    p->child = cSharedPointer<Counted>(new Counted(&deletes));
    // Deleting the parent also destroys its child member, so the count of the surviving child
    // falls back to 1.
    p = p->child;
    EXPECT_EQ(deletes, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p.UseCount(), 1);

    Counted* raw = p.Get();
    // Resetting to the pointer already held must not delete it, or p would be left dangling.
    p.Reset(raw);
    EXPECT_EQ(p.Get(), raw);
    EXPECT_EQ(deletes, 1);
    p.Reset(nullptr);
    EXPECT_EQ(deletes, 2);
}

namespace
{
struct Target
{
    void OnA(int v) { sum += v; }
    void OnB(int v) { sum -= v; }
    int sum = 0;
};
int g_free = 0;
void FreeHandler(int v)
{
    g_free += v;
}
} // namespace

TEST(Delegate, EqualityAndInvoke)
{
    // The total is global, so a repeated run in one process would otherwise start from the
    // previous 7.
    g_free = 0;
    Target t, u;
    cSharedPointer<cDelegate<int>> a(MakeMemberDelegate(&t, &Target::OnA));
    cSharedPointer<cDelegate<int>> a2(MakeMemberDelegate(&t, &Target::OnA));
    cSharedPointer<cDelegate<int>> b(MakeMemberDelegate(&t, &Target::OnB));
    cSharedPointer<cDelegate<int>> other(MakeMemberDelegate(&u, &Target::OnA));
    cSharedPointer<cDelegate<int>> f(MakeFunctionDelegate(&FreeHandler));
    cSharedPointer<cDelegate<int>> none;

    EXPECT_TRUE(DelegatesEqual(a, a2));
    EXPECT_FALSE(DelegatesEqual(a, b));
    EXPECT_FALSE(DelegatesEqual(a, other));
    EXPECT_FALSE(DelegatesEqual(a, f));
    EXPECT_FALSE(DelegatesEqual(a, none));
    EXPECT_TRUE(DelegatesEqual(none, cSharedPointer<cDelegate<int>>()));
    EXPECT_EQ(f->GetTarget(), reinterpret_cast<const void*>(&FreeHandler));
    // Both a and b have t as their target, so equality must compare the method too.
    EXPECT_EQ(a->GetTarget(), &t);

    a->Invoke(5);
    b->Invoke(2);
    f->Invoke(7);
    // OnA adds 5 and OnB subtracts 2, leaving 3.
    EXPECT_EQ(t.sum, 3);
    EXPECT_EQ(g_free, 7);
}
