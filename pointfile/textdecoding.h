// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the user's system says about text that is not Unicode.
struct TextLocale
{
    // The locale's character encoding by name: "UTF-8", "GB18030", "ISO-8859-1", or on Windows
    // its ANSI code page, "CP936".
    QByteArray encoding;
    QStringList languages; // the user's, most wanted first, as QLocale::uiLanguages() gives them

    static TextLocale system();
};

// The text of a point file's bytes. A byte-order mark names their encoding; bytes that are
// valid UTF-8 are UTF-8; others are in the locale's encoding, except that under a UTF-8
// locale they are GB18030 for a user who reads Chinese: such files come from Chinese Windows,
// whose code page, GBK, GB18030 contains. `isText` is set to whether the bytes are text there:
// without NUL characters, and at most a quarter of them not valid in the encoding read in.
QString decodeText(const QByteArray &bytes, const TextLocale &locale, bool *isText = nullptr);
