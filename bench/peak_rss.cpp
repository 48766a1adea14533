// peak_rss FILE PROGRAM [ARGS...]: runs the program as a child of this small process and writes
// the child's peak resident size in KiB to FILE. Linux counts the image a child replaces at exec
// in its peak, so a child started straight from a large benchmark process would read at least
// that process's size; started from here it reads its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: peak_rss FILE PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    ::_exit(127);
  }
  if (child < 0) return 127;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return 127;
  if (std::FILE* out = std::fopen(argv[1], "w")) {
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
