// Baseline for texture loading: QImage alone reads the file (BMP or JPEG) and converts it to
// 32-bit red-green-blue-alpha pixels, the buffer the texture loader produces. Prints load_ms,
// the median of N loads, and top_mean (BenchCommon.h).   kadrant_base_qimage FILE N
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchCommon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kadrant_base_qimage FILE N\n");
        return 2;
    }
    QCoreApplication App(argc, argv);
    // Qt 6 refuses pictures over 256 MB unless told otherwise, as a program loading them does.
    QImageReader::setAllocationLimit(0);
    const QString Name = QString::fromLocal8Bit(argv[1]);
    const int N = std::atoi(argv[2]);
    std::vector<double> Ms;
    double Mean = 0;
    for (int i = 0; i < N; ++i) {
        const auto T0 = std::chrono::steady_clock::now();
        QImage Image = QImage(Name).convertToFormat(QImage::Format_RGBA8888);
        const auto T1 = std::chrono::steady_clock::now();
        if (Image.isNull()) return 1;
        if (i == 0)
            Mean = Bench::TopMean(Image.constBits(), Image.width(), Image.height(),
                                  static_cast<size_t>(Image.bytesPerLine()));
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    }
    Bench::Result("load_ms", Bench::Median(Ms));
    Bench::Result("top_mean", Mean);
    return 0;
}
