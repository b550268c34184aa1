// SPDX-License-Identifier: MIT
#include "language.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

Language chooseLanguage(const QStringList &uiLanguages, const QString &forced)
{
    if (!forced.isEmpty())
        return forced == QLatin1String("zh") ? Language::Chinese : Language::English;
    for (const QString &name : uiLanguages) {
        // "zh", "zh-CN", "zh_TW", "zh-Hans-CN"; "C" and "POSIX" are no language.
        const QString language =
            name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (language.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0)
            return Language::Chinese;
        if (language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            return Language::English;
    }
    return Language::English;
}

void useLanguage(Language language)
{
    // The translations are built into the program (and into the tests, which link the window).
    Q_INIT_RESOURCE(translations);

    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const std::unique_ptr<QTranslator> &translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();

    const auto install = [](std::unique_ptr<QTranslator> translator) {
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    };
    if (language == Language::English) {
        auto own = std::make_unique<QTranslator>();
        if (own->load(QStringLiteral(":/translations/clicker_en.qm")))
            install(std::move(own));
        else
            qWarning("The English translation is missing from the program");
        return; // the toolkit's texts are English to begin with
    }

    // The toolkit's texts in Chinese: the user's own variant when the system is a Chinese one
    // (Traditional in Taiwan), else Simplified.
    const QLocale system = QLocale::system();
    const QLocale chinese(QLocale::Chinese, system.language() == QLocale::Chinese ? system.country()
                                                                                  : QLocale::China);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    auto toolkit = std::make_unique<QTranslator>();
    if (toolkit->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        install(std::move(toolkit));
}
