/*
 * Feeds libFuzzer inputs to list conversion, comparing one thread with two.
 */
#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    prevod::fuzz::FindBody("list")(data, size);
    return 0;
}
