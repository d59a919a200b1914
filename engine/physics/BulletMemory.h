#pragma once
// Bullet's memory, recycled. Bullet allocates as pairs of bodies come and go (a compound pair
// makes its child algorithms, manifolds grow their arrays), so a fight whose bullets keep
// meeting things would call the heap every few frames. Routed here, a freed block goes to a
// free list of its size class and the next block of that size reuses it: once the fight has
// reached its largest moment, Bullet allocates nothing more from the heap. Blocks over 1 MB go
// to the heap directly. Memory is kept until the process ends. Private to engine/physics;
// Bullet runs on one thread. Installed by the first PhysicsWorld, before it makes any Bullet
// object; blocks Bullet took from the heap before that are still freed to the heap.
namespace engine::physics_detail {

void UseRecycledBulletMemory();

}  // namespace engine::physics_detail
