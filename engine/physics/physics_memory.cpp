#include "engine/physics/physics_memory.h"

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::physics_memory {

namespace {

// Sizes 16, 32, ... 16384 bytes; every block is 16-byte aligned, as Bullet wants.
constexpr int kSizes = 11;
constexpr size_t kSmallest = 16;
constexpr size_t kLargest = kSmallest << (kSizes - 1);
// A piece of memory holds blocks of one size: at least 16 KB, at least 4 blocks.
constexpr size_t kPieceBytes = 16 * 1024;
// Pieces are remembered here (no growing list: the pool must not ask the heap to
// remember what it asked the heap for). 4096 pieces are 64 MB and more of Bullet's
// small blocks than a level has; past that, blocks come from the heap.
constexpr size_t kMaxPieces = 4096;

struct FreeBlock {
  FreeBlock* next;
};

struct Piece {
  uintptr_t begin, end;
  int size_class;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, kSizes> free{};
  std::array<size_t, kSizes> free_count{};
  std::array<Piece, kMaxPieces> pieces{};
  size_t piece_count = 0;
  size_t in_use = 0;
  size_t set_aside = 0;
};

Pool& pool() {
  static Pool* p = new Pool;  // never goes: Bullet may free blocks while the program ends
  return *p;
}

int class_of(size_t bytes) {
  int c = 0;
  for (size_t s = kSmallest; s < bytes; s <<= 1) ++c;
  return c;
}
size_t block_bytes(int c) { return kSmallest << c; }

// A new piece cut into free blocks of class `c` (the pool's lock is held).
bool add_piece(Pool& p, int c) {
  if (p.piece_count == kMaxPieces) return false;
  const size_t block = block_bytes(c);
  const size_t bytes = std::max(kPieceBytes, 4 * block);
  auto* memory = static_cast<char*>(std::aligned_alloc(16, bytes));
  if (!memory) return false;
  p.pieces[p.piece_count++] = {reinterpret_cast<uintptr_t>(memory), reinterpret_cast<uintptr_t>(memory) + bytes, c};
  for (size_t at = 0; at + block <= bytes; at += block) {
    auto* b = reinterpret_cast<FreeBlock*>(memory + at);
    b->next = p.free[size_t(c)];
    p.free[size_t(c)] = b;
    ++p.free_count[size_t(c)];
  }
  p.set_aside += bytes;
  return true;
}

void* allocate(size_t bytes, int alignment) {
  if (bytes <= kLargest && alignment <= 16) {
    Pool& p = pool();
    const int c = class_of(std::max<size_t>(bytes, 1));
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.free[size_t(c)] || add_piece(p, c)) {
      FreeBlock* b = p.free[size_t(c)];
      p.free[size_t(c)] = b->next;
      --p.free_count[size_t(c)];
      ++p.in_use;
      return b;
    }
  }
  const size_t align = std::max<size_t>(16, size_t(alignment));
  return std::aligned_alloc(align, (bytes + align - 1) / align * align);
}

void release(void* memory) {
  if (!memory) return;
  Pool& p = pool();
  const auto at = reinterpret_cast<uintptr_t>(memory);
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    for (size_t i = 0; i < p.piece_count; ++i) {
      const Piece& piece = p.pieces[i];
      if (at < piece.begin || at >= piece.end) continue;
      auto* b = static_cast<FreeBlock*>(memory);
      b->next = p.free[size_t(piece.size_class)];
      p.free[size_t(piece.size_class)] = b;
      ++p.free_count[size_t(piece.size_class)];
      --p.in_use;
      return;
    }
  }
  std::free(memory);
}

// Before main: Bullet must never free a block it had from elsewhere.
const bool installed = [] {
  btAlignedAllocSetCustomAligned(allocate, release);
  return true;
}();

constexpr int kSolverBodies = 64;
constexpr int kSolverContacts = 256;

class ReservedSolver : public btSequentialImpulseConstraintSolver {
 public:
  ReservedSolver() {
    m_tmpSolverBodyPool.reserve(kSolverBodies);
    m_tmpSolverContactConstraintPool.reserve(kSolverContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * kSolverContacts);
    m_orderTmpConstraintPool.reserve(kSolverContacts);
    m_orderFrictionConstraintPool.reserve(2 * kSolverContacts);
  }
};

}  // namespace

std::unique_ptr<btSequentialImpulseConstraintSolver> make_solver() { return std::make_unique<ReservedSolver>(); }

void reserve() {
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  for (int c = 0; c < kSizes; ++c)
    if (p.free_count[size_t(c)] == 0 && !add_piece(p, c)) return;
}

size_t blocks_in_use() {
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.in_use;
}

size_t bytes_set_aside() {
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.set_aside;
}

}  // namespace engine::physics_memory
