// Decoding and encoding of PNG, JPEG and GIF. Every decoder takes bytes from outside: sizes are
// checked before anything is allocated, and the libraries' errors come back as values.

#include "gfx/Image.h"

#include "gfx/ImageData.h"

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace gfx {

namespace {

// The sides are tested first, so the product is only formed from values up to 16384. 16384 × 4096
// is exactly the pixel limit and passes; 16384 × 16384 passes both side tests and fails on the
// total.
bool sizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide
        && width * height <= Image::kMaxPixels;
}

// The stride counts bytes, so the offset is added to the byte pointer before the cast to pixels.
uint32_t* row(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)
        + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
}

// --- PNG --------------------------------------------------------------------------------------

// Everything the libpng calls touch lives here, on the heap, so nothing on the stack is left
// indeterminate by the long jump back from an error.
struct PngDecoder {
    std::string_view bytes;
    size_t position = 0;
    cairo_surface_t* surface = nullptr;
    // One pointer per image row, each into the surface, so libpng writes its output there without
    // a copy.
    std::unique_ptr<png_bytep[]> rows;
    // The text the caller gets when decoding fails without pngError having replaced it, for
    // example when the info struct could not be created.
    char message[128] = "corrupt PNG data";
};

// libpng requires that its error callback does not return, so this jumps back to the setjmp in
// readPng or writePng. The text has to be copied first. The encoder registers no error pointer, so
// for it only the jump happens.
void pngError(png_structp png, png_const_charp message)
{
    if (auto* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png)))
        std::snprintf(decoder->message, sizeof decoder->message, "PNG: %s", message);
    png_longjmp(png, 1);
}

// Registered so that libpng does not fall back on its own handler, which prints warnings to
// stderr.
void pngWarning(png_structp, png_const_charp)
{
}

// libpng expects exactly `length` bytes or no return at all, so a short input has to end in
// png_error.
void pngRead(png_structp png, png_bytep out, size_t length)
{
    auto* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
    // `position` never passes the end, so the subtraction cannot wrap. With 100 bytes, position 90
    // and length 20, only 10 are left and the read fails.
    if (length > decoder->bytes.size() - decoder->position)
        png_error(png, "truncated data");
    std::memcpy(out, decoder->bytes.data() + decoder->position, length);
    decoder->position += length;
}

// Reads the image into decoder->surface; false on any error (the message is in the decoder).
bool readPng(PngDecoder* decoder, png_structp png, png_infop info)
{
    // A libpng error below comes back here with a nonzero value. Nothing is freed at this point:
    // the surface and the rows are reachable through the decoder, and decodePng cleans up.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, decoder, pngRead);
    // Has to precede png_read_info, which then refuses a header with a longer side by itself. The
    // total number of pixels is checked separately below.
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!sizeAllowed(width, height))
        png_error(png, "image too large");
    // Deflate packs at most 1032 bytes into one, so a header promising more pixels than the bytes
    // left could hold is a cut-off file: say so before allocating for it.
    double rowBytes = std::ceil(
        width * static_cast<double>(png_get_channels(png, info)) * png_get_bit_depth(png, info) / 8);
    // Each row carries one extra filter byte, hence the + 1; the 64 is slack. An 8-bit RGBA image
    // of 10000 × 5000 needs 40001 × 5000 bytes unpacked, so with less than about 194 KB left it is
    // refused. Channels and bit depth are still the file's own here, because no conversion has
    // been requested yet.
    if ((rowBytes + 1) * height
        > (static_cast<double>(decoder->bytes.size() - decoder->position) + 64) * 1032)
        png_error(png, "truncated data");

    // These requests bring every PNG kind to four bytes per pixel in the order B, G, R, A:
    // palettes, low-bit greys and transparency entries are expanded, 16-bit samples cut to 8 and
    // greys widened to three channels. The 0xff filler becomes the alpha of images that have none;
    // real alpha is kept.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    // With this set before the update below, png_read_image runs all the passes of an interlaced
    // file itself.
    png_set_interlace_handling(png);
    // Applies the requests above to `info`, so that the row size checked next is that of the
    // converted output.
    png_read_update_info(png, info);
    // libpng will write this many bytes through each row pointer, so a different layout could run
    // past the end of a surface row.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected pixel layout");

    // Stored in the decoder at once, so that decodePng can still destroy it if a later error jumps
    // out of this function.
    decoder->surface = detail::createSurface(static_cast<int>(width), static_cast<int>(height));
    // An exception here would pass by the cleanup in decodePng, so a failed allocation yields null
    // and is reported through png_error like the others.
    decoder->rows.reset(new (std::nothrow) png_bytep[height]);
    if (!decoder->surface || !decoder->rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        decoder->rows[y] = reinterpret_cast<png_bytep>(row(decoder->surface, static_cast<int>(y)));
    png_read_image(png, decoder->rows.get());
    // The pixels are complete; what follows them (text chunks, the end marker) is not needed.
    return true;
}

// Straight B, G, R, A bytes → premultiplied ARGB32 words, in place.
void premultiplyRows(cairo_surface_t* surface)
{
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        uint32_t* pixels = row(surface, y);
        auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = bytes + x * 4;
            // All four bytes are read before the word that covers them is stored, which is what
            // makes the conversion in place possible. Alpha is the last byte in memory but the
            // first argument.
            pixels[x] = detail::premultiply(p[3], p[2], p[1], p[0]);
        }
    }
}

// Creates and destroys the libpng structs around readPng, which holds the setjmp. That way an
// error jump always lands in a function that is still running, and the cleanup below is reached on
// success and failure alike.
std::optional<Image> decodePng(std::string_view bytes, double scale, std::string* error)
{
    auto decoder = std::make_unique<PngDecoder>();
    decoder->bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoder.get(), pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // `info` is null whenever `png` is, so this one test covers both creations.
    bool ok = info && readPng(decoder.get(), png, info);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (!ok) {
        if (decoder->surface)
            cairo_surface_destroy(decoder->surface);
        if (error)
            *error = decoder->message;
        return std::nullopt;
    }
    cairo_surface_flush(decoder->surface);
    premultiplyRows(decoder->surface);
    // The pixels were written without cairo's knowledge; it has to be told before it draws from
    // the surface.
    cairo_surface_mark_dirty(decoder->surface);
    return detail::imageFromSurface(decoder->surface, scale);
}

// `out` collects the finished file piece by piece. `line` holds one converted row and is used only
// for images with transparency.
struct PngEncoder {
    std::string out;
    std::unique_ptr<png_byte[]> line;
    char message[128] = "PNG encoding failed";
};

// An exception must not travel through libpng's C frames, so it is caught and turned into a libpng
// error. The jump waits until the catch block has ended, because jumping out of the handler would
// leave the exception unfinished.
void pngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* encoder = static_cast<PngEncoder*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        encoder->out.append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        failed = true;
    }
    if (failed)
        png_error(png, "out of memory");
}

// There is nothing to flush in memory, but passing null would make libpng use its default, which
// treats the I/O pointer as a stdio file.
void pngFlush(png_structp)
{
}

// Stops at the first pixel whose alpha is below 255, such as 0xfe102030; an opaque image is
// scanned to the end.
bool isOpaque(cairo_surface_t* surface, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint32_t* pixels = row(surface, y);
        for (int x = 0; x < width; ++x)
            if (pixels[x] >> 24 != 0xff)
                return false;
    }
    return true;
}

bool writePng(PngEncoder* encoder, png_structp png, png_infop info, cairo_surface_t* surface)
{
    // Errors from libpng, including a failed append in pngWrite, return here; pngData then
    // destroys the structs.
    if (setjmp(png_jmpbuf(png)))
        return false;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    // An opaque picture (every screenshot) goes without the alpha channel: the same pixels, a quarter
    // fewer bytes to filter and compress.
    const bool opaque = isOpaque(surface, width, height);
    png_set_write_fn(png, encoder, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The header goes out before the BGR and filler requests below, because libpng needs to know
    // the colour type to accept a filler when writing.
    png_write_info(png, info);
    if (opaque) {
        // Opaque pixels need no unpremultiplying: libpng drops the alpha byte and orders the colours
        // itself, from cairo's rows as they are (native-endian 0xAARRGGBB), far faster than a loop of
        // ours over every pixel of a screenshot.
        constexpr bool littleEndian = std::endian::native == std::endian::little;
        if (littleEndian)
            png_set_bgr(png);
        // On a little-endian machine 0xff112233 lies in memory as 33 22 11 ff, so the order is
        // swapped and the byte after the colours dropped. On a big-endian one it lies as ff 11 22
        // 33, already in order, with the byte to drop in front.
        png_set_filler(png, 0, littleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
        for (int y = 0; y < height; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(row(surface, y)));
        png_write_end(png, info);
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const uint32_t* pixels = row(surface, y);
        png_bytep out = encoder->line.get();
        for (int x = 0; x < width; ++x) {
            uint8_t argb[4];
            // PNG stores colours not multiplied by alpha. The helper delivers A, R, G, B, and the
            // lines below reorder that to the R, G, B, A of the file.
            detail::unpremultiply(pixels[x], argb);
            *out++ = argb[1];
            *out++ = argb[2];
            *out++ = argb[3];
            *out++ = argb[0];
        }
        png_write_row(png, encoder->line.get());
    }
    png_write_end(png, info);
    return true;
}

// --- JPEG -------------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg only knows this part, and the callbacks cast its address
    // back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Set by jpegEmitMessage during decoding and looked at by readJpeg once the image is finished.
    bool truncated = false;
    char message[JMSG_LENGTH_MAX + 16] = "corrupt JPEG data";
};

// libjpeg's default handler ends the process. This one keeps the formatted text and jumps to the
// setjmp in readJpeg or writeJpeg; it must not return.
void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::snprintf(error->message, sizeof error->message, "JPEG: %s", text);
    std::longjmp(error->jump, 1);
}

// Negative levels are warnings about damaged data, the others mere trace output. Apart from a
// premature end, a warning is counted and decoding goes on.
void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // libjpeg pads a cut-off file with grey and calls it a warning; for us it is a broken image.
    if (info->err->msg_code == JWRN_JPEG_EOF)
        error->truncated = true;
    info->err->num_warnings++;
}

// Replaces the default that prints to stderr.
void jpegOutputMessage(j_common_ptr)
{
}

// `info` points at `error` inside the same object, so a decoder must not be moved or copied once
// it is set up.
struct JpegDecoder {
    jpeg_decompress_struct info;
    JpegError error;
    cairo_surface_t* surface = nullptr;
};

bool readJpeg(JpegDecoder* decoder, std::string_view bytes)
{
    jpeg_decompress_struct* info = &decoder->info;
    // Set before the decompressor is created, since creating it can already fail and jump.
    if (setjmp(decoder->error.jump))
        return false;
    jpeg_create_decompress(info);
    // A progressive image keeps all its coefficients; this bounds that buffer, too.
    info->mem->max_memory_to_use = 512L * 1024 * 1024;
    // libjpeg reads straight from `bytes` without copying, so they have to stay alive until
    // decoding ends.
    jpeg_mem_src(
        info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(info, TRUE);
    if (!sizeAllowed(info->image_width, info->image_height)) {
        std::snprintf(decoder->error.message, sizeof decoder->error.message, "JPEG: image too large");
        return false;
    }
    // Huffman coding spends at least a bit on every 8 × 8 block: fewer bytes than that is a cut-off
    // file, found before the pixels are allocated.
    double blocks = std::ceil(info->image_width / 8.0) * std::ceil(info->image_height / 8.0);
    // An 8000 × 8000 image has 1000 × 1000 blocks and so needs at least 125000 bytes. Arithmetic
    // coding can spend less than a bit on a block, so it is exempt.
    if (!info->arith_code && blocks / 8 > static_cast<double>(bytes.size())) {
        std::snprintf(decoder->error.message, sizeof decoder->error.message, "JPEG: truncated data");
        return false;
    }
    // libjpeg can turn YCCK into CMYK but not CMYK into RGB, so these files are converted by hand
    // below. All others arrive as B, G, R, A with full alpha and need no premultiplying.
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(info);
    int width = static_cast<int>(info->output_width);
    int height = static_cast<int>(info->output_height);
    decoder->surface = detail::createSurface(width, height);
    if (!decoder->surface) {
        std::snprintf(decoder->error.message, sizeof decoder->error.message, "JPEG: image too large");
        return false;
    }
    // Belongs to libjpeg's image pool and is released with it, even after an error jump.
    JSAMPARRAY buffer = (*info->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, static_cast<JDIMENSION>(width) * 4, 1);
    while (info->output_scanline < info->output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline; that also
        // ends the loop.
        int y = static_cast<int>(info->output_scanline);
        uint32_t* out = row(decoder->surface, y);
        if (!cmyk) {
            JSAMPROW target = reinterpret_cast<JSAMPROW>(out);
            jpeg_read_scanlines(info, &target, 1);
            continue;
        }
        jpeg_read_scanlines(info, buffer, 1);
        // Adobe writes CMYK inverted: each channel is already "how much light".
        for (int x = 0; x < width; ++x) {
            const JSAMPLE* p = buffer[0] + x * 4;
            uint32_t k = p[3];
            // With p = 255, 128, 0 and k = 128 the channels become 128, 64 and 0, giving
            // 0xff804000.
            out[x] = 0xff000000u | (p[0] * k / 255) << 16 | (p[1] * k / 255) << 8 | (p[2] * k / 255);
        }
    }
    jpeg_finish_decompress(info);
    // Checked only after the finish, so a premature end noticed at any stage counts, even though
    // every row was filled.
    if (decoder->error.truncated) {
        std::snprintf(decoder->error.message, sizeof decoder->error.message, "JPEG: truncated data");
        return false;
    }
    return true;
}

std::optional<Image> decodeJpeg(std::string_view bytes, double scale, std::string* error)
{
    auto decoder = std::make_unique<JpegDecoder>();
    // Fills in the defaults, of which three are replaced; format_message stays and is used by
    // jpegErrorExit. All this comes before readJpeg because the first libjpeg call there may
    // already report an error.
    decoder->info.err = jpeg_std_error(&decoder->error.manager);
    decoder->error.manager.error_exit = jpegErrorExit;
    decoder->error.manager.emit_message = jpegEmitMessage;
    decoder->error.manager.output_message = jpegOutputMessage;
    bool ok = readJpeg(decoder.get(), bytes);
    jpeg_destroy_decompress(&decoder->info);
    if (!ok) {
        if (decoder->surface)
            cairo_surface_destroy(decoder->surface);
        if (error)
            *error = decoder->error.message;
        return std::nullopt;
    }
    cairo_surface_mark_dirty(decoder->surface);
    return detail::imageFromSurface(decoder->surface, scale);
}

struct JpegEncoder {
    jpeg_compress_struct info;
    JpegError error;
    // Starting from null and 0 makes libjpeg allocate the buffer itself and grow it as needed. It
    // comes from malloc, so jpegData releases it with free.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
};

bool writeJpeg(JpegEncoder* encoder, cairo_surface_t* surface, int quality)
{
    jpeg_compress_struct* info = &encoder->info;
    if (setjmp(encoder->error.jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &encoder->out, &encoder->outSize);
    info->image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(surface));
    info->image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(surface));
    // Premultiplied pixels read without alpha: transparency comes out black.
    info->input_components = 4;
    info->in_color_space = JCS_EXT_BGRX;
    // Derives its settings from the input colour space, so that is set before; it also resets the
    // quality, so that is set after.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row(surface, static_cast<int>(info->next_scanline)));
        jpeg_write_scanlines(info, &line, 1);
    }
    // Writes out the remaining data and stores the final buffer and size in the encoder.
    jpeg_finish_compress(info);
    return true;
}

// --- GIF --------------------------------------------------------------------------------------

struct GifReader {
    std::string_view bytes;
    size_t position = 0;
};

// Unlike pngRead, a short read is no error here: the smaller count tells giflib that the data has
// ended.
int gifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* reader = static_cast<GifReader*>(gif->UserData);
    if (length <= 0)
        return 0;
    size_t count = std::min(static_cast<size_t>(length), reader->bytes.size() - reader->position);
    std::memcpy(out, reader->bytes.data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

// Lets the unique_ptr in decodeGif close the file on each of its many exits; an error while
// closing no longer matters.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// Walks the records of the file and paints each picture onto one shared canvas, which is copied
// out whole as a frame. A `break` from the main loop keeps the frames made so far, while `fail`
// discards them.
std::optional<Image> decodeGif(std::string_view bytes, double scale, std::string* error)
{
    auto fail = [&](const char* message) -> std::optional<Image> {
        if (error)
            *error = std::string("GIF: ") + message;
        return std::nullopt;
    };
    // Declared before `gif`, so it is destroyed after it; giflib holds a pointer to it.
    GifReader reader{bytes, 0};
    int status = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, gifRead, &status));
    if (!gif)
        return fail("corrupt header");
    int width = gif->SWidth, height = gif->SHeight;
    if (!sizeAllowed(width, height))
        return fail("image too large");

    std::vector<uint32_t> canvas; // made with the first frame, so a broken file allocates little
    // The canvas as it was before a frame that asks to be undone afterwards.
    std::vector<uint32_t> previous;
    std::vector<GifPixelType> indexes;
    std::vector<ImageFrame> frames;
    long long pixelsUsed = 0;
    // Filled by a graphics control extension and valid for the next picture only.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    bool complete = false;

    while (!complete) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            break;
        if (type == TERMINATE_RECORD_TYPE) {
            complete = true;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR)
                break;
            // The first byte is the block's length and the data follows it; a control block has
            // four bytes of data.
            if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4)
                DGifExtensionToGCB(extension[0], extension + 1, &control);
            bool broken = false;
            // All sub-blocks have to be consumed, up to the null that ends them, or the next
            // record would be read from the middle of this one.
            while (extension) {
                if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) {
                    broken = true;
                    break;
                }
            }
            if (broken)
                break;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                break;
            const GifImageDesc& desc = gif->Image;
            // A frame's own colour table takes precedence over the one shared by the file.
            const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
            if (!colors || !sizeAllowed(desc.Width, desc.Height))
                break;
            // Counts the whole canvas even for a small picture, because each frame is stored at
            // canvas size. At 1000 × 1000 pixels, 67 frames fit and the 68th rejects the file.
            pixelsUsed += static_cast<long long>(width) * height;
            if (pixelsUsed > Image::kMaxPixels)
                return fail("animation too large");
            // LZW turns a byte into at most a few thousand pixels; more than that is a cut-off file.
            long long area = static_cast<long long>(desc.Width) * desc.Height;
            // A 10000 × 6000 picture gives 6000, so at least 5744 bytes must be left for it.
            if (area / 10000 > static_cast<long long>(reader.bytes.size() - reader.position) + 256)
                break;

            // Interlaced frames arrive in four passes of rows.
            indexes.resize(static_cast<size_t>(area));
            static const int kStart[] = {0, 4, 2, 1};
            // For 10 rows the passes deliver 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
            // Storing each at its own place leaves `indexes` in top-to-bottom order.
            static const int kStep[] = {8, 8, 4, 2};
            int passes = desc.Interlace ? 4 : 1;
            bool broken = false;
            for (int pass = 0; pass < passes && !broken; ++pass) {
                int start = desc.Interlace ? kStart[pass] : 0;
                int step = desc.Interlace ? kStep[pass] : 1;
                for (int y = start; y < desc.Height; y += step) {
                    if (DGifGetLine(
                            gif.get(), indexes.data() + static_cast<size_t>(y) * desc.Width, desc.Width)
                        == GIF_ERROR) {
                        broken = true;
                        break;
                    }
                }
            }
            // The canvas is still untouched here, so a half-read picture leaves no trace.
            if (broken)
                break;

            if (canvas.empty())
                canvas.assign(static_cast<size_t>(width) * height, 0);
            // Has to happen before the picture is painted.
            if (control.DisposalMode == DISPOSE_PREVIOUS)
                previous = canvas;
            for (int y = 0; y < desc.Height; ++y) {
                long long canvasY = static_cast<long long>(desc.Top) + y;
                if (canvasY < 0 || canvasY >= height)
                    continue;
                const GifPixelType* source = indexes.data() + static_cast<size_t>(y) * desc.Width;
                for (int x = 0; x < desc.Width; ++x) {
                    long long canvasX = static_cast<long long>(desc.Left) + x;
                    int index = source[x];
                    // Skipped pixels keep what earlier frames left on the canvas. The last test
                    // keeps an index beyond the colour table from being looked up.
                    if (canvasX >= width || index == control.TransparentColor || index >= colors->ColorCount)
                        continue;
                    const GifColorType& c = colors->Colors[index];
                    // Canvas pixels are either fully opaque or 0, so they are valid premultiplied
                    // values as they stand.
                    canvas[static_cast<size_t>(canvasY) * width + static_cast<size_t>(canvasX)]
                        = 0xff000000u | c.Red << 16 | c.Green << 8 | c.Blue;
                }
            }

            // Each frame gets a surface of its own, since the canvas goes on changing.
            cairo_surface_t* surface = detail::createSurface(width, height);
            if (!surface)
                return fail("out of memory");
            cairo_surface_flush(surface);
            for (int y = 0; y < height; ++y)
                std::memcpy(row(surface, y), canvas.data() + static_cast<size_t>(y) * width, width * 4u);
            cairo_surface_mark_dirty(surface);
            // Browsers treat delays under 10 ms as "as fast as allowed": 100 ms.
            double delay = control.DelayTime / 100.0;
            // Delays come in hundredths of a second. The limit of 0.011 catches 0 and 1, which
            // become 0.1 s, while 2 stays 0.02 s.
            frames.push_back({detail::imageFromSurface(surface, scale), delay < 0.011 ? 0.1 : delay});

            // Disposal prepares the canvas for the next picture, so it follows the copy above.
            // Only the part of the picture's rectangle inside the canvas is cleared: at left 80
            // and width 50 on a canvas 100 wide, columns 80 to 99.
            if (control.DisposalMode == DISPOSE_BACKGROUND) {
                for (long long y = std::max(0, desc.Top);
                     y < std::min<long long>(height, 0LL + desc.Top + desc.Height); ++y)
                    for (long long x = std::max(0, desc.Left);
                         x < std::min<long long>(width, 0LL + desc.Left + desc.Width); ++x)
                        canvas[static_cast<size_t>(y * width + x)] = 0;
            } else if (control.DisposalMode == DISPOSE_PREVIOUS && previous.size() == canvas.size()) {
                canvas = previous;
            }
            // Without the reset, a picture lacking its own control block would inherit this one's
            // delay, transparency and disposal.
            control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        } else {
            break;
        }
    }
    // A file cut short keeps the frames that arrived whole; with none it is broken.
    if (frames.empty())
        return fail(complete ? "no frames" : "corrupt or truncated data");
    return detail::animatedImage(std::move(frames));
}

} // namespace

std::optional<Image> Image::decode(std::string_view bytes, double scale, std::string* error)
{
    // Input shorter than the signature simply fails to match, since substr is cut at the end.
    auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    // The size in points is the pixel size divided by the scale, so zero and negative values are
    // replaced.
    if (scale <= 0)
        scale = 1;
    // Catches what C++ code throws, such as a failed vector allocation in decodeGif; the C
    // libraries' errors have already become return values.
    try {
        if (starts("\x89PNG\r\n\x1a\n"))
            return decodePng(bytes, scale, error);
        if (starts("\xff\xd8\xff"))
            return decodeJpeg(bytes, scale, error);
        if (starts("GIF87a") || starts("GIF89a"))
            return decodeGif(bytes, scale, error);
    } catch (const std::exception& exception) {
        if (error)
            *error = exception.what();
        return std::nullopt;
    }
    if (error)
        *error = bytes.empty() ? "no data" : "not a PNG, JPEG or GIF image";
    return std::nullopt;
}

std::optional<std::string> Image::pngData() const
{
    if (!data_)
        return std::nullopt;
    auto encoder = std::make_unique<PngEncoder>();
    // Allocated here rather than in writePng, so that an error jump cannot lose it; a null result
    // is caught before writing starts.
    encoder->line.reset(new (std::nothrow) png_byte[static_cast<size_t>(pixelWidth()) * 4]);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Makes cairo complete any pending drawing before the pixels are read directly.
    cairo_surface_flush(data_->surface);
    bool ok = info && encoder->line && writePng(encoder.get(), png, info, data_->surface);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok)
        return std::nullopt;
    // `out` is a member, not a local variable, so without the move the whole file would be copied.
    return std::move(encoder->out);
}

std::optional<std::string> Image::jpegData(double quality) const
{
    if (!data_)
        return std::nullopt;
    auto encoder = std::make_unique<JpegEncoder>();
    encoder->info.err = jpeg_std_error(&encoder->error.manager);
    encoder->error.manager.error_exit = jpegErrorExit;
    encoder->error.manager.emit_message = jpegEmitMessage;
    encoder->error.manager.output_message = jpegOutputMessage;
    // 0.85 becomes 85; 0 is raised to 1 and 1.5 lowered to 100.
    int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    cairo_surface_flush(data_->surface);
    bool ok = writeJpeg(encoder.get(), data_->surface, q);
    jpeg_destroy_compress(&encoder->info);
    std::optional<std::string> out;
    // The length is passed because the data contains zero bytes. The string is a copy, so the
    // buffer can be freed next.
    if (ok)
        out.emplace(reinterpret_cast<const char*>(encoder->out), encoder->outSize);
    std::free(encoder->out);
    return out;
}

} // namespace gfx
