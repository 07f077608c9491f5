/* Preloaded into the game by the fault tests: a read of the save file fails half way with EIO,
   as a failing disk would make it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int is_save(int fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = '\0';
    const char* name = strrchr(target, '/');
    return name && strcmp(name, "/rivetfall.vk") == 0;
}

ssize_t read(int fd, void* buf, size_t count) {
    static ssize_t (*real_read)(int, void*, size_t);
    static int reads_of_save;
    if (!real_read) real_read = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    if (is_save(fd) && reads_of_save++ > 0) {
        errno = EIO;
        return -1;
    }
    return real_read(fd, buf, is_save(fd) && count > 8 ? 8 : count);
}
