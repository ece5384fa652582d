// Placeholder for the stand-in host browser until it is built.
#include <cstdio>

int main()
{
    std::fputs("tazel: the browser road is not built yet\n", stderr);
    return 2;
}
