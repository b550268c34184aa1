// SPDX-License-Identifier: MIT
#include "runoptionspanel.h"

#include "points/mousebutton.h"
#include "ui_runoptionspanel.h"

#include <QRegularExpressionValidator>
#include <QSettings>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace {

// The end choices of comboBox_end, in its order.
enum EndChoice { UntilStopped, AfterRounds, AfterDuration };
// The choices of comboBox_place, in its order.
enum PlaceChoice { ListedPoints, AtPointer };

// A value from the settings, or `current` where there is none the control can take.
QVariant storedValue(const QSettings &settings, const RunOptionsPanel::SettingsKey &entry,
                     const QVariant &current)
{
    // An absent key yields an invalid QVariant, which is what selects the fallback.
    const QVariant value = settings.value(entry.key);
    return value.isValid() ? value : current;
}

// The control's type decides how its value is read. With no stored value a combo box takes its
// first entry, a spin box keeps its present value and a button is unchecked.
void loadControl(const QSettings &settings, const RunOptionsPanel::SettingsKey &entry)
{
    if (auto *box = qobject_cast<QComboBox *>(entry.control)) {
        // An index beyond the box's entries, say 5 with three entries, falls back to the first. So
        // does text that is no number, as toInt() makes it 0.
        const int index = storedValue(settings, entry, 0).toInt();
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
    } else if (auto *box = qobject_cast<QSpinBox *>(entry.control)) {
        // The spin box itself brings a value outside its range to the nearest limit.
        box->setValue(storedValue(settings, entry, box->value()).toInt());
    } else if (auto *button = qobject_cast<QAbstractButton *>(entry.control)) {
        button->setChecked(storedValue(settings, entry, false).toBool());
    } else if (auto *field = qobject_cast<QLineEdit *>(entry.control)) {
        QString text = settings.value(entry.key).toString();
        int position = 0;
        // A line edit listed in the table must have its validator before it is loaded. Text that
        // is not fully acceptable leaves the field as it was.
        if (field->validator()->validate(text, position) == QValidator::Acceptable)
            field->setText(text);
    }
}

// The counterpart of loadControl: each kind of control gives the type that is read back there. A
// new kind of control needs a branch in both.
QVariant controlValue(const QWidget *control)
{
    if (auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentIndex();
    if (auto *box = qobject_cast<const QSpinBox *>(control))
        return box->value();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isChecked();
    // Whatever is none of the kinds above must be a line edit, as the cast's result is used
    // unchecked.
    return qobject_cast<const QLineEdit *>(control)->text();
}

} // namespace

RunOptionsPanel::RunOptionsPanel(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::RunOptionsPanel>())
{
    ui->setupUi(this);
    // Up to 19 digits always fit the 64 bits of a seed.
    ui->lineEdit_seed->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,19}"), ui->lineEdit_seed));
    const QSettings settings;
    // Loaded before the save connections below are made, so that setting the controls does not
    // write half-loaded values back over the stored ones. The fold button is not known yet;
    // foldWith loads it.
    for (const SettingsKey &entry : settingsKeys())
        loadControl(settings, entry);

    const auto showEnd = [this] {
        ui->spinBox_rounds->setEnabled(ui->comboBox_end->currentIndex() == AfterRounds);
        ui->spinBox_duration->setEnabled(ui->comboBox_end->currentIndex() == AfterDuration);
    };
    // Called once by hand, since the stored end choice was loaded before this was connected.
    showEnd();
    connect(ui->comboBox_end, QOverload<int>::of(&QComboBox::currentIndexChanged), this, showEnd);

    const auto keep = [this] { save(); };
    for (QComboBox *box : {ui->comboBox_end, ui->comboBox_button, ui->comboBox_place})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, keep);
    for (QSpinBox *box : {ui->spinBox_rounds, ui->spinBox_duration, ui->spinBox_hold,
                          ui->spinBox_jitterMs, ui->spinBox_jitterPx})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, keep);
    for (QCheckBox *box : {ui->checkBox_double, ui->checkBox_stopOnMove})
        connect(box, &QCheckBox::toggled, this, keep);
    connect(ui->lineEdit_seed, &QLineEdit::textChanged, this, keep);
}

RunOptionsPanel::~RunOptionsPanel() = default;

// Reads the controls afresh at each call. What a control leaves unchosen stays at the default of
// RunOptions: "until stopped" sets neither rounds nor duration, even though their spin boxes still
// hold numbers.
RunOptions RunOptionsPanel::runOptions() const
{
    RunOptions options;
    switch (ui->comboBox_end->currentIndex()) {
    case AfterRounds:
        options.rounds = ui->spinBox_rounds->value();
        break;
    case AfterDuration:
        options.duration = std::chrono::seconds(ui->spinBox_duration->value());
        break;
    }
    // The combo box's entries must be in the order of mouseButtons. The clamp keeps the index
    // inside that array: -1, which means no selection, becomes 0.
    const int button =
        std::clamp(ui->comboBox_button->currentIndex(), 0, int(std::size(mouseButtons)) - 1);
    options.button = mouseButtons[button].button;
    options.doubleClick = ui->checkBox_double->isChecked();
    options.hold = std::chrono::milliseconds(ui->spinBox_hold->value());
    if (ui->comboBox_place->currentIndex() == AtPointer)
        options.place = RunOptions::Place::Pointer;
    options.jitterMs = ui->spinBox_jitterMs->value();
    options.jitterPx = ui->spinBox_jitterPx->value();
    // An empty field fails to convert and leaves the seed unset, while "0" converts and sets a
    // seed of 0.
    bool ok = false;
    const qulonglong seed = ui->lineEdit_seed->text().toULongLong(&ok);
    if (ok)
        options.seed = seed;
    // A greyed box keeps its check mark, so being checked is not enough.
    options.stopOnMove =
        ui->checkBox_stopOnMove->isEnabled() && ui->checkBox_stopOnMove->isChecked();
    return options;
}

void RunOptionsPanel::disableStopOnMove(const QString &why)
{
    // Only greyed, not unchecked: the user's choice stays in the box, and later saves write it
    // unchanged.
    ui->checkBox_stopOnMove->setEnabled(false);
    ui->checkBox_stopOnMove->setToolTip(why);
}

void RunOptionsPanel::foldWith(QToolButton *button)
{
    // Set first, because settingsKeys() lists the button only once it is known, and both the load
    // below and save() go through that table.
    foldButton = button;
    const auto showUnfolded = [this](bool shown) {
        setVisible(shown);
        foldButton->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    };
    // The button's entry is the last in the table. It is loaded before the connections, so the
    // stored state is not saved again, and showUnfolded is then called by hand to apply it.
    loadControl(QSettings(), settingsKeys().back());
    showUnfolded(button->isChecked());
    connect(button, &QToolButton::toggled, this, showUnfolded);
    connect(button, &QToolButton::toggled, this, [this] { save(); });
}

// One table for loading and saving, so that the two cannot disagree.
std::vector<RunOptionsPanel::SettingsKey> RunOptionsPanel::settingsKeys() const
{
    // The key strings are what finds the values again: a renamed key loses what users had stored
    // under the old one.
    std::vector<SettingsKey> keys = {{"run/end", ui->comboBox_end},
                                     {"run/rounds", ui->spinBox_rounds},
                                     {"run/duration", ui->spinBox_duration},
                                     {"run/button", ui->comboBox_button},
                                     {"run/double", ui->checkBox_double},
                                     {"run/hold", ui->spinBox_hold},
                                     {"run/jitterMs", ui->spinBox_jitterMs},
                                     {"run/jitterPx", ui->spinBox_jitterPx},
                                     {"run/seed", ui->lineEdit_seed},
                                     {"run/place", ui->comboBox_place},
                                     {"run/stopOnMove", ui->checkBox_stopOnMove}};
    // Must stay the last entry, as foldWith takes it with back().
    if (foldButton)
        keys.push_back({"window/optionsShown", foldButton});
    return keys;
}

// Writes all the listed controls whenever one of them changes.
void RunOptionsPanel::save() const
{
    QSettings settings;
    for (const SettingsKey &entry : settingsKeys())
        settings.setValue(entry.key, controlValue(entry.control));
}
