#include "engine/physics/CompoundPairs.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace engine {
namespace {

const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* w) {
    return *static_cast<const btCompoundShape*>(w->getCollisionShape());
}

bool Small(const btCollisionObjectWrapper* w) {
    const btCollisionShape* s = w->getCollisionShape();
    if (!s->isCompound()) return false;
    const auto& c = *static_cast<const btCompoundShape*>(s);
    return c.getDynamicAabbTree() && c.getNumChildShapes() <= SmallCompoundPairs::kMaxChildren;
}

// One child's pose in the world and its box, worked out once per test when first needed.
struct ChildBox {
    btTransform world;
    btVector3 min, max;
    bool known = false;
};

// The children's boxes of one side: on the stack for small compounds, else on the heap.
class ChildBoxes {
public:
    explicit ChildBoxes(int n) : boxes_(fixed_.data()) {
        if (n > SmallCompoundPairs::kMaxChildren) {
            grown_.resize(static_cast<std::size_t>(n));
            boxes_ = grown_.data();
        }
    }
    // Bullet's own sequence: the child's world pose from the object's, then the shape's box there.
    ChildBox& of(const btCompoundShape& s, const btTransform& object, int i) {
        ChildBox& b = boxes_[i];
        if (!b.known) {
            b.world = object * s.getChildTransform(i);
            s.getChildShape(i)->getAabb(b.world, b.min, b.max);
            b.known = true;
        }
        return b;
    }

private:
    std::array<ChildBox, SmallCompoundPairs::kMaxChildren> fixed_;
    std::vector<ChildBox> grown_;
    ChildBox* boxes_;
};

// The box of a tree node of compound 1, put into the frame of compound 0 and widened by the
// threshold, tested against a node of compound 0 (as Bullet's compound pair walk tests them).
bool NodesMeet(const btDbvtVolume& a, const btDbvtVolume& b, const btTransform& xform, btScalar threshold) {
    btVector3 newMin, newMax;
    btTransformAabb(b.Mins(), b.Maxs(), 0.f, xform, newMin, newMax);
    newMin -= btVector3(threshold, threshold, threshold);
    newMax += btVector3(threshold, threshold, threshold);
    const btDbvtVolume moved = btDbvtVolume::FromMM(newMin, newMax);
    return Intersect(a, moved);
}

class SmallCompoundPairAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    SmallCompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                               const btCollisionObjectWrapper* w1)
        : btActivatingCollisionAlgorithm(ci, w0, w1), sharedManifold_(ci.m_manifold) {
        track(CompoundOf(w0), CompoundOf(w1));
    }
    ~SmallCompoundPairAlgorithm() override { clear(); }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                          btManifoldResult* out) override;
    // Only discrete steps reach a compound pair.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        for (const ChildPair& p : pairs_) p.algorithm->getAllContactManifolds(manifolds);
    }

private:
    // A pair of children with its algorithm, in the order the pairs were made; a pair that ends
    // gives its place to the last one (the order Bullet's own pair list keeps, and so the order the
    // manifolds are refreshed, listed and let go in).
    struct ChildPair {
        int a, b;
        btCollisionAlgorithm* algorithm;
    };

    // The state of one test.
    struct Test {
        const btCollisionObjectWrapper* w0;
        const btCollisionObjectWrapper* w1;
        const btCompoundShape& s0;
        const btCompoundShape& s1;
        btTransform t0, t1;
        ChildBoxes& boxes0;
        ChildBoxes& boxes1;
        const btDispatcherInfo& info;
        btManifoldResult* out;
        btScalar threshold;
    };

    void track(const btCompoundShape& s0, const btCompoundShape& s1) {
        shape0_ = &s0;
        shape1_ = &s1;
        revision0_ = s0.getUpdateRevision();
        revision1_ = s1.getUpdateRevision();
        count0_ = s0.getNumChildShapes();
        count1_ = s1.getNumChildShapes();
    }
    void free(btCollisionAlgorithm* algorithm) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
    void clear() {
        for (const ChildPair& p : pairs_) free(p.algorithm);
        pairs_.clear();
    }
    ChildPair* find(int a, int b) {
        for (ChildPair& p : pairs_)
            if (p.a == a && p.b == b) return &p;
        return nullptr;
    }
    void remove(int a, int b) {
        for (std::size_t k = 0; k < pairs_.size(); ++k)
            if (pairs_[k].a == a && pairs_[k].b == b) {
                pairs_[k] = pairs_.back();
                pairs_.pop_back();
                return;
            }
    }
    void refreshManifolds(btManifoldResult* out);
    void walk(Test& t, const btDbvtNode* root0, const btDbvtNode* root1);
    void testChildren(Test& t, int i, int j);
    void dropParted(Test& t);

    btPersistentManifold* sharedManifold_;
    const btCompoundShape* shape0_ = nullptr;
    const btCompoundShape* shape1_ = nullptr;
    int revision0_ = 0, revision1_ = 0, count0_ = 0, count1_ = 0;
    std::vector<ChildPair> pairs_;
    btManifoldArray manifolds_;
};

void SmallCompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                                  const btDispatcherInfo& info, btManifoldResult* out) {
    const btCompoundShape& s0 = CompoundOf(w0);
    const btCompoundShape& s1 = CompoundOf(w1);
    // A compound that changed its children makes every child pair start again.
    if (&s0 != shape0_ || &s1 != shape1_ || s0.getUpdateRevision() != revision0_ || s1.getUpdateRevision() != revision1_ ||
        s0.getNumChildShapes() != count0_ || s1.getNumChildShapes() != count1_) {
        clear();
        track(s0, s1);
    }
    refreshManifolds(out);

    ChildBoxes boxes0(count0_), boxes1(count1_);
    Test t{w0, w1, s0, s1, w0->getWorldTransform(), w1->getWorldTransform(), boxes0, boxes1, info, out,
           out->m_closestPointDistanceThreshold};
    const btDbvt* tree0 = s0.getDynamicAabbTree();
    const btDbvt* tree1 = s1.getDynamicAabbTree();
    if (tree0 && tree1) {
        walk(t, tree0->m_root, tree1->m_root);
    } else {
        // Not made by this world (its compounds keep their tree): every child pair by its boxes.
        for (int i = 0; i < count0_; ++i)
            for (int j = 0; j < count1_; ++j) testChildren(t, i, j);
    }
    dropParted(t);
}

void SmallCompoundPairAlgorithm::refreshManifolds(btManifoldResult* out) {
    // A child pair the walk does not reach still has its points follow the bodies.
    for (const ChildPair& p : pairs_) {
        manifolds_.resize(0);
        p.algorithm->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (!manifolds_[m]->getNumContacts()) continue;
            out->setPersistentManifold(manifolds_[m]);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
    }
    manifolds_.resize(0);
}

void SmallCompoundPairAlgorithm::walk(Test& t, const btDbvtNode* root0, const btDbvtNode* root1) {
    if (!root0 || !root1) return;
    // Both trees walked together, depth first from the last pair pushed, as Bullet walks them.
    constexpr int kStack = 64;
    std::array<btDbvt::sStkNN, kStack> fixed;
    std::vector<btDbvt::sStkNN> grown;
    btDbvt::sStkNN* stack = fixed.data();
    int capacity = kStack;
    const btTransform xform = t.t0.inverse() * t.t1;
    int depth = 1;
    stack[0] = btDbvt::sStkNN(root0, root1);
    do {
        const btDbvt::sStkNN p = stack[--depth];
        if (!NodesMeet(p.a->volume, p.b->volume, xform, t.threshold)) continue;
        if (depth > capacity - 4) {
            if (grown.empty()) grown.assign(stack, stack + capacity);
            grown.resize(static_cast<std::size_t>(capacity) * 2);
            capacity *= 2;
            stack = grown.data();
        }
        if (p.a->isinternal()) {
            if (p.b->isinternal()) {
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b->childs[1]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b->childs[1]);
            } else {
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b);
            }
        } else if (p.b->isinternal()) {
            stack[depth++] = btDbvt::sStkNN(p.a, p.b->childs[0]);
            stack[depth++] = btDbvt::sStkNN(p.a, p.b->childs[1]);
        } else {
            testChildren(t, p.a->dataAsInt, p.b->dataAsInt);
        }
    } while (depth);
}

void SmallCompoundPairAlgorithm::testChildren(Test& t, int i, int j) {
    const btCollisionShape* shape0 = t.s0.getChildShape(i);
    const btCollisionShape* shape1 = t.s1.getChildShape(j);
    const ChildBox& b0 = t.boxes0.of(t.s0, t.t0, i);
    const ChildBox& b1 = t.boxes1.of(t.s1, t.t1, j);
    const btVector3 widen(t.threshold, t.threshold, t.threshold);
    if (gCompoundCompoundChildShapePairCallback && !gCompoundCompoundChildShapePairCallback(shape0, shape1)) return;
    if (!TestAabbAgainstAabb2(b0.min - widen, b0.max + widen, b1.min, b1.max)) return;

    btCollisionObjectWrapper child0(t.w0, shape0, t.w0->getCollisionObject(), b0.world, -1, i);
    btCollisionObjectWrapper child1(t.w1, shape1, t.w1->getCollisionObject(), b1.world, -1, j);
    btCollisionAlgorithm* algorithm = nullptr;
    // A closest-points query keeps no child pair.
    const bool once = t.threshold > 0;
    if (once) {
        algorithm = m_dispatcher->findAlgorithm(&child0, &child1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else if (ChildPair* known = find(i, j)) {
        algorithm = known->algorithm;
    } else {
        algorithm = m_dispatcher->findAlgorithm(&child0, &child1, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
        pairs_.push_back({i, j, algorithm});
    }
    const btCollisionObjectWrapper* keep0 = t.out->getBody0Wrap();
    const btCollisionObjectWrapper* keep1 = t.out->getBody1Wrap();
    t.out->setBody0Wrap(&child0);
    t.out->setBody1Wrap(&child1);
    t.out->setShapeIdentifiersA(-1, i);
    t.out->setShapeIdentifiersB(-1, j);
    algorithm->processCollision(&child0, &child1, t.info, t.out);
    t.out->setBody0Wrap(keep0);
    t.out->setBody1Wrap(keep1);
    if (once) free(algorithm);
}

void SmallCompoundPairAlgorithm::dropParted(Test& t) {
    // Child pairs whose boxes no longer meet let their algorithm (and its manifold) go, in list
    // order, and then leave the list.
    const btVector3 widen(t.threshold, t.threshold, t.threshold);
    std::array<std::pair<int, int>, 2 * SmallCompoundPairs::kMaxChildren> fixed;
    std::vector<std::pair<int, int>> grown;
    std::size_t parted = 0;
    for (const ChildPair& p : pairs_) {
        const ChildBox& b0 = t.boxes0.of(t.s0, t.t0, p.a);
        const ChildBox& b1 = t.boxes1.of(t.s1, t.t1, p.b);
        if (TestAabbAgainstAabb2(b0.min - widen, b0.max + widen, b1.min - widen, b1.max + widen)) continue;
        free(p.algorithm);
        if (parted < fixed.size()) fixed[parted] = {p.a, p.b};
        else grown.emplace_back(p.a, p.b);
        ++parted;
    }
    for (std::size_t k = 0; k < parted; ++k) {
        const auto& ab = k < fixed.size() ? fixed[k] : grown[k - fixed.size()];
        remove(ab.first, ab.second);
    }
}

}  // namespace

int SmallCompoundPairs::AlgorithmSize() { return static_cast<int>(sizeof(SmallCompoundPairAlgorithm)); }

btCollisionAlgorithm* SmallCompoundPairs::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                   const btCollisionObjectWrapper* body0,
                                                                   const btCollisionObjectWrapper* body1) {
    if (!Small(body0) || !Small(body1)) return bullets_->CreateCollisionAlgorithm(ci, body0, body1);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(static_cast<int>(sizeof(SmallCompoundPairAlgorithm)));
    return new (mem) SmallCompoundPairAlgorithm(ci, body0, body1);
}

}  // namespace engine
