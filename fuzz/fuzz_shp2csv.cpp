/*
 * Feeds libFuzzer inputs, split into shapefile and table, to CSV conversion.
 */
#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    prevod::fuzz::FindBody("shp2csv")(data, size);
    return 0;
}
