/*
 * The PNG writer: a signature, an IHDR, one IDAT holding a zlib stream of
 * stored deflate blocks with its Adler-32, and an IEND, each chunk with its
 * CRC-32.
 */
#include "show/png.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace show {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Works a bit at a time, without a table. The inversion on entry and exit lets a caller pass an
// earlier result as crc and carry on over further bytes; the default 0 starts the register at all
// ones.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers the type as well, hence the joined body.
// Exactly four characters of type are read.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian(png, Crc32(body.data(), body.size()));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const Bytes& dib) {
    if (width <= 0 || height <= 0) return false;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Rounds a row up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) & ~3 is 16.
    const std::size_t stride = (w * 3 + 3) & ~static_cast<std::size_t>(3);
    if (dib.size() < stride * h) return false;

    // Filter type 0 and red, green, blue for each row, top row first.
    Bytes raw;
    raw.reserve((w * 3 + 1) * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = dib.data() + (h - 1 - y) * stride;
        raw.push_back(0);
        for (std::size_t x = 0; x < w; ++x) {
            raw.push_back(row[x * 3 + 2]);
            raw.push_back(row[x * 3 + 1]);
            raw.push_back(row[x * 3]);
        }
    }
    // A zlib stream of stored blocks, then the Adler-32 of the raw data.
    Bytes zlib = {0x78, 0x01};
    // A stored block's length field has 16 bits, so 70000 bytes go out as blocks of 65535 and
    // 4465, the second flagged as last.
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length & 0xFF));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        // The length is repeated as its one's complement, low byte first, which a decoder checks.
        zlib.push_back(static_cast<std::uint8_t>(~length & 0xFF));
        zlib.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        if (last) break;
    }
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        // Reducing both sums at each byte keeps them below 65521, so each fits its 16-bit half of
        // the checksum.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBigEndian(zlib, (b << 16) | a);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a short write, and a failure to
    // flush also returns false.
    return std::fclose(file) == 0 && written;
}

}  // namespace show
