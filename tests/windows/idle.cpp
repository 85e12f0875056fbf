// Keeps Wine's services up for a whole test run: started first, stopped with the wineserver.
#include <windows.h>

int main() {
    Sleep(INFINITE);
    return 0;
}
