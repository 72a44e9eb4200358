#pragma once

// Whether the build is checked by a sanitizer, under GCC or Clang: 1 or 0. Pools and reserves
// stand aside in such builds, so that the sanitizer sees every block's own lifetime.
#if defined(__SANITIZE_ADDRESS__)
#define KV2_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV2_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KV2_ADDRESS_SANITIZER
#define KV2_ADDRESS_SANITIZER 0
#endif

#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#define KV2_MEMORY_SANITIZER 1
#endif
#endif
#ifndef KV2_MEMORY_SANITIZER
#define KV2_MEMORY_SANITIZER 0
#endif

// Marks a block a pool holds but has not handed out as unreadable, and readable again when it
// is handed out, so that the sanitizer reports a use of a slot after it was given back.
#if KV2_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define KV2_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KV2_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KV2_POISON(address, size) ((void)(address), (void)(size))
#define KV2_UNPOISON(address, size) ((void)(address), (void)(size))
#endif
