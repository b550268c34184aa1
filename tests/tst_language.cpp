// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "window/language.h"
#include "window/runs/remainingtext.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

using namespace std::chrono_literals;

// Checks the window in its two languages: how one is chosen from the system's list and a forced
// value, and what the window, Qt's own dialogs, the text of a remaining run and the exported point
// files then say. A test that reads texts calls useLanguage() first and builds its window after
// that, so the controls are made with the language in effect. Before the tests, initTestCase()
// builds one window without calling useLanguage() and keeps its texts and width, which later tests
// compare with. init() and cleanup() give each test cleared settings and a working directory of
// its own.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(RunRemaining)

namespace {

// Tests one UTF-16 unit at a time. Besides the ideographs it counts CJK punctuation and full-width
// forms, so a text whose words are translated but which still holds "；" (0xff1b) is found too.
bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const ushort u = c.unicode();
        return (u >= 0x3000 && u <= 0x303f) || (u >= 0x4e00 && u <= 0x9fff) ||
               (u >= 0xff00 && u <= 0xffef);
    });
}

// A window over a recording mouse, in whatever language is in effect, with the texts that come
// later set too: the hotkey tooltips (one key taken) and a failed start of a recording.
struct Rig
{
    // Declared before the window that is built on it: members are destroyed in reverse order, so
    // the window goes while the mouse still exists.
    RecordingMouse mouse;
    std::unique_ptr<Widget> window = std::make_unique<Widget>(mouse);

    Rig()
    {
        window->show();
        // Has to come before texts() is read: the refusal adds the line "Hotkeys not available" to
        // the tooltips, which the English row of windowTexts() expects.
        window->showHotkeys(
            hotkeyAvailability({{Hotkey::StopRuns, HotkeyRefusal::TakenByAnotherProgram}}));
        // The start fails in this build, which puts the long explanation into label_record.
        QTest::mouseClick(child<QPushButton>("pushButton_record"), Qt::LeftButton);
    }

    // Finds a control by object name and type. A wrong name or type ends the test program through
    // qFatal(), so callers use the result without a null check.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    // Every text on the window's controls, each after where it shows, in a fixed order.
    QStringList texts() const
    {
        QStringList texts;
        // Empty texts are left out, so a text that is set in one language and missing in the other
        // changes the size of the list, which windowTexts() compares.
        const auto add = [&](const QObject *object, const char *what, const QString &text) {
            if (!text.isEmpty())
                texts.append(object->objectName() + QLatin1Char(' ') + what + ": " + text);
        };
        add(window.get(), "title", window->windowTitle());
        // Searches the whole tree of children in a fixed order, so two windows built by the same
        // steps can be compared entry by entry. The window is not its own child, hence the
        // separate line for its title.
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (const QWidget *widget : widgets) {
            // A widget goes through each of the checks below, so one control can add several
            // entries, such as a tooltip, a text and its actions.
            add(widget, "tooltip", widget->toolTip());
            if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                add(widget, "text", button->text());
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                add(widget, "text", label->text());
            if (const auto *field = qobject_cast<const QLineEdit *>(widget))
                add(widget, "placeholder", field->placeholderText());
            if (const auto *box = qobject_cast<const QComboBox *>(widget)) {
                for (int i = 0; i < box->count(); ++i)
                    add(widget, "item", box->itemText(i));
            }
            if (const auto *box = qobject_cast<const QSpinBox *>(widget)) {
                add(widget, "prefix", box->prefix());
                add(widget, "suffix", box->suffix());
            }
            if (const auto *table = qobject_cast<const QTableWidget *>(widget)) {
                // Needs a header item in each column: horizontalHeaderItem() returns null where
                // none was set.
                for (int column = 0; column < table->columnCount(); ++column)
                    add(widget, "header", table->horizontalHeaderItem(column)->text());
            }
            // Actions are no widgets, so the search above does not reach them; they are read from
            // the widget they are attached to.
            const QList<QAction *> actions = widget->actions();
            for (const QAction *action : actions)
                add(widget, "action", action->text());
        }
        return texts;
    }
};

} // namespace

// Qt Test runs a slot once for each row its _data slot makes, with init() before and cleanup()
// after each run.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chooseLanguage_data();
    void chooseLanguage();
    void windowTexts_data();
    void windowTexts();
    void toolkitTexts_data();
    void toolkitTexts();
    void remainingText_data();
    void remainingText();
    void buttonTextsFitTheForm_data();
    void buttonTextsFitTheForm();
    void pointFilesHoldTheNotesAsShown();

private:
    QStringList untranslated;               // the texts as written, with no translation in effect
    int untranslatedWidth = 0;              // of the window so, with the run options closed
    std::unique_ptr<QTemporaryDir> workDir; // each test's working directory, for the exit file
    QTemporaryDir settingsDir;              // the options, apart from the user's own
    // Where cleanup() goes back to before the working directory is removed.
    QString previousDir;
};

// Qt Test calls this before the first init(), so the directory and settings are set up and taken
// down by hand here. It must run before any useLanguage(), or the texts kept would already be
// translated ones.
void TestLanguage::initTestCase()
{
    init();
    {
        // The inner block ends the window before cleanup() removes the directory it works in.
        Rig rig;
        untranslated = rig.texts();
        // The width is read once the window is on screen, as buttonTextsFitTheForm() does for the
        // width it compares.
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        untranslatedWidth = rig.window->width();
    }
    cleanup();
    QVERIFY(!untranslated.isEmpty());
}

void TestLanguage::init()
{
    // Takes effect for QSettings objects made afterwards, so it comes before the first one. The
    // directory is shared by the tests, and clear() keeps the options of one from reaching the
    // next.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings().clear();
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

// Leaves the directory before deleting it, so the process never stands in a directory that is
// gone.
void TestLanguage::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

// The rows set the rule: the first entry that is Chinese or English decides, other languages are
// passed over, and English is the answer if none is left. So "de-DE", "zh-CN" gives Chinese and
// "en-GB", "zh-CN" gives English. A forced value goes before the list.
void TestLanguage::chooseLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<Language>("expected");

    QTest::newRow("zh-CN") << QStringList{"zh-CN"} << "" << Language::Chinese;
    QTest::newRow("zh_TW") << QStringList{"zh_TW"} << "" << Language::Chinese;
    QTest::newRow("zh-Hans-CN, zh-CN")
        << QStringList{"zh-Hans-CN", "zh-CN"} << "" << Language::Chinese;
    QTest::newRow("zh") << QStringList{"zh"} << "" << Language::Chinese;
    QTest::newRow("en-US") << QStringList{"en-US"} << "" << Language::English;
    QTest::newRow("de-DE") << QStringList{"de-DE"} << "" << Language::English;
    QTest::newRow("C") << QStringList{"C"} << "" << Language::English;
    QTest::newRow("none") << QStringList{} << "" << Language::English;
    QTest::newRow("German, then Chinese")
        << QStringList{"de-DE", "zh-CN"} << "" << Language::Chinese;
    QTest::newRow("English, then Chinese")
        << QStringList{"en-GB", "zh-CN"} << "" << Language::English;
    // The language part must be "zh" as a whole; a test for the first two letters would take this
    // one for Chinese.
    QTest::newRow("a word starting zh") << QStringList{"zha"} << "" << Language::English;
    QTest::newRow("--lang en over zh") << QStringList{"zh-CN"} << "en" << Language::English;
    QTest::newRow("--lang zh over en") << QStringList{"en-US"} << "zh" << Language::Chinese;
}

void TestLanguage::chooseLanguage()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, forced);
    QFETCH(Language, expected);
    // The leading :: reaches the free function; without it the name would mean this slot, which
    // takes no arguments.
    QCOMPARE(::chooseLanguage(uiLanguages, forced), expected);
}

void TestLanguage::windowTexts_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("expected"); // some of the texts, exactly

    // Entries have the form texts() builds: object name, place, text. The two spaces before
    // "rounds" are one from the separator and one from the suffix itself.
    QTest::newRow("English") << Language::English
                             << QStringList{
                                    "Widget title: Mouse Click Replayer",
                                    "pushButton_4 text: Add",
                                    "pushButton_5 text: Clear",
                                    "pushButton_6 text: Start",
                                    "pushButton_7 text: Stop",
                                    "pushButton_save text: Export",
                                    "pushButton_import text: Import",
                                    "pushButton_record text: Record",
                                    "label text: Position",
                                    "toolButton_options text: Run options",
                                    "label_runStatus text: Not running",
                                    "tableWidget_Note header: Delay",
                                    "pushButton_6 tooltip: Start clicking; F9 starts or stops\n"
                                    "Hotkeys not available: "
                                    "F8: taken by another program",
                                    "spinBox_rounds suffix:  rounds",
                                    "label_record text: Cannot record clicks: this build cannot "
                                    "watch clicks. Add the points one by one: enter a position "
                                    "and press Add, or point the mouse at the target and press F7.",
                                };
    // A short list is enough here, as windowTexts() also compares the whole Chinese list with the
    // untranslated one.
    QTest::newRow("Chinese") << Language::Chinese
                             << QStringList{
                                    "Widget title: 鼠标连点器",
                                    "pushButton_4 text: 添加",
                                    "pushButton_6 text: 启动",
                                    "label text: 当前位置",
                                    "toolButton_options text: 运行选项",
                                    "label_runStatus text: 未运行",
                                    "tableWidget_Note header: 延时",
                                    "pushButton_6 tooltip: 开始点击；F9 开始或停止\n不可用的热键："
                                    "F8: 已被另一个程序占用",
                                };
}

// In English no control shows a Chinese character; in Chinese every text is as written.
void TestLanguage::windowTexts()
{
    QFETCH(Language, language);
    QFETCH(QStringList, expected);

    useLanguage(language);
    // The window lives only for this statement; the list holds copies of its texts.
    const QStringList texts = Rig().texts();
    for (const QString &text : expected)
        QVERIFY2(texts.contains(text), qPrintable(text));
    if (language == Language::Chinese) {
        QCOMPARE(texts, untranslated);
        return;
    }
    // The sizes catch a text that is lost or added in translation; the loop then catches one left
    // in Chinese.
    QCOMPARE(texts.size(), untranslated.size());
    for (const QString &text : texts)
        QVERIFY2(!hasChinese(text), qPrintable(text));
}

void TestLanguage::toolkitTexts_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << Language::English << "Cancel";
    QTest::newRow("Chinese") << Language::Chinese << "取消";
}

// The buttons of Qt's own dialogs, where the system has Qt's translations.
void TestLanguage::toolkitTexts()
{
    QFETCH(Language, language);
    QFETCH(QString, cancel);

    useLanguage(language);
    // Built after useLanguage(), so that its button is made with the language in effect.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), cancel);
}

void TestLanguage::remainingText_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<RunRemaining>("remaining");
    QTest::addColumn<QString>("expected");

    // An empty optional, written {} in the rows, means no limit of that kind. With both empty the
    // run goes on until stopped; 59s becomes 59000 ms and shows as 0:59.
    const auto left = [](std::optional<int> rounds, std::optional<std::chrono::milliseconds> time) {
        return RunRemaining{rounds, time};
    };
    QTest::newRow("en: one round") << Language::English << left(1, {}) << "1 round left";
    QTest::newRow("en: rounds and time")
        << Language::English << left(3, 59s) << "3 rounds, 0:59 left";
    QTest::newRow("en: no end") << Language::English << left({}, {}) << "Until stopped";
    QTest::newRow("zh: rounds and time") << Language::Chinese << left(3, 59s) << "剩余 3 轮，0:59";
    QTest::newRow("zh: one round") << Language::Chinese << left(1, {}) << "剩余 1 轮";
}

// A count in English takes the plural the translation gives it.
void TestLanguage::remainingText()
{
    QFETCH(Language, language);
    QFETCH(RunRemaining, remaining);
    QFETCH(QString, expected);

    useLanguage(language);
    QCOMPARE(::remainingText(remaining), expected);
}

// Both states of the run options are tried, since their labels and buttons are checked only while
// visible.
void TestLanguage::buttonTextsFitTheForm_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<bool>("optionsShown");
    QTest::newRow("English") << Language::English << false;
    QTest::newRow("Chinese") << Language::Chinese << false;
    QTest::newRow("English, run options shown") << Language::English << true;
    QTest::newRow("Chinese, run options shown") << Language::Chinese << true;
}

// At the size the program shows the window with, which is the form's unless the fonts at hand
// need more.
void TestLanguage::buttonTextsFitTheForm()
{
    QFETCH(Language, language);
    QFETCH(bool, optionsShown);

    useLanguage(language);
    Rig rig;
    // Set before the wait, so the widths are read from a layout that already has the options open
    // or closed.
    rig.child<QToolButton>("toolButton_options")->setChecked(optionsShown);
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const QList<QWidget *> widgets = rig.window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        const auto *label = qobject_cast<const QLabel *>(widget);
        // Hidden widgets are passed over, and so are labels that wrap, since they can take more
        // lines instead of more width.
        if (!widget->isVisible() || (!button && !(label && !label->wordWrap())))
            continue;
        const QString shown = button ? button->text() : label->text();
        // sizeHint() is the width the control asks for with its present text and font; with less,
        // the text may be cut off.
        QVERIFY2(widget->width() >= widget->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 wide, needs %4")
                                .arg(widget->objectName(), shown)
                                .arg(widget->width())
                                .arg(widget->sizeHint().width())));
    }
    // The run options, in a row of their own, may widen the window; the rest stays as wide in
    // English as in Chinese.
    if (!optionsShown)
        QCOMPARE(rig.window->width(), untranslatedWidth);
}

// The same steps give the same file in both languages but for the note a new point gets, which
// is the word the window shows: an import, an Add with the entry fields as they start, and one
// typed in.
void TestLanguage::pointFilesHoldTheNotesAsShown()
{
    // Indexed by the value of Language, so this needs the two languages to be 0 and 1.
    QByteArray written[2];
    for (const Language language : {Language::Chinese, Language::English}) {
        useLanguage(language);
        Rig rig;
        QVERIFY(rig.window->importPoints(QStringLiteral(TESTDATA_DIR "/example.txt")));
        // The entry fields are untouched, so this point takes their starting values, 500,500,5000,
        // and the default note in the current language.
        QTest::mouseClick(rig.child<QPushButton>("pushButton_4"), Qt::LeftButton);
        rig.child<QLineEdit>("lineEdit_addBacks")->setText(QStringLiteral("备注 note"));
        QTest::mouseClick(rig.child<QPushButton>("pushButton_4"), Qt::LeftButton);
        // Both languages export to the same path; the content is read into memory before the
        // second export replaces it.
        const QString path = workDir->filePath(QStringLiteral("points.txt"));
        QVERIFY(rig.window->exportPoints(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        written[int(language)] = file.readAll();
    }
    const QByteArray chinese = written[int(Language::Chinese)];
    QVERIFY2(chinese.endsWith("500,500,5000,无\n500,500,5000,备注 note\n"), chinese.constData());
    // Builds the English file from the Chinese one: everything up to the last default-note line,
    // then the two added lines with "None". lastIndexOf() leaves an equal line among the imported
    // points in the common part, and the check above makes sure the line is found.
    QCOMPARE(written[int(Language::English)], chinese.left(chinese.lastIndexOf("500,500,5000,无")) +
                                                  "500,500,5000,None\n500,500,5000,备注 note\n");
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
