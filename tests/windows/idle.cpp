// Keeps Wine's services up for a whole test run, started by scripts/wine-test.sh before the tests
// and stopped with the wineserver after them. It opens the desktop first, so that Wine's desktop
// process belongs to it (with its output sent away) and not to a test program whose output ctest
// reads: that process would hold ctest's pipe open after the test has ended.
//
//   corvane-wine-idle READY_FILE   writes READY_FILE once the desktop is up, then waits forever

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    GetDesktopWindow();
    if (argc > 1) {
        if (std::FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);
    }
    Sleep(INFINITE);
    return 0;
}
