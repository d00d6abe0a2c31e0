/* The least a once-a-minute battery watcher can do, as a yardstick: it holds AC/online and each
 * battery's status and capacity open and, every tick, sleeps to the next tick with one
 * clock_nanosleep, reads each file with one pread and writes one line.
 * Usage: limit_reader FOLDER INTERVAL_MS [BATTERY...]   (batteries default to BAT0) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { MAX_FILES = 1024 };

static int open_in(const char* folder, const char* entry, const char* attribute) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s/%s", folder, entry, attribute);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        perror(path);
        exit(1);
    }
    return fd;
}

/* Appends the file's first line (without its line feed) and a blank to the output line. */
static size_t append(int fd, char* line, size_t at, size_t size) {
    ssize_t got = pread(fd, line + at, size - at - 1, 0);
    if (got <= 0) {
        return at;
    }
    at += (size_t)got;
    while (at > 0 && (line[at - 1] == '\n' || line[at - 1] == ' ')) {
        --at;
    }
    line[at++] = ' ';
    return at;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s FOLDER INTERVAL_MS [BATTERY...]\n", argv[0]);
        return 2;
    }
    const long interval_ms = strtol(argv[2], NULL, 10);
    int files[MAX_FILES];
    int count = 0;
    files[count++] = open_in(argv[1], "AC", "online");
    const char* only[] = {"BAT0"};
    char** batteries = argc > 3 ? argv + 3 : (char**)only;
    const int battery_count = argc > 3 ? argc - 3 : 1;
    for (int i = 0; i < battery_count && count + 2 <= MAX_FILES; ++i) {
        files[count++] = open_in(argv[1], batteries[i], "status");
        files[count++] = open_in(argv[1], batteries[i], "capacity");
    }
    static char line[65536];
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        size_t at = 0;
        for (int i = 0; i < count && at + 128 < sizeof line; ++i) {
            at = append(files[i], line, at, sizeof line);
        }
        line[at > 0 ? at - 1 : 0] = '\n';
        if (write(STDOUT_FILENO, line, at > 0 ? at : 1) < 0) {
            return 1;
        }
        next.tv_nsec += (interval_ms % 1000) * 1000000L;
        next.tv_sec += interval_ms / 1000 + next.tv_nsec / 1000000000L;
        next.tv_nsec %= 1000000000L;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) != 0) {
        }
    }
}
