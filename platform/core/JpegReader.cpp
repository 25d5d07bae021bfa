// Damaged files. libjpeg reads on past many faults with a warning (emit_message at level -1).
// The rule: a file is read when every warning it gives leaves the picture as the file's data
// describes it, and refused when libjpeg would make up pixels (zeros where data is missing or
// unreadable, a guessed colour transform). By message code:
//   read     JWRN_EXTRANEOUS_DATA  bytes before a marker, skipped (not after arithmetic-coded
//                                  data, see EmitMessage)
//            JWRN_JFIF_MAJOR       a JFIF version from the future
//            JWRN_NOT_SEQUENTIAL   scan fields that sequential decoding does not use
//            JWRN_BOGUS_ICC        a broken colour profile, which is not read
//            JWRN_JPEG_EOF         only when the file lacks nothing but its end marker: after the
//                                  last scan line, or in the only scan of a sequential
//                                  Huffman-coded image with no bit it needed missing, or after a
//                                  progressive image's scans brought every coefficient to full
//                                  precision (see EndOfFileIsHarmless)
//   refused  JWRN_JPEG_EOF         anywhere else: the rest of the image would be zeros
//            JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE, JWRN_MUST_RESYNC
//                                  entropy data missing or corrupt, filled in
//            JWRN_BOGUS_PROGRESSION coefficients that no scan gave
//            JWRN_ADOBE_XFORM      colours from a guessed transform
//            any other warning
// A refused file fails like one libjpeg cannot read at all; nothing it decoded is kept.
//
// libjpeg reports errors by calling error_exit, which must not return; ours jumps back to
// Run with longjmp. Nothing with a destructor lives in the frames the jump crosses, and every
// value Run needs after a jump is kept in TDecoding, outside Run's own frame.
#include "JpegReader.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <jerror.h>  // the codes of libjpeg's messages
#include <jpeglib.h>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

inline namespace KadrantInternal {
namespace JpegReader {

namespace {

struct TErrorManager {
    jpeg_error_mgr Pub;  // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    enum { Header, Decoding, Finishing } Stage = Header;
    bool EndedEarly = false;  // the file ended where the last scan might have been complete
};

void ErrorExit(j_common_ptr Info) {
    TErrorManager* Errors = reinterpret_cast<TErrorManager*>(Info->err);
    (*Info->err->format_message)(Info, Errors->Message);
    std::longjmp(Errors->Jump, 1);
}

// The end of the file, where the end marker should have been. Harmless once every scan line has
// been read, and harmless during the last scan if no bit that was needed is missing: then the
// Huffman decoder, which warns as soon as it runs short, says so later. Anywhere else (in the
// headers, between scans of a multi-scan image, in arithmetic-coded data, which may legally end
// early and is then filled with zeros) the rest of the image would be made up.
bool EndOfFileIsHarmless(j_decompress_ptr Info, TErrorManager& Errors) {
    if (Errors.Stage == TErrorManager::Finishing) return true;
    if (Errors.Stage != TErrorManager::Decoding || Info->arith_code) return false;
    // A sequential scan of every component is the only scan there is; a progressive image's
    // last scan is known only once all of them are in (see CompleteProgression).
    if (Info->progressive_mode || Info->comps_in_scan == Info->num_components) {
        Errors.EndedEarly = true;
        return true;
    }
    return false;
}

// Warnings (level -1) by the rule at the top; trace messages (levels 0 and up) are dropped.
void EmitMessage(j_common_ptr Info, int Level) {
    if (Level >= 0) return;
    TErrorManager* Errors = reinterpret_cast<TErrorManager*>(Info->err);
    const j_decompress_ptr Decompress = reinterpret_cast<j_decompress_ptr>(Info);
    switch (Info->err->msg_code) {
        case JWRN_EXTRANEOUS_DATA:
            // Bytes before a marker, skipped. Except after arithmetic-coded data: its decoder takes
            // any marker, even one that bit damage made, as the end of its data and goes on with
            // zeros, so bytes left over after its scan are the data it never decoded.
            if (Errors->Stage == TErrorManager::Header || !Decompress->arith_code) return;
            break;
        case JWRN_JFIF_MAJOR:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_ICC:
            return;
        case JWRN_JPEG_EOF:
            if (EndOfFileIsHarmless(Decompress, *Errors)) return;
            break;
        default:
            break;
    }
    ErrorExit(Info);
}

void OutputMessage(j_common_ptr) {}

// Whether every coefficient of every component has reached full precision.
bool CompleteProgression(const jpeg_decompress_struct& Info) {
    if (!Info.coef_bits) return false;
    for (int C = 0; C < Info.num_components; ++C)
        for (int K = 0; K < DCTSIZE2; ++K)
            if (Info.coef_bits[C][K] != 0) return false;
    return true;
}

// The most pixels a Huffman-coded file of Size bytes can describe. Every block of a component
// takes at least one bit (its DC code) in the first scan that holds it, and a component has at
// least max_h * max_v / (h * v) times fewer blocks than the image has 8 x 8 squares: so
// 8 * 64 * max_h * max_v / min(h * v) pixels a byte, at most 512 * 16 = 8192 (4 x 4 subsampling).
// Arithmetic-coded data has no such bound: its coder spends far less than a bit on each block of
// a flat image and drops the zero bytes it ends with, so a flat picture of any size fits in a
// few hundred bytes. Those are bounded only by the size the loader takes.
std::uint64_t MostHuffmanPixels(const jpeg_decompress_struct& Info, std::size_t Size) {
    const int Most = Info.max_h_samp_factor * Info.max_v_samp_factor;
    int Fewest = Most;
    for (int C = 0; C < Info.num_components; ++C)
        Fewest = std::min(Fewest, Info.comp_info[C].h_samp_factor * Info.comp_info[C].v_samp_factor);
    return std::uint64_t{8} * 64 * std::uint64_t(Most) * Size / std::uint64_t(Fewest);
}

// A source manager that reads the file as libjpeg asks for its bytes, and ends the data as
// jpeg_mem_src does: with a warning (JWRN_JPEG_EOF) and an end marker inserted, whenever more is
// asked for past the end. What the file throws must not cross libjpeg's frames: it is kept,
// and libjpeg is stopped as on an error.
struct TFileSourceManager {
    jpeg_source_mgr Pub;  // first, so that libjpeg's pointer to it is a pointer to the whole
    TImageSource* File = nullptr;
    // Up to 1 MB at a time, or the whole file if smaller: libjpeg's Huffman decoder takes its
    // faster path only while a few kB of data are left in the buffer.
    PixelMemory::TBuffer<JOCTET> Buffer;
    std::size_t BufferSize = 0;
    std::exception_ptr Failure;
    static constexpr JOCTET EndMarker[2] = {0xFF, JPEG_EOI};

    static void Init(j_decompress_ptr) {}
    static void Term(j_decompress_ptr) {}

    static boolean Fill(j_decompress_ptr Info) {
        TFileSourceManager* Source = reinterpret_cast<TFileSourceManager*>(Info->src);
        std::size_t Got = 0;
        try {
            Got = Source->File->Read(Source->Buffer.get(), Source->BufferSize);
        } catch (...) {
            Source->Failure = std::current_exception();
        }
        if (Source->Failure) ERREXIT(Info, JERR_FILE_READ);
        if (Got == 0) {
            WARNMS(Info, JWRN_JPEG_EOF);
            Source->Pub.next_input_byte = EndMarker;
            Source->Pub.bytes_in_buffer = sizeof EndMarker;
            return TRUE;
        }
        Source->Pub.next_input_byte = Source->Buffer.get();
        Source->Pub.bytes_in_buffer = Got;
        return TRUE;
    }

    static void Skip(j_decompress_ptr Info, long Bytes) {
        jpeg_source_mgr* Source = Info->src;
        if (Bytes <= 0) return;
        while (Bytes > static_cast<long>(Source->bytes_in_buffer)) {
            Bytes -= static_cast<long>(Source->bytes_in_buffer);
            Fill(Info);
        }
        Source->next_input_byte += Bytes;
        Source->bytes_in_buffer -= static_cast<std::size_t>(Bytes);
    }

    void Attach(j_decompress_ptr Info, TImageSource& From) {
        File = &From;
        BufferSize = std::clamp<std::size_t>(From.Size() + 1, 4096, std::size_t{1} << 20);
        Buffer = PixelMemory::Allocate<JOCTET>(BufferSize);
        Pub.init_source = Init;
        Pub.fill_input_buffer = Fill;
        Pub.skip_input_data = Skip;
        Pub.resync_to_restart = jpeg_resync_to_restart;
        Pub.term_source = Term;
        Pub.bytes_in_buffer = 0;
        Pub.next_input_byte = nullptr;
        Info->src = &Pub;
    }
};

struct TDecoding {
    jpeg_decompress_struct Info;
    TFileSourceManager Source;
    TErrorManager Errors;
    bool Created = false;
    std::string Refusal;                         // set when the header is acceptable to libjpeg but not to us
    bool TooLarge = false;                       // the refusal is the image's size
    PixelMemory::TBuffer<std::uint32_t> Pixels;  // not cleared: every row is decoded into it
    std::vector<JSAMPLE> Row;                    // CMYK scan line

    ~TDecoding() {
        if (Created) jpeg_destroy_decompress(&Info);
    }
};

bool Run(TDecoding& D, TImageSource& File) {
    const std::size_t Size = File.Size();
    D.Info.err = jpeg_std_error(&D.Errors.Pub);
    D.Errors.Pub.error_exit = ErrorExit;
    D.Errors.Pub.emit_message = EmitMessage;
    D.Errors.Pub.output_message = OutputMessage;
    if (setjmp(D.Errors.Jump)) return false;
    jpeg_create_decompress(&D.Info);
    D.Created = true;
    D.Source.Attach(&D.Info, File);
    jpeg_read_header(&D.Info, TRUE);
    D.Errors.Stage = TErrorManager::Decoding;

    const std::uint64_t W = D.Info.image_width, H = D.Info.image_height;
    // The texture buffer's byte count is a 32-bit signed product: 536,870,911 pixels at most,
    // 23170 x 23170 as a square. That is also the largest image of any coding read here.
    if (W * H > INT32_MAX / 4) {
        D.Refusal = "the image is too large";
        D.TooLarge = true;
        return false;
    }
    if (!D.Info.arith_code && W * H > MostHuffmanPixels(D.Info, Size)) {
        D.Refusal = "far more pixels than the file can hold";
        return false;
    }
    const bool Cmyk = D.Info.jpeg_color_space == JCS_CMYK || D.Info.jpeg_color_space == JCS_YCCK;
    // Blue, green, red and a padding byte (set to 0xFF) are exactly the bitmap's pixel layout,
    // so colour and grayscale rows are decoded straight into the result.
    D.Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&D.Info);
    // A progressive image has been read whole by now; one whose file ended between scans
    // lacks detail that its last scans would have given.
    if (D.Errors.EndedEarly && D.Info.progressive_mode && !CompleteProgression(D.Info)) {
        D.Refusal = "the file ends before its last scan";
        return false;
    }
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
    // Reads up to the end marker; a file that ends without one is complete all the same.
    D.Errors.Stage = TErrorManager::Finishing;
    jpeg_finish_decompress(&D.Info);
    return true;
}

}  // namespace

void Decode(const unsigned char* Data, std::size_t Size, int& Width, int& Height,
            PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    TMemorySource File(Data, Size);
    Decode(File, Width, Height, Pixels);
}

void Decode(TImageSource& File, int& Width, int& Height, PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    TDecoding D;
    if (!Run(D, File)) {
        if (D.Source.Failure) std::rethrow_exception(D.Source.Failure);
        const std::string Why = D.Refusal.empty() ? std::string(D.Errors.Message) : D.Refusal;
        if (D.TooLarge)
            throw EInvalidGraphic(TImageFault::TooLarge, "",
                                  Why + ": " + std::to_string(D.Info.image_width) + " x " +
                                      std::to_string(D.Info.image_height) + " pixels",
                                  AnsiString("JPEG: " + Why));
        throw Exception(AnsiString("JPEG: " + Why));
    }
    Width = static_cast<int>(D.Info.output_width);
    Height = static_cast<int>(D.Info.output_height);
    Pixels = std::move(D.Pixels);
}

}  // namespace JpegReader
}  // namespace KadrantInternal
