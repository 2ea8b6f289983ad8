#pragma once
// Bullet's memory: blocks of up to 16 KB come from lists of free blocks by size, set aside
// when the first physics world starts, and go back there when Bullet lets go of them. A
// race keeps making and dropping small things (each new pair of shapes that come close
// gets a collision algorithm with its arrays; contact and solver arrays grow the first
// time a crash has more contacts), so after the first moments it reuses what was given
// back and asks the heap for nothing. Larger blocks (a level's triangle tree) go to the
// heap as before. The lists keep what they were given for the rest of the program.
//
// Bullet is pointed here before main runs, so every block it ever frees came from here.
#include <cstddef>
#include <memory>

class btSequentialImpulseConstraintSolver;

namespace engine::physics_memory {

// Bullet's solver with its working arrays made, at the start, for more contacts than a
// race has at once (they would otherwise grow, past the pool's sizes, the first time a
// crash has more contacts than any before).
std::unique_ptr<btSequentialImpulseConstraintSolver> make_solver();

// Sets aside one piece of memory for every size that has none free (the physics world
// asks when it starts).
void reserve();
// Blocks handed out now, and bytes set aside in all (tests, tools).
size_t blocks_in_use();
size_t bytes_set_aside();

}  // namespace engine::physics_memory
