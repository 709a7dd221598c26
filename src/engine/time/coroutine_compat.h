#pragma once

// The coroutine library as `ks::co`: the standard <coroutine>, or <experimental/coroutine> where the
// standard library offers only that (the libc++ that Debian's emscripten ships).
#if __has_include(<coroutine>)
#include <coroutine>
namespace ks::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace ks::co
#else
#include <experimental/coroutine>
namespace ks::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace ks::co
#endif
