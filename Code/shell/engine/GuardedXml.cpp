#include "shell/engine/GuardedXml.h"
#include <algorithm>
#include <vector>

using namespace irr;

namespace {
// The engine's reader takes "<!" for a comment, or with '[' for a CDATA section,
// and measures it from fixed offsets. One that closes within a few characters
// ("<!>", "<![CDAT]]>") comes out with a negative length, which the reader turns
// into a 16 GiB string and a copy far past its text. No well-formed comment or
// CDATA section is that short. `at(i)` is the i-th character of the text.
template <class At> bool hasTooShortDeclaration(size_t length, At at)
{
    for (size_t b = 1; b < length; ++b) { // b: the '!'
        if (at(b) != '!' || at(b - 1) != '<')
            continue;
        if (at(b + 1) == '[') {
            // The reader steps eight characters (stopping at a zero), then looks
            // for the first "]]>" ending there or later.
            bool zero = false;
            for (size_t k = 1; k <= 8; ++k)
                zero = zero || at(b + k) == 0;
            if (zero)
                continue;
            for (size_t p = b + 8; p <= b + 9 && at(p) != 0; ++p)
                if (at(p) == '>' && at(p - 1) == ']' && at(p - 2) == ']')
                    return true;
        } else {
            // Nested '<' and '>' are counted; the comment ends at the '>' that
            // brings the count to zero, which must lie five or more past the '!'.
            int count = 1;
            for (size_t p = b + 1; count > 0 && p < b + 5 && p < length; ++p)
                count += at(p) == '<' ? 1 : at(p) == '>' ? -1 : 0;
            if (count == 0)
                return true;
        }
    }
    return false;
}

// The engine's XML reader runs past the end of its text on some broken files (an
// unclosed tag, comment or declaration: it looks for the closing '>' without
// checking for the end). Hand it a copy that ends in enough '>' to stop every such
// search, framed by line breaks, in the file's own character width. A file the
// reader cannot read safely even so gives no copy.
io::IReadFile* guardedCopy(io::IFileSystem* fs, io::IReadFile* file)
{
    const long size = file->getSize() - file->getPos();
    if (size < 0 || size > 0x3fffffffL)
        return 0;
    std::vector<u8> data(size_t(size), 0);
    if (size > 0 && file->read(data.data(), s32(size)) != s32(size))
        return 0;

    // The reader's own choice of encoding: by byte-order mark, looked for in the
    // text followed by the four zero bytes it appends, else 8-bit.
    auto b = [&](size_t i) -> u8 { return i < data.size() ? data[i] : 0; };
    u32 unit = 1;
    bool bigEndian = false;
    if (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF)
        unit = 4, bigEndian = true;
    else if (b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0)
        unit = 4;
    else if (b(0) == 0xFE && b(1) == 0xFF) {
        // Turned around below, a text whose first character is a zero would
        // begin FF FE 00 00: the reader would take it for 32-bit characters and
        // run past the closing marks, which are written 16-bit. Not ours.
        if (b(2) == 0 && b(3) == 0)
            return 0;
        unit = 2, bigEndian = true;
    }
    else if (b(0) == 0xFF && b(1) == 0xFE)
        unit = 2;

    size_t opens = 0;
    for (u8 c : data)
        opens += (c == '<');
    data.resize((data.size() + unit - 1) / unit * unit, 0);
    // The reader turns a big-endian text around only up to its first zero
    // character and reads the rest as it lies, where our closing '>' would be
    // other characters. Turned around here, the text reaches it as a
    // little-endian one it takes whole.
    if (bigEndian) {
        for (size_t i = 0; i < data.size(); i += unit)
            std::reverse(data.begin() + long(i), data.begin() + long(i + unit));
    }
    auto put = [&](u8 c) {
        for (u32 i = 0; i < unit; ++i)
            data.push_back(i == 0 ? c : 0);
    };
    put('\n');
    for (size_t i = 0; i <= opens; ++i)
        put('>');
    put('\n');

    auto at = [&](size_t i) -> u32 {
        u32 c = 0;
        for (u32 k = 0; k < unit && (i + 1) * unit <= data.size(); ++k)
            c |= u32(data[i * unit + k]) << (8 * k);
        return c;
    };
    if (hasTooShortDeclaration(data.size() / unit, at))
        return 0;

    u8* copy = new u8[data.size()];
    std::copy(data.begin(), data.end(), copy);
    return fs->createMemoryReadFile(copy, s32(data.size()), file->getFileName(), true);
}
}

io::IXMLReader* createGuardedXMLReader(io::IFileSystem* fs, io::IReadFile* file)
{
    if (!fs || !file)
        return 0;
    io::IReadFile* copy = guardedCopy(fs, file);
    if (!copy)
        return 0;
    io::IXMLReader* reader = fs->createXMLReader(copy); // reads the whole text at once
    copy->drop();
    return reader;
}
