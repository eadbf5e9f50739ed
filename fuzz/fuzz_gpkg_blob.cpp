/*
 * Feeds libFuzzer inputs to the GeoPackage point blob round trip.
 */
#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    prevod::fuzz::FindBody("gpkg_blob")(data, size);
    return 0;
}
