/* Preloaded into a peer program (LD_PRELOAD) to count its heap allocations: every malloc, calloc,
 * realloc, aligned allocation and the C++ operator new that rests on them adds one. The count lives
 * in this process's memory; at start the library writes its address to $COUNT_ALLOCATIONS_FILE so
 * that a measuring script (as root) can read it from /proc/PID/mem at any moment. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

volatile unsigned long long count_allocations_total = 0;

static void* (*real_malloc)(size_t);
static void* (*real_calloc)(size_t, size_t);
static void* (*real_realloc)(void*, size_t);
static void (*real_free)(void*);
static int (*real_posix_memalign)(void**, size_t, size_t);
static void* (*real_aligned_alloc)(size_t, size_t);

/* dlsym may itself calloc before real_calloc is known: served from here, never freed. */
static char early[4096];
static size_t early_used;

static void* early_alloc(size_t size) {
    size = (size + 15) & ~(size_t)15;
    if (early_used + size > sizeof early) {
        return NULL;
    }
    void* memory = early + early_used;
    early_used += size;
    return memory;
}

__attribute__((constructor)) static void start(void) {
    real_malloc = dlsym(RTLD_NEXT, "malloc");
    real_calloc = dlsym(RTLD_NEXT, "calloc");
    real_realloc = dlsym(RTLD_NEXT, "realloc");
    real_free = dlsym(RTLD_NEXT, "free");
    real_posix_memalign = dlsym(RTLD_NEXT, "posix_memalign");
    real_aligned_alloc = dlsym(RTLD_NEXT, "aligned_alloc");
    const char* file = getenv("COUNT_ALLOCATIONS_FILE");
    if (file != NULL) {
        FILE* out = fopen(file, "w");
        if (out != NULL) {
            fprintf(out, "%p\n", (void*)&count_allocations_total);
            fclose(out);
        }
    }
}

void* malloc(size_t size) {
    ++count_allocations_total;
    if (real_malloc == NULL) {
        return early_alloc(size);
    }
    return real_malloc(size);
}

void* calloc(size_t count, size_t size) {
    ++count_allocations_total;
    if (real_calloc == NULL) {
        return early_alloc(count * size); /* zeroed: static storage */
    }
    return real_calloc(count, size);
}

void* realloc(void* memory, size_t size) {
    ++count_allocations_total;
    return real_realloc(memory, size);
}

int posix_memalign(void** memory, size_t alignment, size_t size) {
    ++count_allocations_total;
    return real_posix_memalign(memory, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    ++count_allocations_total;
    return real_aligned_alloc(alignment, size);
}

void free(void* memory) {
    if (memory == NULL || ((char*)memory >= early && (char*)memory < early + sizeof early)) {
        return;
    }
    real_free(memory);
}
