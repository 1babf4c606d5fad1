// Feeds arbitrary bytes to the soft-body leg's ".tet" reader: no crash, and a
// mesh it accepts names only vertices it has.
#include "physics/SoftBodyNode.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_tet_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        return std::string(name);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The reader reports a broken file on standard output.
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    NxSoftBodyMeshDesc desc;
    if (SoftBodyNode::generateTetMeshDesc(desc, path.c_str())) {
        const NxU32* t = static_cast<const NxU32*>(desc.tetrahedra);
        for (NxU32 i = 0; i < desc.numTetrahedra * 4; ++i)
            if (t[i] >= desc.numVertices)
                std::abort();
        delete[] static_cast<const float*>(desc.vertices);
        delete[] t;
    }
    return 0;
}
