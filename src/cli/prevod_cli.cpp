/*
 * Prints the usage line on standard output and returns 0, ignoring arguments.
 */
#include <cstdio>

int main()
{
    std::puts("usage: prevod-cli wgs2jtsk|jtsk2wgs [FILE]");
    return 0;
}
