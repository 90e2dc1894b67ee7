#pragma once
// Contacts between two bodies of a few colliders each (two creatures): the pairs of their colliders
// tested as Bullet's own compound pair algorithm tests them, in the same order and with the same
// child algorithms, so the contact points are the same; only without a hash table of child pairs,
// a stack allocated per test and the boxes of a child computed anew for every pair it is in.
#include <btBulletCollisionCommon.h>

namespace engine {

struct SmallCompoundPairs : btCollisionAlgorithmCreateFunc {
    // Compounds with more children than this, or without their box tree, go to Bullet's own.
    static constexpr int kMaxChildren = 8;
    // The size a collision algorithm pool element needs for ours.
    static int AlgorithmSize();

    explicit SmallCompoundPairs(btCollisionAlgorithmCreateFunc* bullets) : bullets_(bullets) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc* bullets_;
};

}  // namespace engine
