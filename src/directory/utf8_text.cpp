/*
 * Only bytes starting with the UTF-8 BOM go through a decoder told to keep it as U+FEFF; all
 * others take the plain fromUtf8 path.
 */
#include "directory/utf8_text.h"
#include <QStringDecoder>

QString Utf8Text(std::string_view Bytes) {
    const QByteArrayView View(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    if (!View.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(View);
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
    return Decoder.decode(View);
}
