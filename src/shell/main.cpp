// Entry point (placeholder until the shell lands).
#include <cstdio>

int main() {
    std::puts("driftmark " DRIFTMARK_VERSION);
    return 0;
}
