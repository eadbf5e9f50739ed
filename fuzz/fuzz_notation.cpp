/*
 * Feeds libFuzzer inputs to the angle, metre and point readers.
 */
#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    prevod::fuzz::FindBody("notation")(data, size);
    return 0;
}
