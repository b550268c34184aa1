// SPDX-License-Identifier: MIT
#include "textdecoding.h"

#include <QLocale>
#include <QTextCodec>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace {

constexpr int utf8Mib = 106;
constexpr int asciiMib = 3;

// The codec for bytes that are not UTF-8.
QTextCodec *fallbackCodec(const TextLocale &locale)
{
    QTextCodec *codec = QTextCodec::codecForName(locale.encoding);
    if (!codec)
        codec = QTextCodec::codecForLocale();
    // The C locale's ASCII says no more about other bytes than UTF-8 does.
    const bool unicodeLocale = codec->mibEnum() == utf8Mib || codec->mibEnum() == asciiMib;
    const bool readsChinese =
        std::any_of(locale.languages.begin(), locale.languages.end(), [](const QString &name) {
            return QLocale(name).language() == QLocale::Chinese;
        });
    if (unicodeLocale && readsChinese)
        return QTextCodec::codecForName("GB18030");
    return codec;
}

} // namespace

TextLocale TextLocale::system()
{
#ifdef Q_OS_WIN
    const UINT codePage = GetACP();
    const QByteArray encoding =
        codePage == CP_UTF8 ? QByteArray("UTF-8") : "CP" + QByteArray::number(uint(codePage));
#else
    // The application object has set the locale from the environment.
    const QByteArray encoding(nl_langinfo(CODESET));
#endif
    return {encoding, QLocale::system().uiLanguages()};
}

QString decodeText(const QByteArray &bytes, const TextLocale &locale, bool *isText)
{
    int invalid = 0;
    const auto decode = [&](const QTextCodec *codec) {
        QTextCodec::ConverterState state;
        const QString text = codec->toUnicode(bytes.constData(), int(bytes.size()), &state);
        invalid = state.invalidChars + state.remainingChars;
        return text;
    };
    QString text;
    if (const QTextCodec *marked = QTextCodec::codecForUtfText(bytes, nullptr)) {
        text = decode(marked);
    } else {
        text = decode(QTextCodec::codecForMib(utf8Mib));
        if (invalid > 0)
            text = decode(fallbackCodec(locale));
    }
    // A note with a byte of another system is still text; bytes of which much is no character
    // are not.
    if (isText)
        *isText = qint64(invalid) * 4 <= text.size() && !text.contains(QChar(0));
    return text;
}
