// Build tool: writes the icon at one more hicolor size, scaled down from the largest PNG.
// Usage: icon_sizes SOURCE.png SIZE TARGET.png

#include <QImage>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: icon_sizes SOURCE.png SIZE TARGET.png\n", stderr);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (source.isNull() || !ok || size <= 0 || size > source.width()) {
        std::fprintf(stderr, "icon_sizes: cannot make a %s pixel icon from %s\n", argv[2], argv[1]);
        return 1;
    }
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return scaled.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
