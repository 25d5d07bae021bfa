// libjpeg reports errors by calling error_exit, which must not return; ours jumps back to
// Run with longjmp. Nothing with a destructor lives in the frames the jump crosses, and every
// value Run needs after a jump is kept in TDecoding, outside Run's own frame.
#include "JpegReader.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/SysUtils.h"

namespace JpegReader {

namespace {

// A JPEG of one flat colour with arithmetic coding spends well under a bit on each 8 x 8
// block; more pixels than this for each byte of the file is a header asking for a huge
// allocation, not a picture.
constexpr std::uint64_t MaxPixelsPerByte = 8192;

struct TErrorManager {
    jpeg_error_mgr Pub;  // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr Info) {
    TErrorManager* Errors = reinterpret_cast<TErrorManager*>(Info->err);
    (*Info->err->format_message)(Info, Errors->Message);
    std::longjmp(Errors->Jump, 1);
}

// Level -1 is a warning about the data ("Corrupt JPEG data: ...", "Premature end of JPEG
// file"); libjpeg would carry on with invented data, so it fails like an error. Trace messages
// (levels 0 and up) are dropped.
void EmitMessage(j_common_ptr Info, int Level) {
    if (Level < 0) ErrorExit(Info);
}

void OutputMessage(j_common_ptr) {}

struct TDecoding {
    jpeg_decompress_struct Info;
    TErrorManager Errors;
    bool Created = false;
    std::string Refusal;  // set when the header is acceptable to libjpeg but not to us
    PixelMemory::TBuffer<std::uint32_t> Pixels;  // not cleared: every row is decoded into it
    std::vector<JSAMPLE> Row;                    // CMYK scan line

    ~TDecoding() {
        if (Created) jpeg_destroy_decompress(&Info);
    }
};

bool Run(TDecoding& D, const unsigned char* Data, std::size_t Size) {
    D.Info.err = jpeg_std_error(&D.Errors.Pub);
    D.Errors.Pub.error_exit = ErrorExit;
    D.Errors.Pub.emit_message = EmitMessage;
    D.Errors.Pub.output_message = OutputMessage;
    if (setjmp(D.Errors.Jump)) return false;
    jpeg_create_decompress(&D.Info);
    D.Created = true;
    jpeg_mem_src(&D.Info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(&D.Info, TRUE);

    const std::uint64_t W = D.Info.image_width, H = D.Info.image_height;
    if (W * H > INT32_MAX / 4) {
        D.Refusal = "the image is too large";
        return false;
    }
    if (W * H > MaxPixelsPerByte * Size) {
        D.Refusal = "far more pixels than the file can hold";
        return false;
    }
    const bool Cmyk = D.Info.jpeg_color_space == JCS_CMYK || D.Info.jpeg_color_space == JCS_YCCK;
    // Blue, green, red and a padding byte (set to 0xFF) are exactly the bitmap's pixel layout,
    // so colour and grayscale rows are decoded straight into the result.
    D.Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&D.Info);
    if (D.Info.output_width != W || D.Info.output_height != H) {
        D.Refusal = "libjpeg changed the image size";
        return false;
    }
    D.Pixels = PixelMemory::Allocate<std::uint32_t>(W * H);
    if (Cmyk) D.Row.resize(W * 4);
    while (D.Info.output_scanline < D.Info.output_height) {
        std::uint32_t* Out = D.Pixels.get() + std::size_t{D.Info.output_scanline} * W;
        JSAMPROW Rows[1] = {Cmyk ? D.Row.data() : reinterpret_cast<JSAMPROW>(Out)};
        if (jpeg_read_scanlines(&D.Info, Rows, 1) != 1) {
            D.Refusal = "libjpeg returned no scan line";
            return false;
        }
        if (Cmyk) {
            const JSAMPLE* S = D.Row.data();
            for (std::uint64_t X = 0; X < W; ++X, S += 4) {
                const unsigned K = S[3];
                Out[X] = (S[0] * K + 127) / 255 << 16 | (S[1] * K + 127) / 255 << 8 | (S[2] * K + 127) / 255;
            }
        }
    }
    // Reads up to the end marker, so that a file cut off after its last scan line fails too.
    jpeg_finish_decompress(&D.Info);
    return true;
}

}  // namespace

void Decode(const unsigned char* Data, std::size_t Size, int& Width, int& Height,
            PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    TDecoding D;
    if (!Run(D, Data, Size))
        throw Exception(AnsiString("JPEG: " + (D.Refusal.empty() ? std::string(D.Errors.Message) : D.Refusal)));
    Width = static_cast<int>(D.Info.output_width);
    Height = static_cast<int>(D.Info.output_height);
    Pixels = std::move(D.Pixels);
}

}  // namespace JpegReader
