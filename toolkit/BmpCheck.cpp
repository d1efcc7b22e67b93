// SPDX-License-Identifier: MIT
#include "BmpCheck.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "Failure.h"
#include "Platform.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tk {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t u16(Bytes d, std::size_t at) { return d[at] | d[at + 1] << 8; }
std::uint32_t u32(Bytes d, std::size_t at) { return u16(d, at) | u16(d, at + 2) << 16; }
std::int32_t i32(Bytes d, std::size_t at) { return static_cast<std::int32_t>(u32(d, at)); }

const std::string truncated = "il file è troncato";
const std::string notBmp = "il file non è un'immagine BMP";

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0; // always positive; see topDown
    bool topDown = false;
    unsigned bitCount = 0;
    std::uint32_t compression = 0;
    std::int64_t colours = 0; // palette entries the pixels may use
    std::uint64_t pixels = 0; // offset of the pixel data
};

enum : std::uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bitfields = 3 };

bool contiguous(std::uint32_t mask)
{
    while (mask && !(mask & 1))
        mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

std::optional<std::string> masksProblem(Bytes d, unsigned bitCount)
{
    const std::uint64_t limit = bitCount == 32 ? 0xFFFFFFFFull : (1ull << bitCount) - 1;
    std::uint32_t seen = 0;
    for (std::size_t at = 54; at < 66; at += 4) {
        const std::uint32_t mask = u32(d, at);
        if (mask == 0 || mask > limit || !contiguous(mask) || (mask & seen))
            return "le maschere dei colori non sono valide";
        seen |= mask;
    }
    return std::nullopt;
}

// Uncompressed indexed pixels must all name a colour of the palette.
std::optional<std::string> indicesProblem(Bytes d, const Header& h, std::uint64_t rowBytes)
{
    for (std::int64_t y = 0; y < h.height; ++y) {
        const std::uint8_t* row = d.data() + h.pixels + y * rowBytes;
        for (std::int64_t x = 0; x < h.width; ++x) {
            const std::uint64_t bit = x * h.bitCount;
            const unsigned shift = 8 - h.bitCount - bit % 8;
            const unsigned index = (row[bit / 8] >> shift) & ((1u << h.bitCount) - 1);
            if (index >= h.colours)
                return "un pixel usa un colore che non è nella tavolozza";
        }
    }
    return std::nullopt;
}

// Walks the run-length codes without drawing them: every run must stay inside
// the picture, name a colour of the palette, and the codes must end.
std::optional<std::string> rleProblem(Bytes d, const Header& h)
{
    const std::string bad = "i dati compressi non sono validi";
    const bool four = h.compression == rle4;
    auto indexOk = [&](unsigned byte, std::int64_t count) {
        if (!four)
            return byte < h.colours;
        return (byte >> 4) < h.colours && (count < 2 || (byte & 15u) < h.colours);
    };
    std::int64_t x = 0, y = 0;
    std::size_t at = h.pixels;
    while (at + 2 <= d.size()) {
        const unsigned first = d[at], second = d[at + 1];
        at += 2;
        if (first > 0) {
            if (y >= h.height || x + first > h.width || !indexOk(second, first))
                return bad;
            x += first;
        } else if (second == 0) {
            x = 0;
            if (++y > h.height)
                return bad;
        } else if (second == 1) {
            return std::nullopt;
        } else if (second == 2) {
            if (at + 2 > d.size())
                return truncated;
            x += d[at];
            y += d[at + 1];
            at += 2;
            if (x > h.width || y > h.height)
                return bad;
        } else {
            const std::size_t count = second;
            std::size_t bytes = four ? (count + 1) / 2 : count;
            bytes += bytes % 2;
            if (at + bytes > d.size())
                return truncated;
            if (y >= h.height || x + static_cast<std::int64_t>(count) > h.width)
                return bad;
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned byte = d[at + (four ? i / 2 : i)];
                const unsigned index = four ? (i % 2 ? byte & 15u : byte >> 4) : byte;
                if (index >= h.colours)
                    return bad;
            }
            x += count;
            at += bytes;
        }
    }
    return truncated;
}

// `d` is the file's first bytes, `fileSize` its length: all of it, unless
// the pixels are plain ones of 16 bits or more, whose check needs only the
// headers.
std::optional<std::string> problem(Bytes d, std::uint64_t fileSize)
{
    if (d.size() < 2 || d[0] != 'B' || d[1] != 'M')
        return notBmp;
    if (d.size() < 14 + 12)
        return truncated;
    const std::uint64_t declaredSize = u32(d, 2);
    const std::uint32_t headerSize = u32(d, 14);
    if (declaredSize > fileSize)
        return truncated;
    switch (headerSize) {
    case 12: case 40: case 108: case 124: break;
    default: return "l'intestazione BMP è di un tipo sconosciuto";
    }
    if (14 + headerSize > d.size())
        return truncated;

    Header h;
    unsigned planes = 0;
    std::uint32_t sizeImage = 0, coloursUsed = 0;
    if (headerSize == 12) {
        h.width = u16(d, 18);
        h.height = static_cast<std::int16_t>(u16(d, 20));
        planes = u16(d, 22);
        h.bitCount = u16(d, 24);
    } else {
        h.width = i32(d, 18);
        h.height = i32(d, 22);
        planes = u16(d, 26);
        h.bitCount = u16(d, 28);
        h.compression = u32(d, 30);
        sizeImage = u32(d, 34);
        coloursUsed = u32(d, 46);
    }
    h.pixels = u32(d, 10);
    h.topDown = h.height < 0;
    h.height = h.height < 0 ? -h.height : h.height;

    if (planes != 1)
        return "l'intestazione BMP non è valida (numero di piani)";
    if (h.width <= 0 || h.height <= 0)
        return "le dimensioni dell'immagine non sono valide";
    if (h.width > maxPictureSide || h.height > maxPictureSide || h.width * h.height * 4 > maxPictureBytes)
        return "l'immagine è troppo grande";
    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return "la profondità di colore non è supportata";
    }
    const bool compressionFits = h.compression == rgb
        || (h.compression == rle8 && h.bitCount == 8 && !h.topDown)
        || (h.compression == rle4 && h.bitCount == 4 && !h.topDown)
        || (h.compression == bitfields && (h.bitCount == 16 || h.bitCount == 32));
    if (!compressionFits)
        return "la compressione dell'immagine non è supportata";

    std::uint64_t tableStart = 14 + headerSize;
    if (h.compression == bitfields) {
        if (d.size() < 66)
            return truncated;
        if (auto problem = masksProblem(d, h.bitCount))
            return problem;
        tableStart = std::max<std::uint64_t>(tableStart, 66);
    }
    if (h.bitCount <= 8) {
        const std::int64_t most = std::int64_t{1} << h.bitCount;
        h.colours = coloursUsed ? coloursUsed : most;
        if (h.colours > most)
            return "la tavolozza dei colori non è valida";
        tableStart += h.colours * (headerSize == 12 ? 3 : 4);
    } else if (coloursUsed > 256) {
        return "la tavolozza dei colori non è valida";
    }
    if (h.pixels < tableStart || h.pixels > fileSize)
        return h.pixels > fileSize ? truncated : "la posizione dei pixel nel file non è valida";
    if (sizeImage != 0 && h.pixels + sizeImage > fileSize)
        return truncated;
    if (d.size() < fileSize && (h.compression != rgb || h.bitCount < 16 || h.pixels > d.size()))
        throw std::logic_error("a picture whose pixels need checking, checked from its headers alone");

    if (h.compression == rle8 || h.compression == rle4) {
        // Compressed pixels must say how many bytes they take: Windows'
        // decoder refuses them otherwise.
        if (sizeImage == 0)
            return "i dati compressi non dichiarano la loro lunghezza";
        return rleProblem(d, h);
    }
    const std::uint64_t rowBytes = (h.width * h.bitCount + 31) / 32 * 4;
    if (h.pixels + rowBytes * h.height > fileSize)
        return truncated;
    if (h.bitCount <= 8 && h.colours < (std::int64_t{1} << h.bitCount))
        return indicesProblem(d, h, rowBytes);
    return std::nullopt;
}

std::size_t plainRowBytes(Bytes d) { return (std::size_t(i32(d, 18)) * u16(d, 28) / 8 + 3) / 4 * 4; }

// Plain pixels are read a band of rows at a time: they never sit whole in
// memory beside the picture they become.
constexpr std::size_t bandBytes = 64 * 1024;
constexpr std::size_t headBytes = 1024;

} // namespace

std::optional<std::string> bmpProblem(Bytes d) { return problem(d, d.size()); }

CheckedBmp checkBmp(const platform::PictureFile& file)
{
    std::unique_ptr<platform::OpenFile> open = platform::openFile(file);
    // Headers and palette beside the largest picture we accept.
    if (open->size() > std::uint64_t(maxPictureBytes) + 4096)
        throw PictureError(file.shown, "l'immagine è troppo grande");
    const std::size_t size = std::size_t(open->size());
    CheckedBmp bmp;
    bmp.shown = file.shown;
    bmp.fileSize = size;
    // The headers first; the rest now only if the pixels need checking or
    // rewriting before they are shown, or come with the headers anyway.
    bmp.held.resize(std::min(size, headBytes));
    bmp.read(*open, bmp.held, 0);
    const Bytes head = bmp.held;
    const bool plainInFile = head.size() == headBytes && u32(head, 14) >= 40 && u32(head, 30) == rgb
        && (u16(head, 28) == 24 || u16(head, 28) == 32) && i32(head, 18) > 0 && i32(head, 18) <= maxPictureSide
        && u32(head, 10) <= head.size()
        && u32(head, 10) + std::uint64_t(plainRowBytes(head)) * std::uint64_t(std::abs(std::int64_t(i32(head, 22))))
            > head.size();
    if (!plainInFile) {
        bmp.held.resize(size);
        bmp.read(*open, bmp.held, head.size());
    }
    if (auto problem = tk::problem(bmp.held, size))
        throw PictureError(file.shown, *problem);
    if (plainInFile)
        bmp.file = std::move(open);
    else
        bmp.held = plainPixels(std::move(bmp.held));
    return bmp;
}

void CheckedBmp::read(platform::OpenFile& from, std::span<std::uint8_t> into, std::size_t done) const
{
    while (done < into.size()) {
        const std::size_t got = from.read(into.data() + done, into.size() - done);
        if (got == 0)
            throw PictureError(shown, "il file non si può leggere");
        done += got;
    }
}

std::span<const std::uint8_t> CheckedBmp::whole()
{
    if (file) {
        const std::size_t done = held.size();
        held.resize(fileSize);
        read(*file, held, done);
        file.reset();
    }
    return held;
}

void CheckedBmp::readRows(const std::function<void(int first, int count, const std::uint8_t* rows)>& band)
{
    const Bytes d = held;
    const PictureSize size = *plainSize(d);
    const std::size_t rowBytes = plainRowBytes(d), pixels = u32(d, 10);
    if (!file)
        return band(0, size.height, d.data() + pixels);
    const int rowsPerBand = int(std::max<std::size_t>(1, bandBytes / rowBytes));
    // The pixels read with the headers begin the first band.
    FileBytes rows(held.begin() + std::ptrdiff_t(pixels), held.end());
    for (int first = 0; first < size.height; first += rowsPerBand) {
        const int count = std::min(rowsPerBand, size.height - first);
        const std::size_t done = rows.size();
        rows.resize(std::size_t(count) * rowBytes);
        read(*file, rows, done);
        band(first, count, rows.data());
        rows.clear();
    }
}

FileBytes readCheckedBmp(const platform::PictureFile& file)
{
    CheckedBmp bmp = checkBmp(file);
    bmp.whole();
    return std::move(bmp.held);
}

FileBytes plainPixels(FileBytes checked)
{
    const Bytes d = checked;
    if (u32(d, 14) < 40 || u32(d, 30) != bitfields)
        return checked;
    const std::int64_t width = i32(d, 18), signedHeight = i32(d, 22);
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    const unsigned bitCount = u16(d, 28);
    const std::uint64_t rowBytes = (width * bitCount + 31) / 32 * 4;
    const std::uint8_t* pixels = d.data() + u32(d, 10);

    struct Channel {
        std::uint32_t mask;
        unsigned shift = 0;
        std::uint32_t most = 0; // the mask's largest value, shifted down
    };
    Channel channels[3] = {{u32(d, 54)}, {u32(d, 58)}, {u32(d, 62)}}; // red, green, blue
    for (Channel& c : channels) {
        while (!(c.mask >> c.shift & 1))
            ++c.shift;
        c.most = c.mask >> c.shift;
    }

    const std::uint32_t pixelBytes = std::uint32_t(width * height * 4), offset = 54;
    FileBytes plain(offset + pixelBytes, 0);
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            plain[at + i] = std::uint8_t(value >> (8 * i));
    };
    plain[0] = 'B', plain[1] = 'M';
    put(2, offset + pixelBytes, 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(signedHeight), 4); // the same row order
    put(26, 1, 2);
    put(28, 32, 2);
    put(34, pixelBytes, 4);
    std::uint8_t* out = plain.data() + offset;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + y * rowBytes;
        for (std::int64_t x = 0; x < width; ++x, out += 4) {
            const std::uint32_t value = bitCount == 16 ? u16(Bytes(row, rowBytes), x * 2) : u32(Bytes(row, rowBytes), x * 4);
            for (int c = 0; c < 3; ++c) {
                const Channel& ch = channels[2 - c]; // blue, green, red
                const std::uint64_t level = (value & ch.mask) >> ch.shift;
                out[c] = std::uint8_t((level * 255 + ch.most / 2) / ch.most);
            }
        }
    }
    return plain;
}

std::optional<PictureSize> plainSize(std::span<const std::uint8_t> checked)
{
    const Bytes d = checked;
    if (u32(d, 14) < 40 || u32(d, 30) != rgb || (u16(d, 28) != 24 && u16(d, 28) != 32))
        return std::nullopt;
    const std::int32_t height = i32(d, 22);
    return PictureSize{i32(d, 18), height < 0 ? -height : height, plainRowBytes(d)};
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Three-byte pixels made four, four at a time with one byte shuffle, where
// the processor has it (SSSE3, as nearly every x86-64 one made since 2011
// does): this is the largest piece of a refresh done in the program itself.
// Each load takes sixteen bytes for twelve, so it stops two pixels short of
// the row's end. Gives how many pixels it did.
__attribute__((target("ssse3"))) std::size_t widenShuffled(const std::uint8_t* from, std::uint8_t* to,
                                                           std::size_t width)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    std::size_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), _mm_or_si128(_mm_shuffle_epi8(in, order), opaque));
    }
    return x;
}

std::size_t widenFast(const std::uint8_t* from, std::uint8_t* to, std::size_t width)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles ? widenShuffled(from, to, width) : 0;
}
#else
std::size_t widenFast(const std::uint8_t*, std::uint8_t*, std::size_t) { return 0; }
#endif

} // namespace

int bandTop(std::span<const std::uint8_t> headers, int first, int count)
{
    const Bytes d = headers;
    return i32(d, 22) < 0 ? first : plainSize(d)->height - first - count;
}

void copyPlainRows(std::span<const std::uint8_t> headers, int count, const std::uint8_t* rows, std::uint8_t* to,
                   std::size_t stride)
{
    const Bytes d = headers;
    const PictureSize size = *plainSize(d);
    const bool topDown = i32(d, 22) < 0;
    const std::size_t step = u16(d, 28) / 8, width = std::size_t(size.width);
    const std::size_t rowBytes = plainRowBytes(d);
    auto bytewise = [](const std::uint8_t* p) {
        return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    };
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* from = rows + rowBytes * std::size_t(i);
        const int y = topDown ? i : count - 1 - i;
        std::uint8_t* row = to + stride * std::size_t(y);
        std::size_t x = step == 3 ? widenFast(from, row, width) : 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes read as one number are blue, green, red and the
            // next byte; the last becomes the opaque top byte. The row's
            // last pixel is read a byte at a time: its fourth byte may lie
            // past the end of what was read. Three-byte pixels go four at
            // a time, twelve bytes read as three numbers.
            if (step == 3)
                for (; x + 4 <= width; x += 4) {
                    std::uint32_t in[3];
                    std::memcpy(in, from + x * 3, 12);
                    const std::uint32_t out[4] = {in[0] | 0xFF000000u, in[0] >> 24 | in[1] << 8 | 0xFF000000u,
                                                  in[1] >> 16 | in[2] << 16 | 0xFF000000u, in[2] >> 8 | 0xFF000000u};
                    std::memcpy(row + x * 4, out, 16);
                }
            for (; x + 1 < width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, from + x * step, 4);
                pixel |= 0xFF000000u;
                std::memcpy(row + x * 4, &pixel, 4);
            }
        }
        for (; x < width; ++x) {
            const std::uint32_t pixel = bytewise(from + x * step);
            std::memcpy(row + x * 4, &pixel, 4);
        }
    }
}

int screenBandRows(int width)
{
    return int(std::max<std::size_t>(1, std::size_t(32 * 1024) / (std::size_t(std::max(width, 1)) * 4)));
}

void readScreenBands(CheckedBmp& bmp, std::uint8_t* band, const std::function<void(int top, int count)>& draw)
{
    const std::span<const std::uint8_t> headers = bmp.headers();
    const PictureSize size = *plainSize(headers);
    const std::size_t stride = std::size_t(size.width) * 4;
    const int most = screenBandRows(size.width);
    // The file is read in bigger pieces than the screen's band: fewer calls
    // to the system, each band of the file converted in parts.
    bmp.readRows([&](int first, int count, const std::uint8_t* rows) {
        for (int done = 0; done < count; done += most) {
            const int part = std::min(most, count - done);
            copyPlainRows(headers, part, rows + size.rowBytes * std::size_t(done), band, stride);
            draw(bandTop(headers, first + done, part), part);
        }
    });
}

void readScreenRows(CheckedBmp& bmp, std::uint8_t* picture, std::size_t stride)
{
    const std::span<const std::uint8_t> headers = bmp.headers();
    bmp.readRows([&](int first, int count, const std::uint8_t* rows) {
        copyPlainRows(headers, count, rows, picture + stride * std::size_t(bandTop(headers, first, count)), stride);
    });
}

} // namespace tk
