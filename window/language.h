// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The languages the window speaks: Chinese, in which its texts are written, and English.
enum class Language { Chinese, English };

// `forced` ("zh" or "en", from --lang) wins. Otherwise the first of the user's languages, most
// wanted first as QLocale::uiLanguages() gives them, that is Chinese or English decides;
// English when none is.
Language chooseLanguage(const QStringList &uiLanguages, const QString &forced = QString());

// Puts `language` in effect for the texts made from now on, the toolkit's own (file dialogs,
// context menus) too when the system has a translation for them. Call it before the window
// is made; a second call replaces what the first put in.
void useLanguage(Language language);
