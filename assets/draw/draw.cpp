// SPDX-License-Identifier: MIT
// Draws the program's pictures: the six pictures of the pet, the title and
// about pictures that travel in the executable, and the icon. Its output is
// committed beside it; run it again after changing a drawing:
//     covarella-draw assets
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "font5x7.h"
#include "version.h"

namespace {

// Shapes are painted as true or false tests over a Canvas of floating-point colours, and nothing
// is rounded to bytes until a writer runs. Later shapes cover earlier ones, so each drawing
// function works from back to front. The pet pictures leave as 24-bit BMP, the two window pictures
// go through Indexed to 4-bit BMP, and one table of icon shapes feeds the ICO, PNG and SVG
// writers. The writers build a whole file in memory, field by field, and hand it to save. main
// creates the folders first, because save only opens files.
constexpr double pi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// Splits 0xRRGGBB by shifting, so 0xFFD23F becomes 255, 210, 63.
Rgb hex(std::uint32_t rgb) { return {double(rgb >> 16 & 255), double(rgb >> 8 & 255), double(rgb & 255)}; }

// With t = 0 the result is a, with t = 1 it is b.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A picture drawn with smooth edges: each shape covers a pixel by the share
// of 4 x 4 sample points inside it.
class Canvas {
public:
    Canvas(int width, int height, Rgb fill) : width(width), height(height), pixels(std::size_t(width) * height, fill) {}

    using Inside = std::function<bool(double x, double y)>;

    // The work behind every smooth shape. The box must enclose the whole shape, because inside is
    // asked about nothing beyond it and a box too small cuts the shape off. Points are tested in
    // picture coordinates, where pixel x spans x to x + 1.
    void fill(double x0, double y0, double x1, double y1, const Inside& inside, Rgb colour, double opacity = 1)
    {
        // Clipping to the picture lets callers place shapes partly or wholly outside it. Rounding
        // outwards may add a row or column that the shape misses, which then scores no hits and
        // stays as it was.
        const int left = std::max(0, int(std::floor(x0))), right = std::min(width - 1, int(std::ceil(x1)));
        const int top = std::max(0, int(std::floor(y0))), bottom = std::min(height - 1, int(std::ceil(y1)));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                int hits = 0;
                // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel. A shape that ends
                // at x = 10.5 catches two of the four columns in pixel 10, so 8 hits of 16 mix its
                // colour in by half.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                if (hits)
                    at(x, y) = mix(at(x, y), colour, opacity * hits / 16.0);
            }
    }

    // A positive angle turns the ellipse clockwise on the screen, since y grows downwards.
    void ellipse(double cx, double cy, double rx, double ry, Rgb colour, double angle = 0, double opacity = 1)
    {
        // The larger radius serves as half the box both ways, so the box holds the ellipse at any
        // angle.
        const double c = std::cos(angle * pi / 180), s = std::sin(angle * pi / 180), r = std::max(rx, ry);
        fill(cx - r, cy - r, cx + r, cy + r, [=](double x, double y) {
            // Turns the point back into the ellipse's own axes and divides by the radii, which
            // leaves a plain unit circle to test.
            const double u = ((x - cx) * c + (y - cy) * s) / rx, v = (-(x - cx) * s + (y - cy) * c) / ry;
            return u * u + v * v <= 1;
        }, colour, opacity);
    }

    void circle(double cx, double cy, double r, Rgb colour) { ellipse(cx, cy, r, r, colour); }

    void rect(double x0, double y0, double x1, double y1, Rgb colour)
    {
        // The right and lower edges are left out, so two rectangles that share an edge never both
        // claim a sample point.
        fill(x0, y0, x1, y1, [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour);
    }

    // Corners may run either way round, and the last one joins the first. With no points the box
    // stays inside out and nothing is drawn.
    void polygon(std::vector<std::pair<double, double>> points, Rgb colour)
    {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto [x, y] : points) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        // The lambda keeps its own copy of the points. It counts how many edges lie to the right
        // of the sample: an odd count means inside.
        fill(x0, y0, x1, y1, [points](double x, double y) {
            bool in = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                auto [xi, yi] = points[i];
                auto [xj, yj] = points[j];
                // The first half holds only for an edge with one end above the sample and one not.
                // It also drops level edges, so yj - yi is never zero in the division.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    in = !in;
            }
            return in;
        }, colour);
    }

    // Covers the points within half the thickness of the segment, which gives round ends that
    // reach h beyond both end points.
    void line(double ax, double ay, double bx, double by, double thickness, Rgb colour)
    {
        const double h = thickness / 2;
        fill(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
             [=](double x, double y) {
                 // len is the squared length, which spares a square root here and in the
                 // comparison with h * h.
                 const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
                 // t is the nearest place on the segment, 0 at a and 1 at b; the clamp makes the
                 // ends round. When both ends coincide t is 0 and the line becomes a dot.
                 const double t = len ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0;
                 const double ex = ax + t * dx - x, ey = ay + t * dy - y;
                 return ex * ex + ey * ey <= h * h;
             }, colour);
    }

    // An arc of a circle, from angle a0 to a1 in degrees (0 = right, 90 = down).
    void arc(double cx, double cy, double r, double a0, double a1, double thickness, Rgb colour)
    {
        // A double, so that i / steps keeps its fraction. The arc is 24 short lines, whose round
        // ends fill the joints between them.
        const double steps = 24;
        for (int i = 0; i < steps; ++i) {
            const double t0 = (a0 + (a1 - a0) * i / steps) * pi / 180, t1 = (a0 + (a1 - a0) * (i + 1) / steps) * pi / 180;
            line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), thickness,
                 colour);
        }
    }

    // Overwrites every pixel, so it has to come before any shape. The height must be at least 2,
    // as the last row is what t = 1 stands for.
    void verticalGradient(Rgb top, Rgb bottom)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = mix(top, bottom, double(y) / (height - 1));
    }

    // Does no range check: x and y must lie inside the picture, which fill ensures by clipping.
    Rgb& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }

    // Being const, these let a Canvas be copied but not assigned to.
    const int width, height;

private:
    // Row by row from the top, left to right; the bitmap writers turn the rows over themselves.
    std::vector<Rgb> pixels;
};

// ----- files -----------------------------------------------------------------

void put16(std::vector<std::uint8_t>& out, unsigned v)
{
    // Low byte first, as BMP and ICO files are laid out: 0x1234 is written 34 12.
    out.push_back(v & 255);
    out.push_back(v >> 8 & 255);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // The low half goes first, which keeps all four bytes in little-endian order.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The 40-byte header shared by both BMP writers and the icon's uncompressed images. A positive
// height tells readers that the bottom row comes first, so each caller writes its rows from the
// last to the first.
void infoHeader(std::vector<std::uint8_t>& out, int width, int height, int bits, std::uint32_t imageBytes, int colours)
{
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, bits);
    put32(out, 0);
    put32(out, imageBytes);
    // The unit is pixels per metre: 96 / 0.0254 is about 3780.
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, colours);
    put32(out, colours);
}

// Binary mode matters: on Windows, text mode would put an extra byte before each byte that happens
// to equal a newline.
void save(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Rounds to the nearest whole number and holds it within 0 to 255, so the conversion to a byte
// cannot wrap.
std::uint8_t channel(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

void saveBmp24(Canvas& c, const std::filesystem::path& file)
{
    // BMP rows are padded to a multiple of four bytes. A picture 407 pixels wide needs 1221 bytes
    // a row and gets 1224.
    const std::uint32_t row = (c.width * 3 + 3) / 4 * 4, image = row * c.height;
    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out, 54 + image);
    put32(out, 0);
    // The pixels begin after the 14-byte file header and the 40-byte info header, as there is no
    // palette.
    put32(out, 54);
    infoHeader(out, c.width, c.height, 24, image, 0);
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const Rgb p = c.at(x, y);
            out.insert(out.end(), {channel(p.b), channel(p.g), channel(p.r)});
        }
        // Adds the row's padding as zero bytes, three of them at width 407.
        out.resize(out.size() + row - c.width * 3, 0);
    }
    save(file, out);
}

// The sixteen colours of the classic palette, in their usual order.
const std::uint32_t classic[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The values are positions in classic, so both lists must keep the same order: silver is 7 and
// classic[7] is 0xC0C0C0.
enum Classic { black, darkRed, darkGreen, darkYellow, darkBlue, darkMagenta, darkCyan, silver, grey, red, green, yellow,
               blue, magenta, cyan, paperWhite };

// A 16-colour picture: one palette index a pixel.
struct Indexed {
    int width, height;
    std::vector<std::uint8_t> index;
    Indexed(int w, int h, Classic ground) : width(w), height(h), index(std::size_t(w) * h, ground) {}
    // Clips to the picture and leaves out the right and lower edges, so neighbouring font dots
    // meet without overlapping.
    void rect(int x0, int y0, int x1, int y1, Classic c)
    {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                index[std::size_t(y) * width + x] = c;
    }
    // Text in the pixel font, `scale` pixels to a font dot; returns its width.
    int text(int x, int y, std::string_view s, int scale, Classic c)
    {
        int pen = x;
        for (char letter : s) {
            // A character without a glyph draws nothing but still moves the pen, which leaves a
            // gap of one letter.
            if (const Glyph* g = glyph(letter))
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g->rows[row][col] == '#')
                            rect(pen + col * scale, y + row * scale, pen + (col + 1) * scale, y + (row + 1) * scale, c);
            // Five dots of letter and one of space.
            pen += 6 * scale;
        }
        // Takes off the space after the last letter: six letters at scale 8 give 6 * 48 - 8 = 280.
        return pen - x - scale;
    }
};

void saveBmp4(const Indexed& p, const std::filesystem::path& file)
{
    // Four bits a pixel, rounded up to whole 32-bit units: a width of 500 is 2000 bits, which
    // becomes 63 units or 252 bytes. The pixels start at 118, after both headers and sixteen
    // palette entries of four bytes.
    const std::uint32_t row = (p.width * 4 + 31) / 32 * 4, image = row * p.height, offset = 14 + 40 + 16 * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out, offset + image);
    put32(out, 0);
    put32(out, offset);
    infoHeader(out, p.width, p.height, 4, image, 16);
    for (std::uint32_t rgb : classic)
        put32(out, rgb); // stored blue, green, red, 0: the same bytes
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> bytes(row, 0);
        // Two pixels share a byte, the left one in the high half. The bytes start at zero because
        // the halves are joined with |=, and an index must stay below 16 or it would spill into
        // its neighbour.
        for (int x = 0; x < p.width; ++x)
            bytes[x / 2] |= p.index[std::size_t(y) * p.width + x] << (x % 2 ? 0 : 4);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    save(file, out);
}

// Declared ahead because saveIcon needs it for the largest image.
std::vector<std::uint8_t> pngOf(Canvas& c, const std::vector<double>& alpha, bool compressed);

// sizes and alphas run in parallel: alphas[i] holds one value from 0 to 1 for each pixel of
// sizes[i]. The images are built before the directory, since each entry must state its image's
// length and position.
void saveIcon(const std::vector<Canvas*>& sizes, const std::vector<std::vector<double>>& alphas,
              const std::filesystem::path& file)
{
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, unsigned(sizes.size()));
    std::vector<std::vector<std::uint8_t>> images;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Canvas& c = *sizes[i];
        if (c.width == 256) { // Windows takes its largest image as a PNG
            images.push_back(pngOf(c, alphas[i], true));
            continue;
        }
        std::vector<std::uint8_t> img;
        // The mask takes one bit a pixel, padded to 32 bits: 48 pixels need two units, so 8 bytes
        // a row.
        const std::uint32_t maskRow = (c.width + 31) / 32 * 4;
        // An icon's header counts the colour rows and the mask rows together, hence the doubled
        // height.
        infoHeader(img, c.width, c.height * 2, 32, c.width * c.height * 4 + maskRow * c.height, 0);
        for (int y = c.height - 1; y >= 0; --y)
            for (int x = 0; x < c.width; ++x) {
                const Rgb p = c.at(x, y);
                img.insert(img.end(), {channel(p.b), channel(p.g), channel(p.r),
                                       channel(alphas[i][std::size_t(y) * c.width + x] * 255)});
            }
        // A mask of zeros hides no pixel; transparency comes from the alpha byte written with each
        // colour.
        img.resize(img.size() + maskRow * c.height, 0);
        images.push_back(std::move(img));
    }
    // The first image follows the 6-byte header and one 16-byte entry for each size: 6 + 64 = 70
    // with four sizes.
    std::uint32_t offset = 6 + 16 * std::uint32_t(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(std::uint8_t(sizes[i]->width)); // 256 is written 0
        out.push_back(std::uint8_t(sizes[i]->height));
        out.insert(out.end(), {0, 0});
        put16(out, 1);
        put16(out, 32);
        put32(out, std::uint32_t(images[i].size()));
        put32(out, offset);
        // Holds only while the images are appended below in the same order as their entries.
        offset += std::uint32_t(images[i].size());
    }
    for (auto& img : images)
        out.insert(out.end(), img.begin(), img.end());
    save(file, out);
}

// The checksum that ends each PNG chunk, taken from position from to the end of bytes.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes, std::size_t from)
{
    // Starts as all ones and is inverted at the end; PNG readers expect both steps.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// High byte first, which PNG and the zlib checksum want, unlike the BMP and ICO fields: 256 is
// written 0, 0, 1, 0.
void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// A PNG of RGBA rows. The desktop's menus take it in stored (not compressed)
// deflate blocks, which any reader takes; the Windows icon's 256-pixel image,
// which must stay small inside the program, compressed.
std::vector<std::uint8_t> pngOf(Canvas& c, const std::vector<double>& alpha, bool compressed)
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < c.height; ++y) {
        // Each PNG row starts with its filter type; 0 means the bytes stand as they are.
        raw.push_back(0);
        for (int x = 0; x < c.width; ++x) {
            const Rgb p = c.at(x, y);
            raw.insert(raw.end(), {channel(p.r), channel(p.g), channel(p.b), channel(alpha[std::size_t(y) * c.width + x] * 255)});
        }
    }
    // The zlib header for the stored form. In the compressed form compress2 writes from the start
    // of the buffer and puts its own header here.
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    if (compressed) {
        // size goes in as the room available and comes back as the length used, which the second
        // resize trims to.
        uLongf size = compressBound(uLong(raw.size()));
        zlib.resize(size);
        if (compress2(zlib.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("cannot compress the icon");
        zlib.resize(size);
    } else {
        // A stored block's length has 16 bits, so 65535 bytes is the most it can hold. The
        // 256-pixel image has 256 rows of 1025 bytes, 262400 in all, and takes four full blocks
        // and one of 260.
        for (std::size_t at = 0; at < raw.size(); at += 65535) {
            const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
            // The block's first byte is 1 for the last block and 0 before it; the reader stops at
            // the 1.
            zlib.push_back(at + n == raw.size());
            put16(zlib, unsigned(n));
            // The length again with its bits inverted, which deflate readers compare with the
            // first.
            put16(zlib, unsigned(~n & 0xFFFF));
            zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + n);
        }
        // The Adler-32 checksum of the unpacked bytes. a must be updated before b, because b sums
        // the new values of a.
        std::uint32_t a = 1, b = 0;
        for (std::uint8_t byte : raw)
            a = (a + byte) % 65521, b = (b + a) % 65521;
        putBig32(zlib, b << 16 | a);
    }

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts the data alone, while the checksum covers the type and the data; that is
    // why start is taken after the length is written.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        putBig32(out, std::uint32_t(data.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        putBig32(out, crc32(out, start));
    };
    std::vector<std::uint8_t> header;
    putBig32(header, c.width);
    putBig32(header, c.height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits a channel, RGBA
    chunk("IHDR", header);
    chunk("IDAT", zlib);
    chunk("IEND", {});
    return out;
}

// The stored form is written by hand above, so these files do not depend on zlib's compressor.
void savePng(Canvas& c, const std::vector<double>& alpha, const std::filesystem::path& file)
{
    save(file, pngOf(c, alpha, false));
}

// ----- the pet ---------------------------------------------------------------

constexpr int petWidth = 407, petHeight = 343; // the picture box's inside at 96 dpi, which the picture fills

const Rgb ink = hex(0x3B2A20);
const Rgb feather = hex(0xFFD23F);
const Rgb featherShade = hex(0xF2B51D);
const Rgb beak = hex(0xFF8C1A);
const Rgb blush = hex(0xFF9AA2);
const Rgb white = hex(0xFFFFFF);

// chick picks wings, eyes and beak by it; resting is what its else branches draw.
enum class Mood { resting, sleeping, eating, playing, dead };

// The ground for the outdoor scenes, to be called first since the gradient wipes the canvas. The
// far hills are ellipses centred below the picture's lower edge, so only their tops show, both at
// y = 250.
void meadow(Canvas& c, Rgb skyTop, Rgb skyBottom, Rgb grass, Rgb grassFar)
{
    c.verticalGradient(skyTop, skyBottom);
    c.ellipse(90, 360, 260, 110, grassFar);
    c.ellipse(330, 370, 230, 120, grassFar);
    c.rect(0, 290, petWidth, petHeight, grass);
    c.ellipse(202, 300, 300, 30, grass);
}

void sunnyDay(Canvas& c)
{
    meadow(c, hex(0x8FD3FF), hex(0xDDF3FF), hex(0x6CC24A), hex(0x8ED66B));
    c.circle(352, 52, 30, hex(0xFFE066));
    // x and y place a cloud and s scales all three of its puffs together.
    for (auto [x, y, s] : {std::tuple{70.0, 60.0, 1.0}, {250.0, 40.0, 0.8}}) {
        c.ellipse(x, y, 34 * s, 16 * s, white);
        c.ellipse(x - 22 * s, y + 6 * s, 22 * s, 12 * s, white);
        c.ellipse(x + 24 * s, y + 5 * s, 24 * s, 12 * s, white);
    }
    for (double x : {40.0, 120.0, 300.0, 370.0}) {
        c.line(x, 318, x, 304, 2.5, hex(0x4E9A35));
        c.circle(x, 302, 5, hex(0xFFFFFF));
        c.circle(x, 302, 2.2, hex(0xFFC93C));
    }
}

// chick paints the body over these legs, so only the lower ends of the toes stay in sight.
void feet(Canvas& c, double cx, double ground)
{
    for (double dx : {-24.0, 24.0}) {
        c.line(cx + dx, ground - 22, cx + dx, ground - 4, 6, beak);
        c.line(cx + dx, ground - 4, cx + dx - 11, ground + 2, 5, beak);
        c.line(cx + dx, ground - 4, cx + dx + 11, ground + 2, 5, beak);
        c.line(cx + dx, ground - 4, cx + dx, ground + 4, 5, beak);
    }
}

void openEye(Canvas& c, double x, double y)
{
    c.ellipse(x, y, 8, 10, ink);
    c.circle(x + 2.5, y - 4, 3, white);
}

// The chick seen from the front, sitting with its feet on the ground line.
void chick(Canvas& c, double cx, double ground, Mood mood)
{
    // Everything is measured up from the ground line: with ground at 300 the body's centre is at
    // 238 and the head's at 150.
    const double body = ground - 62, head = ground - 150;
    c.ellipse(cx, ground + 2, 70, 10, hex(0x000000), 0, 0.12);
    feet(c, cx, ground);
    c.ellipse(cx, body, 78, 66, feather);
    const bool wingsUp = mood == Mood::playing;
    // side flips both the offset and the angle, which makes the wings mirror images.
    for (int side : {-1, 1}) {
        if (wingsUp)
            c.ellipse(cx + side * 80, body - 34, 16, 36, featherShade, side * 40);
        else
            c.ellipse(cx + side * 68, body + 4, 16, 34, featherShade, side * -20);
    }
    c.ellipse(cx, body + 18, 46, 36, hex(0xFFE27A));
    c.circle(cx, head, 58, feather);
    for (auto [dx, angle] : {std::pair{-9.0, -25.0}, {0.0, 0.0}, {9.0, 25.0}})
        c.ellipse(cx + dx, head - 60, 6, 16, feather, angle);
    c.ellipse(cx - 34, head + 16, 11, 7, blush);
    c.ellipse(cx + 34, head + 16, 11, 7, blush);
    if (mood == Mood::sleeping) {
        // 20 to 160 degrees passes through 90, which is down, so the lids sag shut. The playing
        // eyes run from 200 to 340 through 270 and arch upwards.
        c.arc(cx - 22, head - 6, 9, 20, 160, 4, ink);
        c.arc(cx + 22, head - 6, 9, 20, 160, 4, ink);
    } else if (mood == Mood::playing) {
        c.arc(cx - 22, head, 9, 200, 340, 4, ink);
        c.arc(cx + 22, head, 9, 200, 340, 4, ink);
    } else {
        openEye(c, cx - 22, head - 4);
        openEye(c, cx + 22, head - 4);
    }
    // The upper half ends at head + 22 and the lower starts at head + 26, so the beak stands open.
    if (mood == Mood::eating) {
        c.polygon({{cx - 14, head + 10}, {cx + 14, head + 10}, {cx, head + 22}}, beak);
        c.polygon({{cx - 11, head + 26}, {cx + 11, head + 26}, {cx, head + 36}}, hex(0xE0700A));
    } else {
        c.polygon({{cx - 14, head + 10}, {cx + 14, head + 10}, {cx, head + 30}}, beak);
    }
}

void drawEgg(Canvas& c)
{
    sunnyDay(c);
    const double cx = 202, base = 292;
    c.ellipse(cx, base + 2, 96, 22, hex(0x8A5A2B));
    const Rgb shell = hex(0xFFF4DC);
    // The egg is two overlapping ellipses, a wide one below and a narrower, taller one above. Its
    // foot at base - 20 meets the top of the nest's front, base + 6 - 26, so it seems to rest
    // there.
    c.ellipse(cx, base - 78, 62, 58, shell);
    c.ellipse(cx, base - 118, 50, 66, shell);
    c.ellipse(cx - 26, base - 130, 10, 20, white, -20, 0.7);
    for (auto [x, y, r] : {std::tuple{cx + 22, base - 140, 9.0}, {cx - 14, base - 96, 7.0}, {cx + 30, base - 78, 11.0},
                           {cx - 34, base - 60, 6.0}, {cx + 4, base - 170, 6.0}})
        c.circle(x, y, r, hex(0xF5C97B));
    c.ellipse(cx, base + 6, 104, 26, hex(0xB07A3C));
    // The remainders vary the straws without random numbers, so every run draws the same nest.
    for (int i = 0; i < 14; ++i) {
        const double x = cx - 96 + i * 14.5;
        c.line(x, base - 6 + (i % 3) * 4, x + 22, base + 16 - (i % 2) * 6, 3, hex(0xD9A55B));
    }
}

void drawResting(Canvas& c)
{
    sunnyDay(c);
    chick(c, 202, 300, Mood::resting);
}

void drawSleeping(Canvas& c)
{
    meadow(c, hex(0x1B2450), hex(0x3B4A86), hex(0x2F6B3A), hex(0x3E7F48));
    c.circle(340, 58, 30, hex(0xFFF3B0));
    // Cuts the moon to a crescent by covering it with sky. The colour has to match the gradient
    // there: at y = 48, t is about 0.14, which gives nearly 0x1F2A58. Changing the sky means
    // changing this too.
    c.circle(354, 48, 28, hex(0x1F2A58));
    for (auto [x, y] : {std::pair{40.0, 40.0}, {110.0, 90.0}, {190.0, 30.0}, {270.0, 110.0}, {60.0, 170.0}, {380.0, 150.0}})
        c.polygon({{x, y - 6}, {x + 2, y - 2}, {x + 6, y}, {x + 2, y + 2}, {x, y + 6}, {x - 2, y + 2}, {x - 6, y}, {x - 2, y - 2}},
                  hex(0xFFF7C2));
    chick(c, 190, 300, Mood::sleeping);
    const Rgb snore = hex(0xCFE3FF);
    // Three letters Z, each of three strokes, growing with s as they rise.
    for (auto [x, y, s] : {std::tuple{262.0, 120.0, 1.0}, {290.0, 92.0, 1.3}, {322.0, 58.0, 1.6}}) {
        const double w = 14 * s, h = 16 * s, t = 4 * s;
        c.line(x, y, x + w, y, t, snore);
        c.line(x + w, y, x, y + h, t, snore);
        c.line(x, y + h, x + w, y + h, t, snore);
    }
}

void drawEating(Canvas& c)
{
    sunnyDay(c);
    // Left of centre, so that the body ends at x = 248 and the bowl, which starts at 264, has
    // room.
    chick(c, 170, 300, Mood::eating);
    const double bx = 318, by = 292;
    // The bowl's side covers the lower half of this ellipse, leaving its back rim; the food is
    // laid over both.
    c.ellipse(bx, by - 18, 54, 12, hex(0xC8E6FF));
    c.polygon({{bx - 54, by - 18}, {bx + 54, by - 18}, {bx + 38, by + 10}, {bx - 38, by + 10}}, hex(0x3D8BFD));
    c.ellipse(bx, by - 18, 46, 8, hex(0xE8B04B));
    for (int i = 0; i < 9; ++i)
        c.ellipse(bx - 36 + i * 9, by - 22 + (i % 2) * 5, 4, 3, hex(0xFFE08A), i * 20.0);
    for (auto [x, y] : {std::pair{236.0, 282.0}, {250.0, 290.0}, {226.0, 294.0}})
        c.ellipse(x, y, 4, 3, hex(0xE8B04B));
}

void drawPlaying(Canvas& c)
{
    sunnyDay(c);
    // A shadow on the grass at 302, while the chick's ground line is 272, 28 above the resting
    // one: the gap makes it look in mid-jump.
    c.ellipse(160, 302, 60, 8, hex(0x000000), 0, 0.12);
    chick(c, 160, 272, Mood::playing);
    for (int i = 0; i < 3; ++i)
        c.line(96 - i * 4, 228 + i * 16, 80 - i * 4, 232 + i * 16, 4, hex(0xFFFFFF));
    const double bx = 320, by = 226, r = 40;
    c.ellipse(bx, 302, 40, 8, hex(0x000000), 0, 0.12);
    c.circle(bx, by, r, hex(0xFF4D4D));
    // The stripe is the part of a slanted band that lies within the ball. As 0.6 and 0.8 squared
    // add up to 1, the sum is a true distance from a line through the centre, and the band is 24
    // wide.
    c.fill(bx - r, by - r, bx + r, by + r, [=](double x, double y) {
        const double dx = x - bx, dy = y - by;
        return dx * dx + dy * dy <= r * r && std::abs(dx * 0.6 + dy * 0.8) < 12;
    }, white);
    c.circle(bx - 14, by - 16, 8, hex(0xFFB3B3));
    c.arc(bx, by, r + 14, 150, 200, 4, white);
}

void drawDead(Canvas& c)
{
    meadow(c, hex(0xB9B4CF), hex(0xE6E2EF), hex(0x8DA37F), hex(0x9FB493));
    const double cx = 202, ground = 296;
    c.ellipse(cx, ground + 2, 96, 10, hex(0x000000), 0, 0.12);
    const Rgb pale = hex(0xE9DDA0), paleShade = hex(0xD8C884);
    // Drawn before the body, whose top at ground - 88 hides all but the upper ends of the upturned
    // legs.
    for (double dx : {-20.0, 10.0}) {
        c.line(cx + dx, ground - 60, cx + dx - 6, ground - 92, 5, hex(0xD9955A));
        c.line(cx + dx - 6, ground - 92, cx + dx - 16, ground - 98, 4, hex(0xD9955A));
        c.line(cx + dx - 6, ground - 92, cx + dx + 4, ground - 100, 4, hex(0xD9955A));
    }
    c.ellipse(cx - 10, ground - 40, 88, 48, pale);
    c.ellipse(cx - 10, ground - 72, 40, 14, paleShade, -8);
    c.circle(cx + 92, ground - 48, 48, pale);
    c.polygon({{cx + 136, ground - 54}, {cx + 136, ground - 34}, {cx + 158, ground - 44}}, hex(0xD9955A));
    for (auto [x, y] : {std::pair{cx + 80, ground - 66}, {cx + 108, ground - 66}}) {
        c.line(x - 7, y - 7, x + 7, y + 7, 4, ink);
        c.line(x - 7, y + 7, x + 7, y - 7, 4, ink);
    }
    // A flat ring: d is 1 at the outer edge, and 0.45 sets the inner edge at about 0.67 of the
    // radii.
    c.fill(cx + 40, ground - 160, cx + 144, ground - 120, [=](double x, double y) {
        const double u = (x - (cx + 92)) / 46, v = (y - (ground - 138)) / 12;
        const double d = u * u + v * v;
        return d <= 1 && d >= 0.45;
    }, hex(0xFFD84D));
    for (double x : {60.0, 340.0}) {
        c.line(x, 318, x, 296, 3, hex(0x5E7F4E));
        for (int petal = 0; petal < 5; ++petal) {
            const double a = petal * 72 * pi / 180;
            c.circle(x + 7 * std::cos(a), 292 + 7 * std::sin(a), 5, hex(0xF3F0FF));
        }
        c.circle(x, 292, 4, hex(0xF0C860));
    }
}

// ----- the windows' pictures -----------------------------------------------

// Three lines of letters cut from coloured paper, pasted slightly askew.
Indexed drawTitle()
{
    Indexed p(500, 500, yellow);
    const Classic papers[] = {red, blue, darkGreen, darkMagenta, darkCyan, darkRed, darkBlue};
    const struct {
        std::string_view text;
        int y, scale;
    } lines[] = {{"IL TUO", 22, 8}, {"PULCINO", 118, 7}, {"COVARELLA", 212, 6}};
    // Counts letters over all three lines and skips spaces, so colours and tilts carry on from one
    // line to the next.
    int n = 0;
    for (const auto& line : lines) {
        // The space after the last letter is not counted, or the line would sit left of centre.
        // PULCINO at scale 7 is 7 * 42 - 7 = 287 wide and starts at x = 55.
        const int advance = 6 * line.scale, width = int(line.text.size()) * advance - line.scale;
        int x = (398 - width) / 2;
        for (char letter : line.text) {
            if (letter != ' ') {
                // Fixed patterns in place of chance: jitter runs from -2 to 2 and lift from -1 to
                // 1. The first letter, n = 0, gets -2 and -1.
                const int jitter = (n * 7 % 5) - 2, lift = (n * 5 % 3) - 1;
                // jitter counts half font dots, so -2 at scale 8 raises the letter and its paper
                // by 8 pixels. lift moves only the paper, sideways.
                const int y = line.y + jitter * line.scale / 2;
                // The black rectangle lies two pixels right of and below the white one, and shows
                // as its shadow.
                p.rect(x - 4 + lift, y - 5, x + 5 * line.scale + 6 + lift, y + 7 * line.scale + 6, black);
                p.rect(x - 6 + lift, y - 7, x + 5 * line.scale + 4 + lift, y + 7 * line.scale + 4, paperWhite);
                p.text(x, y, std::string(1, letter), line.scale, papers[n % 7]);
                ++n;
            }
            x += advance;
        }
    }
    // A small chick in the corner, cut from the same paper.
    const char* chick[] = {"...YYYYY....", "..YYYYYYY...", ".YYKYYYKYY..", ".YYYYRYYYY..", ".YYYRRRYYY..",
                           "..YYYRYYY...", ".YYYYYYYYYY.", "YYOOYYYYOOYY", "YYYOOYYOOYYY", ".YYYYYYYYYY.",
                           "..YYYYYYYY..", "...R....R...", "..RRR..RRR.."};
    const int dot = 5, cx = 34, cy = 278;
    p.rect(cx - 8, cy - 6, cx + 12 * dot + 10, cy + 13 * dot + 10, black);
    p.rect(cx - 10, cy - 8, cx + 12 * dot + 8, cy + 13 * dot + 8, paperWhite);
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 12; ++col) {
            const char d = chick[row][col];
            // Any other character, the dots included, takes the colour of the card behind it.
            const Classic c = d == 'Y' ? yellow : d == 'K' ? black : d == 'R' ? red : d == 'O' ? darkYellow : paperWhite;
            p.rect(cx + col * dot, cy + row * dot, cx + (col + 1) * dot, cy + (row + 1) * dot, c);
        }
    p.text(300, 300, COVARELLA_VERSION_TEXT, 3, darkRed);
    return p;
}

Indexed drawAbout()
{
    Indexed p(500, 500, paperWhite);
    int y = 20;
    p.text(20, y, "COVARELLA", 5, black);
    y += 50;
    p.rect(20, y, 374, y + 3, black);
    y += 16;
    // An empty string draws nothing, but y still moves on, which leaves a blank line.
    for (std::string_view line : {"UN PULCINO DA COVARE,", "NUTRIRE, FAR DORMIRE", "E FAR GIOCARE.", "",
                                  "VERSIONE " COVARELLA_VERSION_TEXT, "", "DI: OFFICINA COVARELLA", "", "SE HA BISOGNO DI TE,",
                                  "TE LO DICE: RISPONDI", "ENTRO UN MINUTO!"}) {
        p.text(20, y, line, 2, black);
        // Letters at scale 2 are 14 pixels high, which leaves 6 between lines. Eleven lines from y
        // = 86 put the closing line at 312; adding a line moves it down.
        y += 20;
    }
    y += 6;
    p.text(20, y, "GRAZIE PER GIOCARE!", 2, black);
    return p;
}

// The chick's head on a transparent ground, as shapes on a 32-unit square:
// the Windows icon, the PNGs of the Linux desktop at every size it asks for,
// and the scalable SVG are all drawn from this one description.
struct IconShape {
    // Decides how at is read: four numbers for an ellipse, six for a triangle.
    enum { ellipse, triangle } kind;
    std::vector<double> at; // cx, cy, rx, ry; or the triangle's three corners
    Rgb colour;
    bool outline; // part of the head's silhouette, which sets the transparency
};

// Listed from back to front. The colours are copied from the constants above when the program
// starts, so the table must stay below them in this file.
const IconShape iconShapes[] = {
    {IconShape::ellipse, {16, 17, 13, 13}, feather, true},
    {IconShape::ellipse, {16, 4.5, 2, 4}, feather, true},
    {IconShape::ellipse, {11, 15, 2.2, 2.8}, ink, false},
    {IconShape::ellipse, {21, 15, 2.2, 2.8}, ink, false},
    {IconShape::triangle, {12.5, 19, 19.5, 19, 16, 25}, beak, false},
    {IconShape::ellipse, {7.5, 21, 2.5, 1.6}, blush, false},
    {IconShape::ellipse, {24.5, 21, 2.5, 1.6}, blush, false},
};

struct Icon {
    Canvas colour;
    std::vector<double> alpha;
};

Icon drawIcon(int size)
{
    const double s = size / 32.0;
    // The colour canvas starts as feather rather than black, so half-transparent pixels at the
    // head's edge carry its own colour and show no dark rim. The mask gathers the coverage, white
    // on black.
    Canvas colour(size, size, feather), mask(size, size, {0, 0, 0});
    for (const IconShape& shape : iconShapes)
        for (Canvas* c : {&colour, &mask}) {
            // Eyes, beak and cheeks stay out of the mask, which is shaped by the outline alone.
            if (c == &mask && !shape.outline)
                continue;
            const Rgb paint = c == &mask ? hex(0xFFFFFF) : shape.colour;
            const auto& v = shape.at;
            if (shape.kind == IconShape::ellipse)
                c->ellipse(v[0] * s, v[1] * s, v[2] * s, v[3] * s, paint);
            else
                c->polygon({{v[0] * s, v[1] * s}, {v[2] * s, v[3] * s}, {v[4] * s, v[5] * s}}, paint);
        }
    // White is 255 in each channel, so red divided by 255 is the share of the pixel covered, from
    // 0 to 1.
    std::vector<double> alpha;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            alpha.push_back(mask.at(x, y).r / 255);
    return {colour, alpha};
}

std::string svgColour(Rgb c)
{
    // Room for #, six digits and the closing zero, as long as each channel stays within 0 to 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", int(c.r), int(c.g), int(c.b));
    return text;
}

void saveSvg(const std::filesystem::path& file)
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n";
    // The shapes need no scaling, as the viewBox has the table's own 32 units. outline is not
    // used: an SVG is transparent wherever nothing is drawn.
    for (const IconShape& shape : iconShapes) {
        char element[160];
        const auto& v = shape.at;
        if (shape.kind == IconShape::ellipse)
            std::snprintf(element, sizeof element, "  <ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" fill=\"%s\"/>\n", v[0],
                          v[1], v[2], v[3], svgColour(shape.colour).c_str());
        else
            std::snprintf(element, sizeof element, "  <polygon points=\"%g,%g %g,%g %g,%g\" fill=\"%s\"/>\n", v[0], v[1],
                          v[2], v[3], v[4], v[5], svgColour(shape.colour).c_str());
        svg += element;
    }
    svg += "</svg>\n";
    save(file, std::vector<std::uint8_t>(svg.begin(), svg.end()));
}

void drawIcons(const std::filesystem::path& assets)
{
    std::vector<Icon> windows;
    for (int size : {32, 16, 48, 256})
        windows.push_back(drawIcon(size));
    std::vector<Canvas*> canvases;
    std::vector<std::vector<double>> alphas;
    // Pointers are taken only after windows is complete, since a growing vector would move its
    // icons and leave them dangling. windows must also outlive the saveIcon call.
    for (Icon& icon : windows) {
        canvases.push_back(&icon.colour);
        alphas.push_back(icon.alpha);
    }
    saveIcon(canvases, alphas, assets / "covarella.ico");

    std::filesystem::create_directories(assets / "icons");
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        Icon icon = drawIcon(size);
        savePng(icon.colour, icon.alpha, assets / "icons" / ("covarella-" + std::to_string(size) + ".png"));
    }
    saveSvg(assets / "icons" / "covarella.svg");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: covarella-draw <assets folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    // Makes the assets folder too if needed, so the title and about pictures can be written later;
    // folders already there are no error.
    std::filesystem::create_directories(assets / "pictures");
    const struct {
        const char* file;
        void (*draw)(Canvas&);
    } pets[] = {{"uovo.bmp", drawEgg},         {"pulcino.bmp", drawResting}, {"dormire.bmp", drawSleeping},
                {"mangiare.bmp", drawEating}, {"gioca.bmp", drawPlaying},   {"morte.bmp", drawDead}};
    for (const auto& pet : pets) {
        // A new canvas for each picture, so nothing carries over from the last.
        Canvas c(petWidth, petHeight, white);
        pet.draw(c);
        saveBmp24(c, assets / "pictures" / pet.file);
    }
    saveBmp4(drawTitle(), assets / "title.bmp");
    saveBmp4(drawAbout(), assets / "about.bmp");
    drawIcons(assets);
    return 0;
}
