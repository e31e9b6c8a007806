#pragma once
// The one place that includes coroutines: clang 14's own library (the browser toolchain)
// still keeps them under <experimental/coroutine>.
#if defined(__clang__) && __clang_major__ < 15 && __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#endif
