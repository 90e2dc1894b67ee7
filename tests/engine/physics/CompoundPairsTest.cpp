// Our algorithm for two small compounds against Bullet's own: the same scene stepped in two Bullet
// worlds, one with each, must stay the same to the bit (poses, manifolds in order, their points).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/CompoundPairs.h"

namespace {

struct RawWorld {
    explicit RawWorld(bool ours) : config(setup(ours)), pairs(config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE)) {
        if (ours) dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &pairs);
        world.setGravity({0, -9.81f, 0});
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -1, 0}));
        world.addCollisionObject(&ground);
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    static btDefaultCollisionConstructionInfo setup(bool ours) {
        btDefaultCollisionConstructionInfo info;
        if (ours) info.m_customCollisionAlgorithmMaxElementSize = engine::SmallCompoundPairs::AlgorithmSize();
        return info;
    }

    // A creature-like body (a long capsule, a head, a jaw and a tail), or with `extra` more balls
    // along its back.
    btCompoundShape& addBody(btVector3 at, btScalar yaw, btVector3 velocity, int extra = 0) {
        compounds.push_back(std::make_unique<btCompoundShape>(true));
        btCompoundShape& c = *compounds.back();
        auto child = [&](btCollisionShape* s, btVector3 p) {
            shapes.emplace_back(s);
            c.addChildShape(btTransform(btQuaternion::getIdentity(), p), s);
        };
        child(new btCapsuleShapeZ(1.4f, 4.2f), {0, 0, 0});
        child(new btSphereShape(0.9f), {0, 1.4f, 5.7f});
        child(new btSphereShape(0.8f), {0, 0.9f, 6.7f});
        child(new btCapsuleShapeZ(0.7f, 3.6f), {0, -0.3f, -5.5f});
        for (int i = 0; i < extra; ++i) child(new btSphereShape(0.5f), {0, 1.5f, -3.0f + 0.7f * static_cast<float>(i)});
        btVector3 inertia;
        c.calculateLocalInertia(10, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion(yaw, 0, 0), at)));
        bodies.push_back(std::make_unique<btRigidBody>(10, motions.back().get(), &c, inertia));
        bodies.back()->setLinearVelocity(velocity);
        world.addRigidBody(bodies.back().get());
        return c;
    }

    btDefaultCollisionConfiguration config;
    engine::SmallCompoundPairs pairs;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{{200, 1, 200}};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

bool Same(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Places bodies in a ring around the middle, every one sent toward it: they meet, pile up, push
// apart and roll off (child pairs begin and end), one with too many children for ours.
void Populate(RawWorld& w) {
    constexpr int kBodies = 12;
    for (int i = 0; i < kBodies; ++i) {
        const btScalar a = SIMD_2_PI * static_cast<float>(i) / kBodies;
        const btVector3 at(12 * btCos(a), 2.5f + 1.5f * static_cast<float>(i % 3), 12 * btSin(a));
        w.addBody(at, a * 1.7f, -at.normalized() * 6, i == 5 ? 9 : 0);
    }
    // Side by side and pushed together, out of the ring's way: several child pairs of one body pair
    // begin (and end) in the same step.
    for (int i = 0; i < 3; ++i) {
        const btScalar z = 40 + 20 * static_cast<float>(i);
        const btScalar tilt = 0.1f * static_cast<float>(i);
        w.addBody({-2.2f, 1.6f, z}, tilt, {3, 0, 0});
        w.addBody({2.2f, 1.6f + 0.2f * static_cast<float>(i), z + 0.5f * static_cast<float>(i)}, -tilt, {-3, 0, 0});
    }
    // Made inside one another: many child pairs at once in the first step, which part one by one.
    for (int i = 0; i < 2; ++i) {
        const btScalar x = 40 + 20 * static_cast<float>(i);
        w.addBody({x, 1.6f, 0}, 0, {});
        w.addBody({x + 0.3f, 2.2f, 0.4f + 0.6f * static_cast<float>(i)}, 0.15f, {});
    }
}

TEST(CompoundPairs, small_compounds_touch_exactly_as_with_bullets_own_algorithm) {
    RawWorld bullets(false), ours(true);
    Populate(bullets);
    Populate(ours);
    int compoundContacts = 0, ourPairs = 0, fallbackPairs = 0;
    constexpr int kSteps = 400;
    for (int step = 0; step < kSteps; ++step) {
        if (step == 150) {
            // A body loses its head, in both worlds: its child pairs start again.
            bullets.compounds[2]->removeChildShapeByIndex(1);
            ours.compounds[2]->removeChildShapeByIndex(1);
        }
        bullets.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
        ours.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
        for (std::size_t i = 0; i < bullets.bodies.size(); ++i) {
            const btTransform& a = bullets.bodies[i]->getWorldTransform();
            const btTransform& b = ours.bodies[i]->getWorldTransform();
            ASSERT_TRUE(Same(&a, &b, sizeof(btTransform))) << "body " << i << " at step " << step;
        }
        ASSERT_EQ(bullets.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds()) << "step " << step;
        for (int m = 0; m < bullets.dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* a = bullets.dispatcher.getManifoldByIndexInternal(m);
            const btPersistentManifold* b = ours.dispatcher.getManifoldByIndexInternal(m);
            ASSERT_EQ(a->getNumContacts(), b->getNumContacts()) << "manifold " << m << " at step " << step;
            const bool compounds = a->getBody0()->getCollisionShape()->isCompound() && a->getBody1()->getCollisionShape()->isCompound();
            if (compounds) compoundContacts += a->getNumContacts();
            for (int k = 0; k < a->getNumContacts(); ++k) {
                const btManifoldPoint& p = a->getContactPoint(k);
                const btManifoldPoint& q = b->getContactPoint(k);
                ASSERT_EQ(p.m_index0, q.m_index0);
                ASSERT_EQ(p.m_index1, q.m_index1);
                ASSERT_TRUE(Same(&p.m_normalWorldOnB, &q.m_normalWorldOnB, sizeof(btVector3)));
                ASSERT_TRUE(Same(&p.m_positionWorldOnA, &q.m_positionWorldOnA, sizeof(btVector3)));
                ASSERT_EQ(p.getDistance(), q.getDistance());
            }
        }
        const btBroadphasePairArray& pairs = ours.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            if (!pairs[i].m_algorithm) continue;
            auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (!o0->getCollisionShape()->isCompound() || !o1->getCollisionShape()->isCompound()) continue;
            (dynamic_cast<btCompoundCompoundCollisionAlgorithm*>(pairs[i].m_algorithm) ? fallbackPairs : ourPairs) += 1;
        }
    }
    // The scene did what it is for: compounds touched, through ours, and through Bullet's for the
    // body with many children.
    EXPECT_GT(compoundContacts, 100);
    EXPECT_GT(ourPairs, 0);
    EXPECT_GT(fallbackPairs, 0);
}

}  // namespace
