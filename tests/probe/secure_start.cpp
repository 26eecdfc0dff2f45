// A program that says whether the kernel has started it as one of other rights than those of whoever started it, as
// the system's loader reads it, for which the loader preloads nothing: "AT_SECURE 1", or "AT_SECURE 0".

#include <sys/auxv.h>

#include <cstdio>

int main() {
    std::printf("AT_SECURE %lu\n", getauxval(AT_SECURE));
}
