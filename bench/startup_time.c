/* Milliseconds from starting a program in a pseudo-terminal to the moment TEXT first appears in
 * what it writes there, or, with no TEXT, to the end of its whole process. Prints the median of
 * RUNS runs, then every run. The pseudo-terminal is made and the program's path looked up before
 * the clock starts; the timed path is the spawn (a vfork and an exec: a fork of even this small
 * harness costs a few tenths of a millisecond on some machines), the program in its own session
 * on the terminal, and reading the terminal until the text comes (or the process ends). So the
 * figure is the program's, not the harness's: time `true` under it to see what is left.
 * Usage: startup_time RUNS [--until TEXT] [--size COLUMNSxROWS] -- COMMAND [ARG...] */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MAX_RUNS = 1000, SEEN_SIZE = 1 << 20, GIVE_UP_MS = 10000, DRAIN_MS = 2000, END_MS = 2000 };

static char g_seen[SEEN_SIZE];

static double now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

/* The program as execv needs it: a name without a slash is looked up on PATH, once. */
static const char* resolve(const char* name) {
    static char path[4096];
    const char* dirs = getenv("PATH");
    if (strchr(name, '/') != NULL || dirs == NULL) {
        return name;
    }
    for (const char* dir = dirs; *dir != '\0';) {
        const size_t length = strcspn(dir, ":");
        snprintf(path, sizeof path, "%.*s/%s", (int)length, length > 0 ? dir : ".", name);
        if (access(path, X_OK) == 0) {
            return path;
        }
        dir += length + (dir[length] == ':');
    }
    return name;
}

/* The master side of a new pseudo-terminal of `size`; the path of its program's side in `slave`. */
static int open_terminal(const struct winsize* size, char* slave, size_t slave_size) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ioctl(master, TIOCSWINSZ, size) != 0 ||
        ptsname_r(master, slave, slave_size) != 0) {
        perror("startup_time: pseudo-terminal");
        exit(1);
    }
    return master;
}

/* Reads the terminal until `until` has appeared in it (NULL: until the program's side closes) or
 * `limit_ms` passes; returns whether it appeared. */
static int read_until(int master, const char* until, double limit_ms) {
    const size_t want = until != NULL ? strlen(until) : 0;
    size_t held = 0;
    for (;;) {
        const double left = limit_ms - now_ms();
        struct pollfd fd = {master, POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, (int)left + 1) <= 0) {
            return 0;
        }
        const ssize_t got = read(master, g_seen + held, sizeof g_seen - held);
        if (got <= 0) {
            return until == NULL; /* EIO: every descriptor of the program's side is closed */
        }
        const size_t from = held >= want ? held - want + 1 : 0;
        held += (size_t)got;
        if (until != NULL && memmem(g_seen + from, held - from, until, want) != NULL) {
            return 1;
        }
        if (held > sizeof g_seen / 2) { /* keep the tail, where a text split between reads begins */
            memmove(g_seen, g_seen + held - want, want);
            held = want;
        }
    }
}

/* Waits until `limit_ms` for the program to end, ends it if it has not, and reaps it. */
static void reap(pid_t pid, double limit_ms) {
    const int fd = pidfd_open(pid, 0);
    struct pollfd ended = {fd, POLLIN, 0};
    const double left = limit_ms - now_ms();
    if (fd < 0 || poll(&ended, 1, left > 0 ? (int)left + 1 : 0) != 1) {
        kill(pid, SIGKILL);
    }
    waitpid(pid, NULL, 0);
    if (fd >= 0) {
        close(fd);
    }
}

extern char** environ;

static double one_run(char** command, const char* until, const struct winsize* size) {
    char slave[256];
    const int master = open_terminal(size, slave, sizeof slave);
    /* In a session of its own, the terminal opened first becomes its controlling terminal. */
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);

    const double start = now_ms();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, command[0], &actions, &attributes, command, environ);
    if (failed != 0) {
        fprintf(stderr, "startup_time: cannot start %s: %s\n", command[0], strerror(failed));
        exit(1);
    }
    const int shown = read_until(master, until, start + GIVE_UP_MS);
    double end = now_ms();
    if (until != NULL || !shown) {
        kill(pid, SIGTERM);
        read_until(master, NULL, now_ms() + DRAIN_MS);
    }
    reap(pid, now_ms() + END_MS);
    if (until == NULL) {
        end = now_ms();
    }
    close(master);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (!shown) {
        fprintf(stderr, "startup_time: %s never showed \"%s\"\n", command[0], until != NULL ? until : "its end");
        exit(1);
    }
    return end - start;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    const char* usage = "usage: startup_time RUNS [--until TEXT] [--size COLUMNSxROWS] -- COMMAND [ARG...]\n";
    if (argc < 3) {
        fputs(usage, stderr);
        return 2;
    }
    const int runs = atoi(argv[1]);
    const char* until = NULL;
    struct winsize size = {.ws_row = 24, .ws_col = 80};
    int at = 2;
    for (; at < argc && strcmp(argv[at], "--") != 0; at += 2) {
        unsigned columns = 0, rows = 0;
        if (at + 1 < argc && strcmp(argv[at], "--until") == 0 && argv[at + 1][0] != '\0') {
            until = argv[at + 1];
        } else if (at + 1 < argc && strcmp(argv[at], "--size") == 0 &&
                   sscanf(argv[at + 1], "%ux%u", &columns, &rows) == 2 && columns > 0 && rows > 0 && columns <= 10000 &&
                   rows <= 10000) {
            size.ws_col = (unsigned short)columns;
            size.ws_row = (unsigned short)rows;
        } else {
            fputs(usage, stderr);
            return 2;
        }
    }
    if (runs < 1 || runs > MAX_RUNS || at + 1 >= argc) {
        fputs(usage, stderr);
        return 2;
    }
    char** command = argv + at + 1;
    command[0] = (char*)resolve(command[0]);
    signal(SIGPIPE, SIG_IGN);
    static double times[MAX_RUNS], sorted[MAX_RUNS];
    for (int i = 0; i < runs; ++i) {
        times[i] = one_run(command, until, &size);
    }
    memcpy(sorted, times, sizeof times[0] * (size_t)runs);
    qsort(sorted, (size_t)runs, sizeof sorted[0], by_value);
    const double median = runs % 2 == 1 ? sorted[runs / 2] : (sorted[runs / 2 - 1] + sorted[runs / 2]) / 2;
    printf("%.3f", median);
    for (int i = 0; i < runs; ++i) {
        printf(" %.3f", times[i]);
    }
    printf("\n");
    return 0;
}
