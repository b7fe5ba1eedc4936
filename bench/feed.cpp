// beta-feed FILE PROGRAM ARGS...: runs PROGRAM with FILE as its standard input, so that
// hyperfine -N times a fresh process reading a term too long for the command line
// without a shell in between.
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: beta-feed FILE PROGRAM ARGS...\n");
        return 64;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) {
        std::perror(argv[1]);
        return 66;
    }
    close(fd);
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
