#include <cstdio>

int main(int, char**) {
    std::puts("tapdown: starting");
    return 0;
}
