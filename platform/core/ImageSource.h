// An image file's bytes as the readers (BmpReader, JpegReader) take them: read once, in order,
// from the start, a part at a time, so that a large file is never held whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

inline namespace KadrantInternal {

class TImageSource {
public:
    virtual ~TImageSource() = default;
    // The file's length in bytes.
    virtual std::size_t Size() const = 0;
    // Reads the next Count bytes into To; returns how many there were (fewer only at the end of
    // the file). Throws when the file cannot be read.
    virtual std::size_t Read(unsigned char* To, std::size_t Count) = 0;
};

// A file held in memory.
class TMemorySource final : public TImageSource {
public:
    TMemorySource(const unsigned char* Data, std::size_t Size) : FData(Data), FSize(Size) {}
    std::size_t Size() const override { return FSize; }
    std::size_t Read(unsigned char* To, std::size_t Count) override {
        Count = std::min(Count, FSize - FAt);
        if (Count > 0) std::memcpy(To, FData + FAt, Count);
        FAt += Count;
        return Count;
    }

private:
    const unsigned char* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
};

}  // namespace KadrantInternal
