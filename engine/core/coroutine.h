#pragma once
// The coroutine handle and awaitables the routines are written with. Standard libraries
// that predate C++20's <coroutine> (the browser build's) have the same names in
// <experimental/coroutine>; the compiler finds either.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif
